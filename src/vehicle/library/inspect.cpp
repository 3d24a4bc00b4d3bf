#include "base/dir.h"
#include "base/number.h"
#include "base/path.h"
#include "base/text.h"
#include "formats/carp/document.h"
#include "formats/viv/archive.h"
#include "vehicle/document.h"
#include "vehicle/library/metadata.h"
#include "vehicle/library/read.h"
#include "vehicle/library/row_specs.h"
#include "vehicle/library/scan.h"

#include <optional>

namespace kelmor::library {
namespace {

// What the rows of one archive or one loose file share.
struct CarInfo {
  std::string vehicleKey;
  std::string car;
  std::string cls;
  std::uint32_t carID = 0;
  std::optional<std::uint16_t> serial;
};

Row buildRow(const std::string& path, const std::string& entry, const CarInfo& info, int level,
             vehicle::Kind kind, const Result<std::string>& bytes) {
  Row row;
  row.Source = {path, entry};
  row.ID = ConfigurationID(path, entry);
  row.VehicleID = VehicleID(info.vehicleKey);
  row.Car = info.car;
  row.Class = info.cls;
  row.CarID = info.carID;
  row.Serial = info.serial;
  row.Level = level;
  row.Kind = kind;
  if (!bytes) {
    row.Issue = bytes.error().message();
    return row;
  }
  row.Hash = vehicle::Hash(*bytes);
  Result<vehicle::Document> doc = vehicle::Parse(kind, *bytes);
  if (!doc) {
    row.Issue = doc.error().message();
    return row;
  }
  if (const zrk::Profile* zrk = doc->ZRK()) row.OverrideCount = static_cast<int>(zrk->Overrides.size());
  fillSpecs(row, *doc);
  row.Issue = doc->LegacyTorqueWarning();
  if (Status valid = doc->Validate(); !valid) {
    if (!row.Issue.empty()) row.Issue += '\n';
    row.Issue += valid.error().message();
  }
  return row;
}

// Name, serial and vehicle key of the car; the class from the folders wins
// over the front-end data's.
CarInfo carInfo(const std::string& path, std::string vehicleKey, const Metadata& meta, bool keyBySerial) {
  CarInfo info;
  info.vehicleKey = std::move(vehicleKey);
  if (keyBySerial && meta.Serial) info.vehicleKey += "#" + std::to_string(*meta.Serial);
  info.car = meta.Name.empty() ? fallbackCarName(path) : meta.Name;
  info.cls = folderClass(pathDir(path));
  if (info.cls.empty()) info.cls = meta.Class;
  info.carID = extraFolderID(path);
  info.serial = meta.Serial;
  return info;
}

Result<std::vector<Row>> inspectArchive(const std::string& path) {
  viv::Archive archive = TRY(viv::Open(path));
  auto readEntry = [&archive](std::string_view name) -> Result<std::string> {
    std::vector<std::uint8_t> bytes = TRY(archive.Read(name));
    return std::string(bytes.begin(), bytes.end());
  };
  const Metadata meta = readMetadata(readEntry);
  const CarInfo info = carInfo(path, PathIdentity(path), meta, true);

  std::vector<Row> rows;
  for (const viv::Entry& entry : archive.Entries()) {
    const vehicle::Identification id = vehicle::Identify(entry.Name);
    if (!id.IsConfiguration) continue;
    Result<std::string> bytes = readEntry(entry.Name);
    std::optional<carp::Document> chassis;
    if (bytes && id.Kind == vehicle::Kind::ZRK) {
      const std::string paired = Name(id.Level, vehicle::Kind::TXT);
      if (Result<std::string> pair = readEntry(paired); !pair) {
        bytes = fail(pair.error().wrap(fmt::format("missing or unreadable paired {}", paired)));
      } else if (Result<carp::Document> parsed = ParsePaired(paired, *pair); !parsed) {
        bytes = fail(parsed.error());
      } else {
        chassis = std::move(*parsed);
      }
    }
    Row row = buildRow(path, entry.Name, info, id.Level, id.Kind, bytes);
    if (chassis) applyChassisMass(row, *chassis);
    rows.push_back(std::move(row));
  }
  (void)archive.Close();
  return rows;
}

std::vector<Row> inspectLoose(const std::string& path, const vehicle::Identification& id) {
  Result<std::string> bytes = Read(path, "");
  std::optional<carp::Document> chassis;
  if (bytes && id.Kind == vehicle::Kind::ZRK) {
    if (Result<std::string> pair = ReadPair(path, ""); !pair) {
      bytes = fail(pair.error());
    } else if (Result<carp::Document> parsed = ParsePaired(Name(id.Level, vehicle::Kind::TXT), *pair); !parsed) {
      bytes = fail(parsed.error());
    } else {
      chassis = std::move(*parsed);
    }
  }
  const std::string folder = pathDir(path);
  const std::vector<DirEntry> listing = listDir(folder).value_or(std::vector<DirEntry>{});
  auto readBeside = [&](std::string_view name) -> Result<std::string> {
    for (const DirEntry& e : listing) {
      if (equalFold(e.name, name)) return Read(joinPath(folder, e.name), "");
    }
    return fail(ErrorKind::NotExist, fmt::format("{}: file does not exist", name));
  };
  const CarInfo info = carInfo(path, PathIdentity(folder), readMetadata(readBeside), false);
  Row row = buildRow(path, "", info, id.Level, id.Kind, bytes);
  if (chassis) applyChassisMass(row, *chassis);
  return {std::move(row)};
}

}  // namespace

Result<std::vector<Row>> Inspect(const std::string& path) {
  const std::string abs = TRY(absolutePath(path));
  if (IsArchivePath(abs)) return inspectArchive(abs);
  const vehicle::Identification id = vehicle::Identify(pathBase(abs));
  if (id.IsConfiguration) return inspectLoose(abs, id);
  return fail("unsupported configuration filename {}", abs);
}

}  // namespace kelmor::library
