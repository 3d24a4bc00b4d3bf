#include "frd/track.h"

#include "base/file.h"
#include "base/quote.h"

#include <limits>

namespace kelmor::frd {

Result<Track> LoadFile(const std::filesystem::path& path) {
  const std::string p = path.string();
  // Track files are read whole, without the cap on documents.
  auto bytes = readFileLimited(p, std::numeric_limits<std::size_t>::max() - 1);
  if (!bytes) return fail(bytes.error().wrap(fmt::format("read road file {}", quote(p))));
  auto track = Parse({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
  if (!track) return fail(track.error().wrap(fmt::format("parse road file {}", quote(p))));
  return track;
}

}  // namespace kelmor::frd
