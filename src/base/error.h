// Errors as values.
//
// An Error carries the text a person reads ("paired TXT carp1.txt: line 4:
// invalid value"), a kind that callers may branch on, and the error it wraps,
// so that a wrapped "does not exist" or "context canceled" is still found
// under the context that was added on the way up.
#pragma once

#include <fmt/core.h>
#include <tl/expected.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace kelmor {

enum class ErrorKind {
  Other,      // anything without a kind of its own
  NotExist,   // a file, folder or archive entry that does not exist
  Exist,      // a destination that must not exist yet does
  Cancelled,  // the context of the operation was cancelled
  Invalid,    // an argument or input that fails validation
};

class Error {
 public:
  Error() = default;
  explicit Error(std::string message, ErrorKind kind = ErrorKind::Other)
      : message_(std::move(message)), kind_(kind) {}

  // A sentinel is an error that callers compare with by identity, whatever
  // context was wrapped around it later.
  static Error sentinel(std::string message, ErrorKind kind = ErrorKind::Other);

  const std::string& message() const { return message_; }  // the whole text, context first
  ErrorKind kind() const { return kind_; }                  // the kind, taken from the wrapped error
  const Error* cause() const { return cause_.get(); }       // the wrapped error, or null

  // True if this error or one it wraps is of the kind.
  bool is(ErrorKind kind) const;
  // True if this error or one it wraps is the given sentinel.
  bool is(const Error& sentinel) const;

  // "%s: %w": the context in front of this error's text.
  Error wrap(std::string_view context) const;
  // The same error under a different text, still wrapping this one (used
  // where a message replaces the cause's text but callers still test it).
  Error rephrase(std::string message) const;

 private:
  std::string message_;
  ErrorKind kind_ = ErrorKind::Other;
  unsigned long id_ = 0;  // non-zero for sentinels
  std::shared_ptr<const Error> cause_;
};

template <class T>
using Result = tl::expected<T, Error>;
using Status = tl::expected<void, Error>;

// The error a failed step returns: `return fail("invalid value {}", quote(s));`
template <class... Args>
tl::unexpected<Error> fail(fmt::format_string<Args...> format, Args&&... args) {
  return tl::unexpected<Error>(Error(fmt::format(format, std::forward<Args>(args)...)));
}
inline tl::unexpected<Error> fail(Error error) { return tl::unexpected<Error>(std::move(error)); }
inline tl::unexpected<Error> fail(ErrorKind kind, std::string message) {
  return tl::unexpected<Error>(Error(std::move(message), kind));
}

// Builds an Error from a format string.
template <class... Args>
Error errorf(fmt::format_string<Args...> format, Args&&... args) {
  return Error(fmt::format(format, std::forward<Args>(args)...));
}

// The canonical cancellation error; its text reads exactly "context canceled".
const Error& ErrCanceled();

namespace detail {
// The value of a successful Result, or nothing for a Status: lets TRY serve
// both without the caller spelling out which.
template <class T>
T tryValue(tl::expected<T, Error>&& r) {
  return std::move(*r);
}
inline void tryValue(tl::expected<void, Error>&&) {}
template <class T>
T tryValue(tl::expected<T, Error>& r) {
  return std::move(*r);
}
inline void tryValue(tl::expected<void, Error>&) {}
}  // namespace detail

}  // namespace kelmor

// TRY(expr): evaluates a Result; on error returns it from the enclosing
// function, otherwise yields the value. Keeps the happy path straight.
#define TRY(expr)                                                  \
  ({                                                               \
    auto&& kelmor_try_result_ = (expr);                            \
    if (!kelmor_try_result_)                                       \
      return ::tl::unexpected<::kelmor::Error>(                    \
          std::move(kelmor_try_result_).error());                  \
    ::kelmor::detail::tryValue(kelmor_try_result_);                 \
  })

// TRY_WRAP(expr, context): as TRY, with the context put in front of the
// error's text ("%s: %w").
#define TRY_WRAP(expr, context)                                    \
  ({                                                               \
    auto&& kelmor_try_result_ = (expr);                            \
    if (!kelmor_try_result_)                                       \
      return ::tl::unexpected<::kelmor::Error>(                    \
          kelmor_try_result_.error().wrap(context));               \
    ::kelmor::detail::tryValue(kelmor_try_result_);                 \
  })
