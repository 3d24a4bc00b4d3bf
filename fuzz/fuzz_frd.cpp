// Parses arbitrary bytes as a track geometry file and, when the header
// passes, its mesh; nothing may crash, read out of bounds or allocate far
// beyond what the input could fill.
#include "frd/track.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  auto track = kelmor::frd::Parse({data, size});
  if (!track) return 0;
  auto mesh = track->Mesh();
  if (mesh) (void)track->Mesh();  // the kept mesh
  return 0;
}
