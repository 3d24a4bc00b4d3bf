// Temporary folder trees shaped like a game installation or a user's car
// folder: loose files, BIGF archives, links; plus the bytes of the game's
// front-end data files and car models, field by field, so that a test can
// put a value exactly where the reader looks for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelmor::testsupport {

// A scratch folder removed with everything in it when the tree goes. Paths
// given to it are relative to the root and use "/"; folders on the way are
// created as needed. Every call aborts the test program on a system error,
// so a test never runs on a half-built tree.
class GameTree {
 public:
  GameTree();   // a new empty folder under the system's temporary folder
  ~GameTree();  // removes the folder and everything in it
  GameTree(const GameTree&) = delete;
  GameTree& operator=(const GameTree&) = delete;

  const std::string& root() const { return root_; }   // absolute, without a final "/"
  std::string path(std::string_view rel) const;       // root joined with rel ("" gives the root)

  std::string folder(std::string_view rel);                           // creates a folder; its path
  std::string file(std::string_view rel, std::string_view bytes);     // writes a file; its path
  std::string archive(std::string_view rel,
                      const std::vector<std::pair<std::string, std::string>>& entries);  // a BIGF archive of (name, bytes); its path
  std::string link(std::string_view rel, std::string_view target);    // a symbolic link to target as given; its path

  std::optional<std::string> read(std::string_view rel) const;  // a file's bytes; nullopt when it cannot be read
  bool exists(std::string_view rel) const;                      // anything under that name, links not followed
  std::vector<std::string> names(std::string_view rel = "") const;  // a folder's entry names, sorted by bytes
  unsigned mode(std::string_view rel) const;                    // permission bits of a file (0777 mask)

 private:
  std::string root_;
};

// The fields of a front-end data file (fedata.eng ...) that the car library
// reads, at their offsets; everything else is zero.
struct FedataImage {
  std::uint8_t format = 4;              // byte 0; files with another value are skipped
  std::uint16_t serial = 0;             // offset 798, little-endian
  std::uint8_t flags = 0;               // offset 890; high nibble 1 marks a pursuit car
  std::uint8_t classByte = 0;           // offset 898: 0 AAA, 1 AA, 2 A, 3 B
  std::uint16_t nameGate = 3;           // offset 958; the name is read only when this is at least 3
  std::optional<std::uint32_t> nameOffset;  // offset 968; default: right after the fixed part (972)
  std::string name;                     // bytes stored at the name offset, NUL-ended
  std::size_t size = 0;                 // total size; default: just big enough, never below 972
};

std::string FedataBytes(const FedataImage& image);

// The front-end data of a car with the given serial, class byte and name,
// the rest as stored by the game.
inline FedataImage Fedata(std::uint16_t serial, std::uint8_t classByte, std::string name) {
  FedataImage f;
  f.serial = serial;
  f.classByte = classByte;
  f.name = std::move(name);
  return f;
}

// A car model (FCE) holding only what the library reads: the header word at
// offset 0 and the three single-precision half sizes at 76, 80 and 84.
std::string FceBytes(float x, float y, float z, std::uint32_t header = 0x00101014, std::size_t size = 88);

}  // namespace kelmor::testsupport
