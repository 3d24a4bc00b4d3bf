/*
 * Carries out GameTree on a folder from mkdtemp, whose canonical path becomes the root; every
 * writer joins rel to that root, creates the parent folders and aborts through die on any failure,
 * while read and exists report absence instead. names and mode abort as well. archive hands its
 * entries to the BIGF builder and writes the result as a file. FedataBytes and FceBytes write
 * fields at fixed little-endian offsets into a zero-filled buffer and then cut it to the requested
 * size.
 */
#include "game_tree_builder.h"

#include "viv_builder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kelmor::testsupport {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void die(std::string_view what, const std::string& path) {
  std::fprintf(stderr, "game tree: %.*s %s failed\n", static_cast<int>(what.size()), what.data(), path.c_str());
  std::abort();
}

// The target bytes must already exist: neither helper grows the string.
void putLE16(std::string& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>(v >> 8);
}

void putLE32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

GameTree::GameTree() {
  std::string pattern = (fs::temp_directory_path() / "kelmor-tree-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, which is why the pattern's own buffer is passed.
  if (::mkdtemp(pattern.data()) == nullptr) die("mkdtemp", pattern);
  // The library works on resolved, absolute paths; a temporary folder behind
  // a link would make expected paths differ from the ones it reports.
  std::error_code ec;
  root_ = fs::canonical(pattern, ec).string();
  if (ec) die("canonical", pattern);
}

GameTree::~GameTree() {
  std::error_code ec;
  // Errors are ignored so that the destructor never throws.
  fs::remove_all(root_, ec);
}

std::string GameTree::path(std::string_view rel) const {
  if (rel.empty()) return root_;
  return root_ + "/" + std::string(rel);
}

std::string GameTree::folder(std::string_view rel) {
  std::string p = path(rel);
  std::error_code ec;
  fs::create_directories(p, ec);
  if (ec) die("mkdir", p);
  return p;
}

std::string GameTree::file(std::string_view rel, std::string_view bytes) {
  std::string p = path(rel);
  std::error_code ec;
  fs::create_directories(fs::path(p).parent_path(), ec);
  if (ec) die("mkdir", p);
  // Truncates an existing file; a failed open also leaves the stream false, so the check after the
  // write catches it.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) die("write", p);
  return p;
}

std::string GameTree::archive(std::string_view rel, const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<std::uint8_t> bytes = VivBytes(VivLayout(entries));
  return file(rel, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string GameTree::link(std::string_view rel, std::string_view target) {
  std::string p = path(rel);
  std::error_code ec;
  fs::create_directories(fs::path(p).parent_path(), ec);
  if (ec) die("mkdir", p);
  // The target is stored as given, not resolved against the root, and may dangle.
  if (::symlink(std::string(target).c_str(), p.c_str()) != 0) die("symlink", p);
  return p;
}

std::optional<std::string> GameTree::read(std::string_view rel) const {
  std::ifstream in(path(rel), std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching end of file sets only eof and fail, so just bad() marks a real read error.
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool GameTree::exists(std::string_view rel) const {
  struct stat st;
  // lstat lets a dangling link count as existing.
  return ::lstat(path(rel).c_str(), &st) == 0;
}

std::vector<std::string> GameTree::names(std::string_view rel) const {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(path(rel), ec)) out.push_back(e.path().filename().string());
  if (ec) die("list", path(rel));
  std::sort(out.begin(), out.end());
  return out;
}

unsigned GameTree::mode(std::string_view rel) const {
  struct stat st;
  // stat follows links, so a link reports its target's bits.
  if (::stat(path(rel).c_str(), &st) != 0) die("stat", path(rel));
  return static_cast<unsigned>(st.st_mode & 0777);
}

std::string FedataBytes(const FedataImage& image) {
  const std::uint32_t nameAt = image.nameOffset.value_or(972);
  std::size_t size = image.size;
  // With the defaults and the name "Car", the size is max(972, 972 + 3 + 1) = 976: the name fills
  // 972 to 974, and byte 975 stays NUL.
  if (size == 0) size = std::max<std::size_t>(972, static_cast<std::size_t>(nameAt) + image.name.size() + 1);
  // The buffer is never below 972 bytes, so every fixed offset below is in range before the final
  // cut.
  std::string out(std::max<std::size_t>(size, 972), '\0');
  out[0] = static_cast<char>(image.format);
  putLE16(out, 798, image.serial);
  out[890] = static_cast<char>(image.flags);
  out[898] = static_cast<char>(image.classByte);
  putLE16(out, 958, image.nameGate);
  putLE32(out, 968, nameAt);
  // A name offset past the buffer writes no name bytes; one near its end keeps only what fits.
  if (nameAt < out.size()) {
    std::size_t n = std::min(image.name.size(), out.size() - nameAt);
    std::memcpy(out.data() + nameAt, image.name.data(), n);
  }
  out.resize(size);  // a size below 972 cuts the fixed part short on purpose
  return out;
}

std::string FceBytes(float x, float y, float z, std::uint32_t header, std::size_t size) {
  // The buffer holds all 88 bytes for the writes; a size of 80 then keeps the header and x but
  // drops y and z.
  std::string out(std::max<std::size_t>(size, 88), '\0');
  putLE32(out, 0, header);
  putLE32(out, 76, std::bit_cast<std::uint32_t>(x));
  putLE32(out, 80, std::bit_cast<std::uint32_t>(y));
  putLE32(out, 84, std::bit_cast<std::uint32_t>(z));
  out.resize(size);
  return out;
}

}  // namespace kelmor::testsupport
