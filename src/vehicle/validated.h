// The tail of every operation that builds a document and returns it with
// its validation. Internal to the package.
#pragma once

#include "vehicle/document.h"

#include <utility>

namespace kelmor::vehicle {

// The built document with its Validate result, or the empty document with
// the error that stopped the build.
inline ValidatedDocument validated(Result<Document> built) {
  if (!built) return {Document(), tl::unexpected(std::move(built).error())};
  Status valid = built->Validate();
  return {std::move(*built), std::move(valid)};
}

}  // namespace kelmor::vehicle
