// Errors of the operating system in the form "open /cars/carp.txt: no such
// file or directory", with the kind callers branch on.
#pragma once

#include "base/error.h"

#include <string_view>

namespace kelmor {

// "op path: reason" from an errno value; ENOENT gives ErrorKind::NotExist,
// EEXIST ErrorKind::Exist, ECANCELED nothing special.
Error osError(std::string_view op, std::string_view path, int errnum);

}  // namespace kelmor
