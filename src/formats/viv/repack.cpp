/*
 * Builds the entry lists for Repack and Remove from a copy of the directory and hands them to
 * write, which streams the new archive. The open archive itself is never changed.
 */
#include "formats/viv/archive.h"

#include "base/text.h"
#include "formats/viv/sys_error.h"
#include "formats/viv/write_internal.h"

namespace kelmor::viv {

bool validEntryName(std::string_view name) {
  // The three-character view makes NUL one of the searched characters; a plain literal would end
  // at it.
  return !name.empty() && name.find_first_of(std::string_view("\0/\\", 3)) == std::string_view::npos;
}

Status Archive::Repack(const Writer& writer, std::string_view name, std::span<const std::uint8_t> data) const {
  if (!validEntryName(name) || static_cast<std::int64_t>(data.size()) > MaxEntrySize) {
    return fail("invalid replacement entry");
  }
  std::vector<Entry> entries = entries_;
  std::ptrdiff_t replaced = -1;
  // Only the first case-folded match takes the new data. A new name goes last, and its Size is set
  // just below.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (equalFold(entries[i].Name, name)) {
      replaced = static_cast<std::ptrdiff_t>(i);
      break;
    }
  }
  if (replaced < 0) {
    entries.push_back(Entry{std::string(name), 0, 0});
    replaced = static_cast<std::ptrdiff_t>(entries.size() - 1);
  }
  entries[static_cast<size_t>(replaced)].Size = static_cast<std::int64_t>(data.size());
  return write(writer, entries, replaced, data);
}

Status Archive::Remove(const Writer& writer, std::string_view name) const {
  std::vector<Entry> kept;
  kept.reserve(entries_.size());
  for (const Entry& e : entries_) {
    if (!equalFold(e.Name, name)) kept.push_back(e);
  }
  // Every matching entry is dropped; an unchanged count means no match, and nothing is written.
  if (kept.size() == entries_.size()) return fail(notExistError());
  return write(writer, kept, -1, {});
}

}  // namespace kelmor::viv
