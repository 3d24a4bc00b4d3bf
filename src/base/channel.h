// A channel of one slot between two threads: a worker hands over one value
// (a result, an error, a function to apply) and the other side takes it
// blocking, with a context, or by polling once a frame.
//
// Channel is a handle: copies share the slot, so a lambda can capture it by
// value. close() wakes every waiter; values already in the slot can still
// be received after it.
#pragma once

#include "base/context.h"
#include "base/error.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kelmor {

template <class T>
class Channel {
 public:
  Channel() : state_(std::make_shared<State>()) {}

  // Puts a value in the slot, waiting while it is full. False when the
  // channel is closed (the value is dropped).
  bool send(T value) {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->closed || !state_->slot; });
    return putLocked(std::move(value));
  }
  // As send, giving up with ErrCanceled() when the context is cancelled
  // first; a closed channel fails with "send on closed channel".
  Status send(const Context& ctx, T value) {
    std::unique_lock lock(state_->mutex);
    if (!state_->changed.wait(lock, ctx.stopToken(), [&] { return state_->closed || !state_->slot; })) {
      return fail(ErrCanceled());
    }
    if (!putLocked(std::move(value))) return fail("send on closed channel");
    return {};
  }
  // Puts a value only if the slot is free and the channel open.
  bool trySend(T value) {
    std::lock_guard lock(state_->mutex);
    if (state_->slot) return false;
    return putLocked(std::move(value));
  }

  // Takes the value, waiting for one; nullopt once closed and empty.
  std::optional<T> receive() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->closed || state_->slot; });
    return takeLocked();
  }
  // As receive, giving up with ErrCanceled() when the context is cancelled
  // while nothing has arrived.
  Result<std::optional<T>> receive(const Context& ctx) {
    std::unique_lock lock(state_->mutex);
    if (!state_->changed.wait(lock, ctx.stopToken(), [&] { return state_->closed || state_->slot.has_value(); })) {
      return fail(ErrCanceled());
    }
    return takeLocked();
  }
  // Takes the value if there is one, without waiting.
  std::optional<T> tryReceive() {
    std::lock_guard lock(state_->mutex);
    return takeLocked();
  }

  void close() {  // no more sends; waiters wake
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    state_->changed.notify_all();
  }
  bool closed() const {
    std::lock_guard lock(state_->mutex);
    return state_->closed;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::optional<T> slot;
    bool closed = false;
  };

  bool putLocked(T&& value) {
    if (state_->closed) return false;
    state_->slot.emplace(std::move(value));
    state_->changed.notify_all();
    return true;
  }
  std::optional<T> takeLocked() {
    std::optional<T> out = std::move(state_->slot);
    state_->slot.reset();
    if (out) state_->changed.notify_all();
    return out;
  }

  std::shared_ptr<State> state_;
};

}  // namespace kelmor
