// The atomic publisher moved to base (base/publish.h), as every package that
// writes files uses it; these names keep code written against the library's
// copy building until it includes base/publish.h itself.
#pragma once

#include "base/publish.h"

namespace kelmor::library {

using kelmor::Publish;
using kelmor::PublishBytes;
using kelmor::publishNew;
using kelmor::TempPrefix;
using kelmor::WriteFunc;
using kelmor::Writer;

}  // namespace kelmor::library
