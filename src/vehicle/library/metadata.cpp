#include "vehicle/library/metadata.h"

#include "base/path.h"
#include "base/text.h"
#include "base/utf8.h"

#include <vector>

namespace kelmor::library {
namespace {

// Front-end data layout; numbers little-endian.
constexpr std::size_t fedataMinSize = 960;      // shorter files are not used
constexpr std::uint8_t fedataFormat = 4;        // byte 0 of a usable file
constexpr std::size_t serialAt = 798;           // u16
constexpr std::size_t flagsAt = 890;            // u8, high nibble 1: pursuit car
constexpr std::size_t classAt = 898;            // u8, 0 AAA, 1 AA, 2 A, 3 B
constexpr std::size_t nameGateAt = 958;         // u16, the name is read only when at least 3
constexpr std::size_t nameOffsetAt = 968;       // u32, offset of the NUL-ended name
constexpr std::size_t nameAreaStart = 972;      // the name lies at or after this offset
constexpr std::size_t maxNameBytes = 255;

std::uint16_t le16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

std::uint32_t le32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<std::uint8_t>(b[at + i])} << (8 * i);
  return v;
}

bool usable(std::string_view b) {
  return b.size() >= fedataMinSize && static_cast<std::uint8_t>(b[0]) == fedataFormat;
}

std::string nameOf(std::string_view b) {
  if (le16(b, nameGateAt) < 3 || b.size() < nameAreaStart) return {};
  const std::uint32_t at = le32(b, nameOffsetAt);
  if (at < nameAreaStart || at >= b.size()) return {};
  std::string_view name = b.substr(at);
  name = name.substr(0, name.find('\0'));
  if (name.size() > maxNameBytes) name = name.substr(0, maxNameBytes);
  // The game wrote its names in the Windows code page; newer tools write
  // UTF-8, which a valid decoding tells apart.
  std::string text = validUtf8(name) ? std::string(name) : decodeWindows1252(name);
  return std::string(trimSpace(text));
}

std::string classOf(std::string_view b) {
  static constexpr std::string_view classes[] = {"AAA", "AA", "A", "B"};
  const std::uint8_t c = static_cast<std::uint8_t>(b[classAt]);
  std::string cls = c < 4 ? std::string(classes[c]) : std::string();
  if ((static_cast<std::uint8_t>(b[flagsAt]) >> 4) == 1) {
    cls = cls.empty() ? "Regular Pursuit" : "Pursuit " + cls;
  }
  return cls;
}

std::vector<std::string_view> splitSlashes(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = path.find_first_of("/\\", start);
    if (at == std::string_view::npos) {
      out.push_back(path.substr(start));
      return out;
    }
    out.push_back(path.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

Metadata readMetadata(const FileReader& read) {
  Metadata m;
  bool first = true;
  for (std::string_view file : FedataNames) {
    Result<std::string> bytes = read(file);
    if (!bytes || !usable(*bytes)) continue;
    if (first) {
      m.Serial = le16(*bytes, serialAt);
      m.Class = classOf(*bytes);
      first = false;
    }
    m.Name = nameOf(*bytes);
    if (!m.Name.empty()) break;
  }
  return m;
}

std::uint32_t extraFolderID(std::string_view path) {
  static constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuvwxyz-_.+";
  const std::string carFolder = pathDir(path);
  const std::string parent = pathDir(carFolder);
  const std::string_view parentName = pathBase(parent);
  std::uint32_t kind = 0;
  if (equalFold(parentName, "traffic")) kind = 0x20000000;
  if (equalFold(parentName, "cops")) kind = 0x30000000;
  const std::string excars = kind == 0 ? parent : pathDir(parent);
  const std::string_view name = pathBase(carFolder);
  if (!equalFold(pathBase(excars), "EXCARS") || name.empty() || name.size() > 5) return 0;
  // At most five digits of base 40: the number stays below 2^27, clear of
  // the kind bits.
  std::uint32_t n = 0;
  for (char c : toLower(name)) {
    std::size_t v = digits.find(c);
    if (v == std::string_view::npos) return 0;
    n = n * 40 + static_cast<std::uint32_t>(v + 1);
  }
  return kind | (n + 999);
}

std::string folderClass(std::string_view folder) {
  std::vector<std::string_view> el = splitSlashes(folder);
  for (std::size_t i = el.size(); i-- > 1;) {
    if (!equalFold(el[i], "traffic") || !equalFold(el[i - 1], "cars")) continue;
    if (i + 1 < el.size() && equalFold(el[i + 1], "pursuit")) return "Regular Pursuit";
    return "Traffic";
  }
  return {};
}

std::string fallbackCarName(std::string_view path) {
  const std::string folder = pathDir(path);
  const std::string folderName(pathBase(folder));
  if (equalFold(folderName, "cars") || equalFold(folderName, "traffic")) {
    return std::string(pathBase(pathDir(folder))) + "/" + folderName + "/" + std::string(pathBase(path));
  }
  return folderName;
}

}  // namespace kelmor::library
