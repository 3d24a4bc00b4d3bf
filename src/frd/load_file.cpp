/*
 * Reads a road file from disk under the MaxFileSize limit and hands its bytes to Parse. A failure
 * at either step is wrapped with the quoted path, so the message shows both the file and the step
 * that failed.
 */
#include "frd/track.h"

#include "base/file.h"
#include "base/quote.h"

namespace kelmor::frd {

Result<std::string> ReadFile(const std::string& path) { return readDataFile(path, MaxFileSize); }

Result<Track> LoadFile(const std::filesystem::path& path) {
  const std::string p = path.string();
  auto bytes = ReadFile(p);
  if (!bytes) return fail(bytes.error().wrap(fmt::format("read road file {}", quote(p))));
  auto track = Parse({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
  if (!track) return fail(track.error().wrap(fmt::format("parse road file {}", quote(p))));
  return track;
}

}  // namespace kelmor::frd
