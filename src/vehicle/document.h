// The vehicle document: one car configuration, either the game's CARP text
// (a TXT configuration) or a ZRK profile, as every part of the program
// handles it: told from its file name, parsed, written, copied, hashed,
// listed as flat editable fields, edited one field at a time, and turned
// into the physics parameter image.
//
// A ZRK document is always used together with the CARP document of the same
// upgrade level, its chassis; a TXT document is its own chassis.
//
// Documents are values: a copy is independent of the document it was copied
// from. Clone is the explicit copy through the file form (write and parse
// again), which also checks that the document can be written.
//
// Index:
//   Field, Identification, ValidatedDocument         vocabulary (Kind: kind.h)
//   Identify, Parse, Hash                            names and bytes
//   Document                                         the document and its operations
//   ResampleCurve                                    a ZRK torque curve on a new step
#pragma once

#include "base/error.h"
#include "formats/carp/document.h"
#include "formats/zrk/profile.h"
#include "sim/params.h"
#include "vehicle/kind.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelmor::vehicle {

inline constexpr std::size_t MaxDocumentSize = 16u << 20;  // largest document text, 16 MiB

// The unit of listing and editing.
struct Field {
  std::string Key;             // what Apply takes: a CARP record number, or a ZRK key ("redline", "manual.3")
  std::string Label;           // what a person reads
  std::string Group;           // the heading it is listed under ("Engine", "Transmission", ...)
  std::vector<double> Values;  // a copy of the current values

  friend bool operator==(const Field&, const Field&) = default;
};

// What a file or archive-entry name says about a configuration.
struct Identification {
  int Level = 0;                 // upgrade level 0 to 3
  vehicle::Kind Kind = vehicle::Kind::None;  // TXT or ZRK; None when not a configuration
  bool IsConfiguration = false;  // whether the name is a configuration at all
};

// The bare name ("CARP2.TXT", "carp.zrk") of a configuration: level and
// kind. Names with a folder in front, other levels or other extensions are
// not configurations.
Identification Identify(std::string_view name);

class Document;

// Reads the bytes of a configuration of the given kind; the format's own
// errors come back unchanged, None fails with "unknown format """.
Result<Document> Parse(vehicle::Kind kind, std::string_view bytes);

// The content identity of bytes: lower-case hexadecimal SHA-256, 64 digits.
std::string Hash(std::string_view bytes);

class Document {
 public:
  Document() = default;                       // the empty document: holds neither format
  explicit Document(carp::Document txt);      // a TXT configuration
  explicit Document(zrk::Profile zrk);        // a ZRK configuration
  Document(const Document&) = default;        // the copy has the original's revision: same content
  Document& operator=(const Document&) = default;
  Document(Document&& other) noexcept;        // the moved-from document gets a revision of its own
  Document& operator=(Document&& other) noexcept;

  const carp::Document* TXT() const;  // the CARP text, or null
  carp::Document* TXT();              // mutable access: counts as a change (new revision)
  const zrk::Profile* ZRK() const;    // the ZRK profile, or null
  zrk::Profile* ZRK();                // mutable access: counts as a change (new revision)
  // A number that stands for the content: two documents with the same
  // revision hold the same content. Every construction and every mutable
  // access takes a new one from a program-wide counter, so per-frame work
  // derived from a document (its field list) can be kept until it changes.
  // Read through a const reference: the mutable accessors renew it.
  std::uint64_t Revision() const { return revision_; }
  bool IsEmpty() const;               // holds neither format

  vehicle::Kind Kind() const;                // ZRK when it holds a ZRK profile, else TXT (also when empty)
  Result<std::string> Bytes() const;         // the file bytes; "empty document", "CARP exceeds size limit"
  Result<Document> Clone() const;            // an independent copy through Bytes and Parse
  std::vector<Field> Fields() const;         // the editable fields; none for the empty document

  // Changes one field in place. TXT keys are record numbers, checked against
  // the record's number kind; ZRK keys are those Fields lists. No
  // cross-checks between fields: Validate makes those.
  Status Apply(std::string_view key, const std::vector<double>& values);

  // The computer driver's acceleration table: 112 values in m/s², entry i for
  // road speeds from i to i+1 m/s, held 14 a record in CARP records 67 to 74.
  // TXT documents only.
  Result<std::vector<double>> AIAcceleration() const;
  // Stores a 112-entry table, rewriting only the records whose entries
  // change. On any error the document is left exactly as it was.
  Status SetAIAcceleration(const std::vector<double>& values);

  // The physics parameters of this configuration. A TXT document takes no
  // chassis; a ZRK document needs one and gets its engine image attached.
  Result<sim::PhysicsParameters> Physics(const carp::Document* chassis = nullptr) const;
  // The CARP document the physics sees: for a ZRK document with overrides, a
  // copy of the chassis with them applied (the chassis itself is
  // never changed); otherwise the chassis as it is, which may be none.
  Result<std::optional<carp::Document>> EffectiveLegacy(const carp::Document* chassis) const;
  // The values of one CARP record as this configuration defines it: a ZRK
  // override first, then the document's own CARP text (the chassis for a
  // ZRK or empty document); empty when absent.
  std::vector<double> CARPRecord(const carp::Document* chassis, int64_t record) const;
  // For a TXT document, records 5, 6, 7, 8, 9, 76, 77 and 78 as the game
  // reads them, eight values each (stock defaults where the text lacks one,
  // zero-padded); empty for a ZRK document.
  std::map<int64_t, std::vector<double>> LegacyGearTables() const;
  // A warning when the text's torque curve holds more samples than stock TXT
  // physics reads; empty otherwise.
  std::string LegacyTorqueWarning() const;
  // No error when the document can be simulated and written, else the first
  // problem.
  Status Validate() const;

  // Equal documents hold the same format and write the same bytes (or fail
  // to write them with the same error): what an edit can change.
  friend bool operator==(const Document& a, const Document& b);

 private:
  std::variant<std::monostate, carp::Document, zrk::Profile> data_;
  std::uint64_t revision_ = 0;  // 0 only for the empty document
};

// The values of record 2, the car's mass in kg, as the car's texts state
// it: a ZRK profile's override of record 2, else record 2 of the CARP text
// (the document's own, or `chassis`, the text that travels with a ZRK
// profile); empty when none holds it. The one reader of the mass the texts
// give; callers decide what they accept (exactly one value, above 0).
std::vector<double> MassValues(const Document& doc, const carp::Document* chassis = nullptr);

// A document built by an operation that validates what it built, together
// with that validation's result. When the build itself fails, `document` is
// the empty document and `status` says why.
struct ValidatedDocument {
  Document document;  // the built document; empty when the build failed
  Status status;      // the validation error, or the error that stopped the build
};

// A ZRK document's torque curve resampled onto a new step in RPM (1 to
// 65535), covering the redline, the old curve and both top gears at the
// drag calibration speed. Works on a clone; the clone is returned together
// with its validation.
ValidatedDocument ResampleCurve(const Document& doc, int step);

}  // namespace kelmor::vehicle
