/*
 * Writes a validated document either over its own source, after a hash check, or to a new place,
 * as a loose file or as an entry repacked into the archive opened from the source path. The checks
 * run in order: validation and bytes, the in-place conditions and on-disk hash, the destination
 * name against the document's kind, the source type and entry identity (or the case-twin check for
 * a new file), and the ZRK pairing. Only then does Publish write.
 */
#include "base/path.h"
#include "base/publish.h"
#include "base/text.h"
#include "formats/viv/archive.h"
#include "vehicle/library/read.h"
#include "vehicle/library/slot_checks.h"
#include "vehicle/library/slots.h"

#include <optional>

namespace kelmor::library {

Status Save(const Source& source, const vehicle::Document& document, const std::string& destinationPath,
            bool inPlace, const std::string& destinationEntry, const std::string& expectedHash) {
  TRY(document.Validate());
  const std::string bytes = TRY(document.Bytes());

  if (inPlace) {
    // In place requires both an expected hash and a destination that is the same file as the
    // source.
    if (expectedHash.empty() || PathIdentity(destinationPath) != PathIdentity(source.Path)) {
      return fail("in-place save requires original path and hash");
    }
    const std::string onDisk = TRY(Read(source.Path, source.Entry));
    // The bytes on disk must still hash to what the caller opened, so that edits made since then
    // are not overwritten.
    if (vehicle::Hash(onDisk) != expectedHash) return fail("source changed on disk; reopen it before replacing");
  }

  std::string destinationName;
  if (!destinationEntry.empty()) {
    // An archive destination also needs an archive to copy from: the source must be an entry or a
    // VIV path.
    if (source.Entry.empty() && !IsArchivePath(source.Path)) return fail("select a source VIV first");
    if (!IsArchivePath(destinationPath)) return fail("archive destination must end in .viv");
    destinationName = destinationEntry;
  } else {
    destinationName = std::string(pathBase(destinationPath));
  }
  // The name decides the level and kind. A TXT document saved as carp2.txt passes; saved as
  // carp2.zrk, it fails.
  const vehicle::Identification dest = vehicle::Identify(destinationName);
  const vehicle::Kind kind = document.Kind();
  if (!dest.IsConfiguration || dest.Kind != kind)
    return fail("destination must name a supported {} document", vehicle::KindName(kind));

  if (inPlace) {
    if (source.Entry.empty() != destinationEntry.empty()) return fail("in-place save must preserve the source type");
    // Entry names are compared case-insensitively, so CARP1.TXT may replace carp1.txt.
    if (!source.Entry.empty() && !equalFold(source.Entry, destinationEntry)) {
      return fail("in-place save cannot change entry identity; save a VIV copy");
    }
  } else {
    TRY(checkNoCaseTwin(destinationPath));
  }
  // In place means the source itself. The identity check lets the two
  // spellings differ in case, which here may name two different files:
  // only the one that was checked is written.
  const std::string& target = inPlace ? source.Path : destinationPath;

  if (!destinationEntry.empty()) {
    // The archive is always opened from the source path, so the result is the source's entries
    // plus this entry, written to the target.
    viv::Archive archive = TRY(viv::Open(source.Path));
    // A ZRK entry needs its same-level TXT already present in the source archive.
    if (kind == vehicle::Kind::ZRK) {
      const std::string paired = Name(dest.Level, vehicle::Kind::TXT);
      if (auto pair = archive.Read(paired); !pair) {
        return fail(pair.error().wrap(fmt::format("cannot write {} without paired {}", destinationEntry, paired)));
      }
    }
    // The source stays open until the new archive is written, then closes
    // before the new file takes the destination's name.
    return Publish(target, inPlace, [&](const Writer& w) -> Status {
      Status repacked = archive.Repack(w, destinationEntry, byteSpan(bytes));
      (void)archive.Close();
      return repacked;
    });
  }

  if (kind == vehicle::Kind::ZRK) {
    // A loose ZRK is paired by looking beside the target, in the destination's folder.
    if (Result<std::string> pair = ReadPair(target, ""); !pair) {
      return fail(pair.error().wrap("cannot write unpaired ZRK"));
    }
  }
  return Publish(target, inPlace, [&](const Writer& w) { return w(byteSpan(bytes)); });
}

}  // namespace kelmor::library
