#include "base/quote.h"
#include "base/text.h"
#include "formats/viv/archive.h"
#include "formats/viv/write_internal.h"

#include <unordered_set>

namespace kelmor::viv {

Status Create(const Writer& writer, std::span<const NewEntry> entries) {
  // Everything is checked before the first byte goes out, so a refused
  // archive leaves the writer untouched; the names are those Open accepts.
  std::vector<Entry> layout;
  layout.reserve(entries.size());
  std::unordered_set<std::string> seen;
  for (const NewEntry& e : entries) {
    if (!validEntryName(e.Name) || static_cast<std::int64_t>(e.Data.size()) > MaxEntrySize) {
      return fail("invalid archive entry {}", quote(e.Name));
    }
    if (!seen.insert(toLower(e.Name)).second) return fail("duplicate archive entry {}", quote(e.Name));
    layout.push_back(Entry{e.Name, 0, static_cast<std::int64_t>(e.Data.size())});
  }
  const std::vector<std::uint8_t> head = TRY(directoryBytes(layout));
  if (auto st = writer(head); !st) return fail(st.error());
  for (const NewEntry& e : entries) {
    if (auto st = writer(e.Data); !st) return fail(st.error());
  }
  return {};
}

}  // namespace kelmor::viv
