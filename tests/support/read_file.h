// The one way a test reads a whole file: its bytes, or "" when it cannot be
// read (a test that cares whether it exists asks the file system first).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kelmor::testsupport {

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kelmor::testsupport
