#include "formats/viv/sys_error.h"

#include <cerrno>
#include <string>
#include <system_error>

namespace kelmor::viv {

Error sysError(std::string_view op, std::string_view path, int errnum) {
  std::string reason = std::error_code(errnum, std::generic_category()).message();
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  ErrorKind kind = errnum == ENOENT ? ErrorKind::NotExist : errnum == EEXIST ? ErrorKind::Exist : ErrorKind::Other;
  return Error(fmt::format("{} {}: {}", op, path, reason), kind);
}

Error eofError(std::string_view path) { return Error(fmt::format("read {}: unexpected end of file", path)); }

Error notExistError() { return Error("file does not exist", ErrorKind::NotExist); }

Error invalidArgumentError() { return Error("invalid argument", ErrorKind::Invalid); }

}  // namespace kelmor::viv
