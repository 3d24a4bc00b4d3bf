/*
 * Puts a slot back to a given content, or deletes it when no content is given, but only after
 * checking that the slot on disk still matches the caller's expected hash. An archive entry is
 * rewritten by repacking the archive through Publish; a loose file is written with PublishBytes.
 */
#include "base/publish.h"
#include "formats/viv/archive.h"
#include "vehicle/library/read.h"
#include "vehicle/library/slot_checks.h"
#include "vehicle/library/slots.h"

namespace kelmor::library {
namespace {

// The slot as it is now against what the caller expects: absent when no
// hash is expected, that content otherwise.
Status checkCurrent(const Source& source, const Result<std::string>& current, const std::string& expectedHash) {
  // An empty expected hash means the slot must be absent: readable content counts as a change,
  // NotExist is success, and any other error is passed on.
  if (expectedHash.empty()) {
    if (current) return fail("slot changed on disk: {}", source.String());
    if (current.error().is(ErrorKind::NotExist)) return {};
    return fail(current.error());
  }
  if (!current) return fail(current.error());
  if (vehicle::Hash(*current) != expectedHash) return fail("slot changed on disk: {}", source.String());
  return {};
}

}  // namespace

Status RestoreSlot(const Source& source, const std::optional<std::string>& content, const std::string& expectedHash) {
  // Deletion gets the same hash expectation as a restore.
  if (!content) return DeleteSlot(source, expectedHash);
  const vehicle::Identification id = vehicle::Identify(source.Name());
  if (!id.IsConfiguration || content->size() > MaxConfigurationSize) return fail("invalid CARP slot");

  if (!source.Entry.empty()) {
    viv::Archive archive = TRY(viv::Open(source.Path));
    TRY(checkCurrent(source, readEntry(archive, source.Entry), expectedHash));
    // A ZRK is restored into an archive only if the archive also holds its same-level TXT.
    if (id.Kind == vehicle::Kind::ZRK) {
      if (auto pair = archive.Read(Name(id.Level, vehicle::Kind::TXT)); !pair)
        return fail(pair.error().wrap("paired TXT"));
    }
    return Publish(source.Path, true, [&](const Writer& w) -> Status {
      Status repacked = archive.Repack(w, source.Entry, byteSpan(*content));
      (void)archive.Close();
      return repacked;
    });
  }

  TRY(checkCurrent(source, Read(source.Path, ""), expectedHash));
  if (id.Kind == vehicle::Kind::ZRK) TRY(ReadPair(source.Path, ""));
  // The file is replaced only when it was expected to exist; a new file must first pass the
  // case-twin check.
  const bool replace = !expectedHash.empty();
  if (!replace) TRY(checkNoCaseTwin(source.Path));
  return PublishBytes(source.Path, replace, *content);
}

}  // namespace kelmor::library
