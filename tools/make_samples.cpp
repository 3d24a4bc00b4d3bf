// make_samples [folder]: designs the sample cars and writes them in the
// game's folder layout below the folder (by default the source tree's
// samples/), replacing the files there.
//
// make_samples --reference: runs the reference runs on the source tree's
// samples/ and rewrites tests/samples/reference_runs.txt, for a deliberate
// change whose commit says why the figures moved.
#include "base/publish.h"
#include "reference_runs.h"
#include "sample_cars.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* sourceDir = KELMOR_SOURCE_DIR;

int writeReference() {
  const std::string root = std::string(sourceDir) + "/samples";
  const std::string path = std::string(sourceDir) + "/tests/samples/reference_runs.txt";
  std::string text = kelmor::samples::ReferenceHeader();
  for (const std::string& configuration : kelmor::samples::SampleConfigurations()) {
    auto lines = kelmor::samples::ReferenceRunLines(kelmor::Context(), root, configuration);
    if (!lines) {
      std::fprintf(stderr, "make_samples: %s\n", lines.error().message().c_str());
      return 1;
    }
    for (const std::string& line : *lines) text += line + "\n";
    std::printf("%s: %zu runs\n", configuration.c_str(), lines->size());
  }
  if (auto s = kelmor::PublishBytes(path, true, text); !s) {
    std::fprintf(stderr, "make_samples: %s\n", s.error().message().c_str());
    return 1;
  }
  std::printf("wrote %s\n", path.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (argc > 2 || first == "-h" || first == "--help") {
    std::fprintf(stderr, "usage: make_samples [folder]\n       make_samples --reference\n");
    return 2;
  }
  if (first == "--reference") return writeReference();
  const std::string root = argc == 2 ? first : std::string(sourceDir) + "/samples";
  auto files = kelmor::samples::WriteSamples(kelmor::Context(), root);
  if (!files) {
    std::fprintf(stderr, "make_samples: %s\n", files.error().message().c_str());
    return 1;
  }
  for (const auto& f : *files) std::printf("%s (%zu bytes)\n", f.path.c_str(), f.bytes.size());
  return 0;
}
