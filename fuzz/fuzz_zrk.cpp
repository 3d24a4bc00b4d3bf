// Whatever parses must write out and read back as the same profile, and
// the written text must be a fixed point of parse and write.
#include "formats/zrk/profile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using kelmor::zrk::Parse;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto profile = Parse(input);
  if (!profile) return 0;
  auto text = profile->Bytes();
  if (!text) std::abort();
  auto again = Parse(*text);
  if (!again || !(*again == *profile)) std::abort();
  auto textAgain = again->Bytes();
  if (!textAgain || *textAgain != *text) std::abort();
  return 0;
}
