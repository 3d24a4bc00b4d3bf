#include "base/dir.h"
#include "base/os_error.h"
#include "base/path.h"
#include "base/publish.h"
#include "base/text.h"
#include "formats/viv/archive.h"
#include "vehicle/library/read.h"
#include "vehicle/library/slot_checks.h"
#include "vehicle/library/slots.h"

#include <unistd.h>

#include <cerrno>

namespace kelmor::library {

Status DeleteSlot(const Source& source, const std::string& expectedHash) {
  const vehicle::Identification id = vehicle::Identify(source.Name());
  if (!id.IsConfiguration || expectedHash.empty()) return fail("deletion requires a CARP slot and its original hash");
  auto check = [&](const Result<std::string>& current) -> Status {
    if (!current) return fail(current.error());
    if (vehicle::Hash(*current) != expectedHash) return fail("slot changed on disk; reopen it before deleting");
    return {};
  };
  const std::string twin = Name(id.Level, vehicle::Kind::ZRK);

  if (!source.Entry.empty()) {
    viv::Archive archive = TRY(viv::Open(source.Path));
    TRY(check(readEntry(archive, source.Entry)));
    if (id.Kind == vehicle::Kind::TXT) {
      for (const viv::Entry& e : archive.Entries()) {
        if (equalFold(e.Name, twin)) return fail("remove {} before removing its paired TXT", e.Name);
      }
    }
    return Publish(source.Path, true, [&](const Writer& w) -> Status {
      Status removed = archive.Remove(w, source.Entry);
      (void)archive.Close();
      return removed;
    });
  }

  if (id.Kind == vehicle::Kind::TXT) {
    const std::vector<DirEntry> listing = TRY(listDir(pathDir(source.Path)));
    for (const DirEntry& e : listing) {
      if (!e.isDir() && equalFold(e.name, twin)) return fail("remove {} before removing its paired TXT", e.name);
    }
  }
  TRY(check(Read(source.Path, "")));
  if (::unlink(source.Path.c_str()) != 0) return fail(osError("remove", source.Path, errno));
  return {};
}

}  // namespace kelmor::library
