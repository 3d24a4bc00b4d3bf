/*
 * Builds the fixed error values the archive code returns where no errno applies, each with its
 * message and kind.
 */
#include "formats/viv/sys_error.h"

namespace kelmor::viv {

Error eofError(std::string_view path) { return Error(fmt::format("read {}: unexpected end of file", path)); }

Error notExistError() { return Error("file does not exist", ErrorKind::NotExist); }

Error invalidArgumentError() { return Error("invalid argument", ErrorKind::Invalid); }

}  // namespace kelmor::viv
