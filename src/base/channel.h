// A channel between two threads: a worker hands over values (a result, an
// error, a function to apply) and the other side takes them, first in first
// out, blocking, with a context, or by polling once a frame. It holds one
// value unless made with more room; a send waits while it is full.
//
// Channel is a handle: copies share the slots, so a lambda can capture it by
// value. close() wakes every waiter; values already in the channel can
// still be received after it.
#pragma once

#include "base/context.h"
#include "base/error.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kelmor {

template <class T>
class Channel {
 public:
  Channel() : Channel(1) {}
  explicit Channel(std::size_t capacity) : state_(std::make_shared<State>()) {
    state_->capacity = capacity < 1 ? 1 : capacity;
  }

  // Puts a value in the channel, waiting while it is full. False when the
  // channel is closed (the value is dropped).
  bool send(T value) {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->closed || !state_->full(); });
    return putLocked(std::move(value));
  }
  // As send, giving up with ErrCanceled() when the context is cancelled
  // first; a closed channel fails with "send on closed channel".
  Status send(const Context& ctx, T value) {
    std::unique_lock lock(state_->mutex);
    if (!state_->changed.wait(lock, ctx.stopToken(), [&] { return state_->closed || !state_->full(); })) {
      return fail(ErrCanceled());
    }
    if (!putLocked(std::move(value))) return fail("send on closed channel");
    return {};
  }
  // Puts a value only if there is room and the channel is open.
  bool trySend(T value) {
    std::lock_guard lock(state_->mutex);
    if (state_->full()) return false;
    return putLocked(std::move(value));
  }

  // Takes the oldest value, waiting for one; nullopt once closed and empty.
  std::optional<T> receive() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->closed || !state_->items.empty(); });
    return takeLocked();
  }
  // As receive, giving up with ErrCanceled() when the context is cancelled
  // while nothing has arrived.
  Result<std::optional<T>> receive(const Context& ctx) {
    std::unique_lock lock(state_->mutex);
    if (!state_->changed.wait(lock, ctx.stopToken(), [&] { return state_->closed || !state_->items.empty(); })) {
      return fail(ErrCanceled());
    }
    return takeLocked();
  }
  // Takes the oldest value if there is one, without waiting.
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
  std::size_t size() const {  // values waiting to be received
    std::lock_guard lock(state_->mutex);
    return state_->items.size();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<T> items;       // oldest first
    std::size_t capacity = 1;  // at least 1
    bool closed = false;
    bool full() const { return items.size() >= capacity; }
  };

  bool putLocked(T&& value) {
    if (state_->closed) return false;
    state_->items.push_back(std::move(value));
    state_->changed.notify_all();
    return true;
  }
  std::optional<T> takeLocked() {
    if (state_->items.empty()) return std::nullopt;
    std::optional<T> out(std::move(state_->items.front()));
    state_->items.pop_front();
    state_->changed.notify_all();
    return out;
  }

  std::shared_ptr<State> state_;
};

}  // namespace kelmor
