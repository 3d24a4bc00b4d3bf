// Operating-system errors as this package reports them: "open PATH: no such
// file or directory", with the kind set for a missing file.
#pragma once

#include "base/error.h"

#include <string_view>

namespace kelmor::viv {

Error sysError(std::string_view op, std::string_view path, int errnum);  // "op path: reason" from errno
Error eofError(std::string_view path);                                  // "read path: unexpected end of file"
Error notExistError();                                                  // "file does not exist", kind NotExist
Error invalidArgumentError();                                           // "invalid argument", kind Invalid

}  // namespace kelmor::viv
