/*
 * Saves a document into a slot. With an expected hash the slot is replaced in place through Save,
 * and a loose slot without one is created through Save. A new archive entry is added here by
 * repacking the archive, after checking that no entry already has that name in any case and that a
 * ZRK's paired TXT is present.
 */
#include "base/publish.h"
#include "base/text.h"
#include "formats/viv/archive.h"
#include "vehicle/library/read.h"
#include "vehicle/library/slot_checks.h"
#include "vehicle/library/slots.h"

namespace kelmor::library {

Status SaveSlot(const Source& source, const vehicle::Document& document, const std::string& expectedHash) {
  if (!expectedHash.empty()) return Save(source, document, source.Path, true, source.Entry, expectedHash);
  if (source.Entry.empty()) return Save(source, document, source.Path, false, "", "");

  const vehicle::Identification id = vehicle::Identify(source.Entry);
  // The entry name must identify the same kind as the document.
  if (!id.IsConfiguration || id.Kind != document.Kind()) return fail("configuration does not match {}", source.Entry);
  TRY(document.Validate());
  const std::string bytes = TRY(document.Bytes());

  viv::Archive archive = TRY(viv::Open(source.Path));
  for (const viv::Entry& e : archive.Entries()) {
    // Any existing entry whose name matches in any case blocks the add.
    if (equalFold(e.Name, source.Entry)) return fail("slot already exists: {}", source.String());
  }
  if (id.Kind == vehicle::Kind::ZRK) {
    // PairedLegacy only names the sibling entry; the read that follows confirms it exists in this
    // archive.
    const Source paired = TRY(PairedLegacy(source.Path, source.Entry));
    if (auto pair = archive.Read(paired.Entry); !pair) return fail(pair.error().wrap("paired TXT"));
  }
  return Publish(source.Path, true, [&](const Writer& w) -> Status {
    Status repacked = archive.Repack(w, source.Entry, byteSpan(bytes));
    (void)archive.Close();
    return repacked;
  });
}

}  // namespace kelmor::library
