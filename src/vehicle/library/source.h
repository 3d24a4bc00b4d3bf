// Where a configuration lives, and the identities derived from that place.
//
// A configuration is one CARP or ZRK text of a car at one upgrade level,
// either a loose file (carp.txt ... carp3.zrk) or an entry of a CAR.VIV
// archive. Its configuration ID is the hash of its place, so it stays the
// same whatever the case or the spelling of the path; all configurations
// of one archive, or of one folder, share a vehicle ID.
#pragma once

#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "vehicle/kind.h"

#include <string>
#include <string_view>

namespace kelmor::library {

struct Source {
  std::string Path;   // the file; absolute and cleaned when it comes from Scan or Inspect
  std::string Entry;  // the archive entry name as stored; empty for a loose file

  std::string String() const;                         // Path, or Path "::" Entry
  std::string Name() const;                           // Entry, or the last element of Path
  std::string Display(std::string_view root) const;   // as String, Path relative to root when it lies inside it

  friend bool operator==(const Source&, const Source&) = default;
};

void writeJson(JsonWriter& w, const Source& s);   // {"path": ..., "entry": ...}, entry left out when empty
Status readJsonRecord(const JsonIn& in, Source& s);

// The path identity: the lexically cleaned path, lower-cased.
std::string PathIdentity(std::string_view path);
// The hash of the path identity, a NUL byte and the lower-cased entry.
std::string ConfigurationID(std::string_view path, std::string_view entry);
// The hash of a vehicle key: an archive's path identity (with "#" and the
// front-end serial when there is one), or a folder's path identity.
std::string VehicleID(std::string_view vehicleKey);

// The slot file name of a level and a kind: "carp.txt" for level 0,
// "carp2.zrk" for level 2 and kind ZRK.
std::string Name(int level, vehicle::Kind kind);

// True when the last element of the path ends in ".viv" in any case.
bool IsArchivePath(std::string_view path);

}  // namespace kelmor::library
