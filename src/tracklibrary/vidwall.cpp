#include "base/file.h"
#include "tracklibrary/internal.h"
#include "tracklibrary/tracklibrary.h"

#include <cstring>

namespace kelmor::tracklibrary {

namespace {
constexpr std::size_t maxArchive = 16u << 20;  // the largest archive the game's 24-bit sizes can describe, rounded up
}  // namespace

Result<Image> LoadVidwall(const std::string& path) {
  // Pictures are drawn on the window's thread: a pipe or a device in an
  // archive's place is refused at once rather than waited on.
  Result<std::string> file = readFileLimited(path, maxArchive, FileSource::Regular);
  if (!file) {
    if (file.error().is(ErrFileTooLarge())) return fail("vidwall archive too large");
    return fail(file.error());
  }
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file->data()), file->size());
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "SHPI", 4) != 0) {
    const std::vector<std::uint8_t> unpacked = TRY(unpackQFS(bytes));
    return decodeVidwall(unpacked);
  }
  return decodeVidwall(bytes);
}

}  // namespace kelmor::tracklibrary
