// Reads arbitrary bytes as a car's front-end data file, and inspects them as
// a car archive (front-end data, configurations and their pairs); none of
// it may crash or read out of bounds.
#include "vehicle/library/metadata.h"
#include "vehicle/library/scan.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kelmor::library::readMetadata([&](std::string_view name) -> kelmor::Result<std::string> {
    if (name == "fedata.eng") return bytes;
    return kelmor::fail(kelmor::ErrorKind::NotExist, "missing");
  });

  // One archive file for the whole run, rewritten for every input; it must
  // be named like an archive for Inspect to open it.
  static char folder[] = "/tmp/fuzz-library-XXXXXX";
  static const std::string path = [] {
    if (::mkdtemp(folder) == nullptr) std::abort();
    std::atexit([] {
      ::unlink((std::string(folder) + "/car.viv").c_str());
      ::rmdir(folder);
    });
    return std::string(folder) + "/car.viv";
  }();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  (void)kelmor::library::Inspect(path);
  return 0;
}
