/*
 * Sentinels get a unique non-zero id from a process-wide counter. is() walks the cause chain
 * comparing kinds or ids, so a wrapped or rephrased error is still found.
 */
#include "base/error.h"

#include <atomic>

namespace kelmor {

Error Error::sentinel(std::string message, ErrorKind kind) {
  // Starting at 1 leaves 0 for ordinary errors; the atomic keeps ids unique across threads.
  static std::atomic<unsigned long> next{1};
  Error e(std::move(message), kind);
  e.id_ = next.fetch_add(1);
  return e;
}

bool Error::is(ErrorKind kind) const {
  for (const Error* e = this; e != nullptr; e = e->cause()) {
    if (e->kind_ == kind) return true;
  }
  return false;
}

bool Error::is(const Error& sentinel) const {
  // Ordinary errors have id 0, so without this check any error passed as a sentinel would match
  // every unwrapped error in the chain.
  if (sentinel.id_ == 0) return false;
  for (const Error* e = this; e != nullptr; e = e->cause()) {
    if (e->id_ == sentinel.id_) return true;
  }
  return false;
}

Error Error::wrap(std::string_view context) const {
  Error outer(std::string(context) + ": " + message_, kind_);
  // A copy of this error becomes the cause, so its kind and id stay reachable by is().
  outer.cause_ = std::make_shared<const Error>(*this);
  return outer;
}

Error Error::rephrase(std::string message) const {
  Error outer(std::move(message), kind_);
  outer.cause_ = std::make_shared<const Error>(*this);
  return outer;
}

const Error& ErrCanceled() {
  static const Error canceled = Error::sentinel("context canceled", ErrorKind::Cancelled);
  return canceled;
}

}  // namespace kelmor
