#include "base/path.h"
#include "formats/viv/archive.h"
#include "vehicle/library/read.h"
#include "vehicle/library/slots.h"

#include <bit>
#include <cstring>

namespace kelmor::library {
namespace {

constexpr std::size_t fceMinSize = 88;             // header up to the last half size
constexpr std::uint32_t fceMagicMask = 0x00FFFFF0;
constexpr std::uint32_t fceMagic = 0x00101010;
constexpr std::size_t halfSizeAt[3] = {76, 80, 84};  // x, y, z, single precision
constexpr float maxHalfSize = 100;                  // metres

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

}  // namespace

Loaded Load(const std::string& path, const std::string& entry) {
  Loaded out;
  const Source source{path, entry};
  const vehicle::Identification id = vehicle::Identify(source.Name());
  if (!id.IsConfiguration) {
    out.status = fail("unsupported configuration: {}", source.String());
    return out;
  }
  Result<std::string> bytes = Read(path, entry);
  if (!bytes) {
    out.status = fail(bytes.error());
    return out;
  }
  out.bytes = std::move(*bytes);
  if (id.Kind == vehicle::Kind::ZRK) {
    Result<std::string> pair = ReadPair(path, entry);
    if (!pair) {
      out.status = fail(pair.error());
      return out;
    }
    // A chassis that does not parse can carry no run: the ZRK is refused
    // as the library lists it.
    if (Result<carp::Document> chassis = ParsePaired(Name(id.Level, vehicle::Kind::TXT), *pair); !chassis) {
      out.status = fail(chassis.error());
      return out;
    }
  }
  Result<vehicle::Document> doc = vehicle::Parse(id.Kind, out.bytes);
  if (!doc) {
    out.status = fail(doc.error());
    return out;
  }
  out.document = std::move(*doc);
  return out;
}

Result<std::array<float, 3>> HalfSize(const std::string& path, const std::string& entry, int level) {
  if (entry.empty()) return fail("standalone document has no FCE");
  viv::Archive archive = TRY(viv::Open(path));
  const std::string model = level == 0 ? "car.fce" : "car" + std::to_string(level) + ".fce";
  const std::vector<std::uint8_t> bytes = TRY(archive.Read(model));
  (void)archive.Close();
  if (bytes.size() < fceMinSize || (le32(bytes, 0) & fceMagicMask) != fceMagic) return fail("invalid FCE4 header");
  std::array<float, 3> half{};
  for (int i = 0; i < 3; ++i) {
    half[i] = std::bit_cast<float>(le32(bytes, halfSizeAt[i]));
    if (!(half[i] > 0 && half[i] <= maxHalfSize)) return fail("invalid FCE half size");
  }
  return half;
}

}  // namespace kelmor::library
