#include "base/os_error.h"

#include <cerrno>
#include <system_error>

namespace kelmor {

Error osError(std::string_view op, std::string_view path, int errnum) {
  std::string reason = std::generic_category().message(errnum);
  // The C library capitalises its texts; messages here are lower-case.
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  ErrorKind kind = ErrorKind::Other;
  if (errnum == ENOENT) kind = ErrorKind::NotExist;
  if (errnum == EEXIST) kind = ErrorKind::Exist;
  return Error(fmt::format("{} {}: {}", op, path, reason), kind);
}

}  // namespace kelmor
