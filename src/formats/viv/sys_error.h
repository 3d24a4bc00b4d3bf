// The operating system's errors as this package reports them where no
// errno stands behind them.
#pragma once

#include "base/error.h"

#include <string_view>

namespace kelmor::viv {

Error eofError(std::string_view path);  // "read path: unexpected end of file"
Error notExistError();                  // "file does not exist", kind NotExist
Error invalidArgumentError();           // "invalid argument", kind Invalid

}  // namespace kelmor::viv
