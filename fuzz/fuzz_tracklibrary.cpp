// Feeds arbitrary bytes to the three readers of outside track files: the
// RefPack decompressor (and the SHPI decoder on what it unpacks), the SHPI
// decoder itself, and the custom-track list. None may crash or read out of
// bounds; a decoded picture must be as large as it says, and the list must
// never name a folder outside the track folder.
#include "tracklibrary/internal.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

namespace {

void checkImage(const kelmor::Result<kelmor::Image>& img) {
  if (!img) return;
  if (img->Width < 1 || img->Width > 2048 || img->Height < 1 || img->Height > 2048 ||
      img->Pix.size() != static_cast<std::size_t>(img->Width) * static_cast<std::size_t>(img->Height) * 4) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace kelmor::tracklibrary;
  const std::span<const std::uint8_t> bytes(data, size);
  if (auto unpacked = unpackQFS(bytes)) checkImage(decodeVidwall(*unpacked));
  checkImage(decodeVidwall(bytes));

  for (const trackSpec& t : extraTracks(std::string_view(reinterpret_cast<const char*>(data), size))) {
    if (t.id < 19 || t.id > 254 || t.res < 0 || t.folder == "." || t.folder == ".." ||
        t.folder.find_first_of("/\\:") != std::string::npos) {
      std::abort();
    }
  }
  return 0;
}
