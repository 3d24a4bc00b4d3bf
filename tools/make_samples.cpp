// make_samples [folder]: designs the sample cars and writes them in the
// game's folder layout below the folder (by default the source tree's
// samples/), replacing the files there.
#include "sample_cars.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (argc > 2 || first == "-h" || first == "--help") {
    std::fprintf(stderr, "usage: make_samples [folder]\n");
    return 2;
  }
  const std::string root = argc == 2 ? first : std::string(KELMOR_SOURCE_DIR) + "/samples";
  auto files = kelmor::samples::WriteSamples(kelmor::Context(), root);
  if (!files) {
    std::fprintf(stderr, "make_samples: %s\n", files.error().message().c_str());
    return 1;
  }
  for (const auto& f : *files) std::printf("%s (%zu bytes)\n", f.path.c_str(), f.bytes.size());
  return 0;
}
