// A car's configuration slots: the CARP and the ZRK text of each upgrade
// level (carp.txt ... carp3.zrk), as entries of its CAR.VIV archive or as
// loose files side by side. Loading them, and changing them on disk under
// three guards:
//   - a file is changed only if it still has the content hash the caller
//     took when it opened it;
//   - a ZRK text is never written where its level's CARP text is missing;
//   - a CARP text is not deleted while its level's ZRK text exists.
// Every write goes through Publish, so a failed change leaves the disk as
// it was. The expected hash is the caller's: Hash of the bytes it loaded;
// an empty text means "none".
#pragma once

#include "base/error.h"
#include "vehicle/document.h"
#include "vehicle/library/row.h"
#include "vehicle/library/source.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kelmor::library {

// The row of a sibling slot of the same vehicle: same archive with the
// slot's entry, or the slot's file in the same folder. Keeps the car's
// name, class, IDs and serial; no hash, specs or issue. Nothing is read.
Row Slot(const Row& row, int level, vehicle::Kind kind);

// A loaded configuration: the document, the bytes it was parsed from, and
// the error. Bytes are empty when they could not be read; the document is
// empty when the bytes could not be used.
struct Loaded {
  vehicle::Document document;  // the parsed configuration
  std::string bytes;           // what was read
  Status status;               // the first problem
};

// Reads and parses a configuration; a ZRK text needs its paired CARP text.
// "unsupported configuration: %s" for a name that is not a slot.
Loaded Load(const std::string& path, const std::string& entry);

// The car body's half sizes along x, y and z in metres, from the car model
// of the level in the archive (car.fce, car1.fce ...). "standalone document
// has no FCE", "invalid FCE4 header", "invalid FCE half size".
Result<std::array<float, 3>> HalfSize(const std::string& path, const std::string& entry, int level);

// Saves a document. In place, the destination is the source itself and is
// replaced only while it still has the expected hash; otherwise a new file
// is created (a copy of the source archive with the destination entry set,
// or a loose file) and an existing file is never overwritten.
Status Save(const Source& source, const vehicle::Document& document, const std::string& destinationPath,
            bool inPlace, const std::string& destinationEntry, const std::string& expectedHash);

// Saves a slot: in place with an expected hash; without one, as a new
// loose file or a new entry of the existing archive ("slot already exists: %s").
Status SaveSlot(const Source& source, const vehicle::Document& document, const std::string& expectedHash);

// Puts back the content a slot had: absent content deletes the slot, an
// empty expected hash creates it. "slot changed on disk: %s" when the slot
// is not as expected.
Status RestoreSlot(const Source& source, const std::optional<std::string>& content, const std::string& expectedHash);

// Deletes a slot that still has the expected hash; a CARP text only after
// its level's ZRK text is gone.
Status DeleteSlot(const Source& source, const std::string& expectedHash);

}  // namespace kelmor::library
