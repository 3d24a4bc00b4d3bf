/*
 * Derives a sibling slot's row from an existing row, and gives slot writes two helpers: a folder
 * check against names that differ only in case, and a reader of an archive entry as text.
 */
#include "base/dir.h"
#include "base/os_error.h"
#include "base/path.h"
#include "base/text.h"
#include "vehicle/library/slot_checks.h"
#include "vehicle/library/slots.h"

#include <cerrno>

namespace kelmor::library {

Row Slot(const Row& row, int level, vehicle::Kind kind) {
  const std::string name = Name(level, kind);
  Row out;
  // An empty entry marks a loose file, so its sibling is the slot file in the same folder; an
  // archive row keeps its path and swaps only the entry.
  out.Source = row.Source.Entry.empty() ? Source{joinPath(pathDir(row.Source.Path), name), ""}
                                        : Source{row.Source.Path, name};
  out.ID = ConfigurationID(out.Source.Path, out.Source.Entry);
  out.VehicleID = row.VehicleID;
  out.Car = row.Car;
  out.Class = row.Class;
  out.CarID = row.CarID;
  out.Serial = row.Serial;
  out.Level = level;
  out.Kind = kind;
  return out;
}

Status checkNoCaseTwin(const std::string& path) {
  const std::string folder = pathDir(path);
  const std::string_view name = pathBase(path);
  Result<std::vector<DirEntry>> listing = listDir(folder);
  if (!listing) return {};
  for (const DirEntry& e : *listing) {
    // Skipping the exact name lets an existing file with the same spelling pass; only a case twin
    // fails.
    if (e.name != name && equalFold(e.name, name)) return fail(osError("create", joinPath(folder, e.name), EEXIST));
  }
  return {};
}

Result<std::string> readEntry(const viv::Archive& archive, std::string_view name) {
  std::vector<std::uint8_t> bytes = TRY(archive.Read(name));
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace kelmor::library
