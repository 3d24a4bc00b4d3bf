// Golden pictures: a frame is compared with tests/golden/<name>.png within
// the house tolerance (each channel within 2, at most 0.5 % of the pixels
// outside it). The pictures are rewritten only on purpose, by running the
// tests with KELMOR_WRITE_GOLDEN=1 (scripts/golden.sh), and then looked at.
#pragma once

#include "engine/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kelmor::testsupport {

inline std::string goldenPath(const std::string& name) {
  return std::string(KELMOR_SOURCE_DIR) + "/tests/golden/" + name + ".png";
}

inline void ExpectGolden(const engine::Image& frame, const std::string& name) {
  std::string path = goldenPath(name);
  const char* write = std::getenv("KELMOR_WRITE_GOLDEN");
  if (write && std::string(write) == "1") {
    auto png = frame.EncodePNG();
    ASSERT_TRUE(png) << png.error().message();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << *png;
    GTEST_SKIP() << "wrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden picture " << path << " (run scripts/golden.sh)";
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto want = engine::Image::DecodePNG(bytes);
  ASSERT_TRUE(want) << want.error().message();
  engine::ImageDiff d = engine::CompareImages(frame, *want, 2);
  EXPECT_EQ(frame.size(), want->size()) << name;
  EXPECT_LE(d.differing * 1000, d.total * 5) << name << ": " << d.differing << " of " << d.total
                                             << " pixels differ (largest channel difference " << d.maxDelta << ")";
  if (::testing::Test::HasFailure()) {
    auto png = frame.EncodePNG();
    if (png) std::ofstream(std::filesystem::temp_directory_path() / (name.substr(name.rfind('/') + 1) + "-actual.png"),
                           std::ios::binary) << *png;
  }
}

}  // namespace kelmor::testsupport
