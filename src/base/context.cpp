#include "base/context.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace kelmor {
namespace {

// Carries a stop from a parent's token to a child's source.
struct Forward {
  std::stop_source target;
  void operator()() noexcept { target.request_stop(); }
};

}  // namespace

struct Context::State {
  std::stop_source source;
  // Links from the parent (and an extra token) to this context. They are
  // removed when the state goes, so a parent does not collect dead children.
  std::vector<std::unique_ptr<std::stop_callback<Forward>>> links;
  mutable std::mutex mutex;
  mutable std::condition_variable_any wake;
};

Context::Context() : state_(std::make_shared<State>()) {}

Context::Context(std::shared_ptr<State> state) : state_(std::move(state)) {}

Context Context::child() const {
  auto state = std::make_shared<State>();
  state->links.push_back(std::make_unique<std::stop_callback<Forward>>(state_->source.get_token(), Forward{state->source}));
  return Context(std::move(state));
}

Context Context::child(std::stop_token also) const {
  Context c = child();
  c.state_->links.push_back(std::make_unique<std::stop_callback<Forward>>(std::move(also), Forward{c.state_->source}));
  return c;
}

void Context::cancel() const { state_->source.request_stop(); }

bool Context::cancelled() const { return state_->source.stop_requested(); }

Status Context::err() const {
  if (cancelled()) return fail(ErrCanceled());
  return {};
}

void Context::wait() const {
  std::unique_lock lock(state_->mutex);
  state_->wake.wait(lock, state_->source.get_token(), [] { return false; });
}

bool Context::waitFor(std::chrono::nanoseconds timeout) const {
  std::unique_lock lock(state_->mutex);
  state_->wake.wait_for(lock, state_->source.get_token(), timeout, [] { return false; });
  return cancelled();
}

std::stop_token Context::stopToken() const { return state_->source.get_token(); }

}  // namespace kelmor
