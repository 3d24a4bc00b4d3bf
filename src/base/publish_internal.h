// Internals of the publisher that tests reach directly.
#pragma once

#include "base/error.h"

#include <string>

namespace kelmor::publish_detail {

// The no-replace move for file systems whose rename has no such flag: a
// hard link under the new name (refused by the kernel when the name exists)
// and then the old name removed.
Status linkNoReplace(const std::string& from, const std::string& to);

}  // namespace kelmor::publish_detail
