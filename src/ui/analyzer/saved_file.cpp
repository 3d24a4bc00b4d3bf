/*
 * Caches saved configurations read from disk, keyed by path, entry name and ZRK flag. Each hit is
 * checked against fresh stamps of the file, of its folder for ZRK and, when one was found, of the
 * paired text's file; a miss or a changed stamp reads again through readSaved and overwrites that
 * entry. A ninth new entry evicts the first one inserted, since hits do not reorder the list.
 */
#include "ui/analyzer/saved_file.h"

#include "vehicle/library/read.h"
#include "vehicle/library/slots.h"

#include <algorithm>
#include <system_error>

namespace kelmor::ui {

namespace {

constexpr std::size_t kMaxEntries = 8;

// pairPath is set from the legacy pairing lookup before the pair text is read, so it is recorded
// even when reading or parsing the pair then fails; a failed lookup just leaves it empty.
savedFile readSaved(const library::Source& source, bool zrk, std::string& pairPath) {
  savedFile out;
  library::Loaded loaded = library::Load(source.Path, source.Entry);
  if (!loaded.status) {
    out.status = loaded.status;
    return out;
  }
  out.doc = std::move(loaded.document);
  if (!zrk) return out;
  if (Result<library::Source> paired = library::PairedLegacy(source.Path, source.Entry); paired)
    pairPath = paired->Path;
  Result<std::string> pair = library::ReadPair(source.Path, source.Entry);
  if (!pair) {
    out.status = tl::unexpected(pair.error());
    return out;
  }
  Result<vehicle::Document> chassis = vehicle::Parse(vehicle::Kind::TXT, *pair);
  if (!chassis) {
    out.status = tl::unexpected(chassis.error());
    return out;
  }
  out.chassis = std::move(*chassis);
  return out;
}

}  // namespace

fileStamp stampOf(const std::string& path) {
  fileStamp s;
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  // A stat error or a missing path returns the default stamp, so two missing files compare equal
  // and a failure stays cached until the file appears.
  if (ec || !std::filesystem::exists(st)) return s;
  s.exists = true;
  if (std::filesystem::is_regular_file(st)) {
    // Only regular files get a size; a folder is told apart by existence and modification time
    // alone.
    s.size = std::filesystem::file_size(path, ec);
    if (ec) s.size = 0;
  }
  s.time = std::filesystem::last_write_time(path, ec);
  if (ec) s.time = {};
  return s;
}

savedFile savedFileCache::load(const library::Source& source, bool zrk) const {
  const fileStamp file = stampOf(source.Path);
  const std::string folder = std::filesystem::path(source.Path).parent_path().string();
  // A bare file name has an empty parent, so its folder is stamped as "." instead.
  const fileStamp dir = zrk ? stampOf(folder.empty() ? "." : folder) : fileStamp{};
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const entry& e) {
    return e.path == source.Path && e.name == source.Entry && e.zrk == zrk;
  });
  // A pair path equal to the source path is already covered by the file stamp, so it is not
  // stamped again.
  if (it != entries_.end() && it->file == file && it->folder == dir &&
      (it->pairPath.empty() || it->pairPath == source.Path || stampOf(it->pairPath) == it->pair))
    return it->value;
  entry e{.path = source.Path, .name = source.Entry, .zrk = zrk, .file = file, .folder = dir, .pairPath = {}, .pair = {},
          .value = {}};
  ++reads_;
  e.value = readSaved(source, zrk, e.pairPath);
  if (!e.pairPath.empty()) e.pair = stampOf(e.pairPath);
  if (it != entries_.end()) {
    *it = std::move(e);
    return it->value;
  }
  // Eviction happens only for new keys; a changed entry is replaced in place above.
  if (entries_.size() >= kMaxEntries) entries_.erase(entries_.begin());
  entries_.push_back(std::move(e));
  return entries_.back().value;
}

}  // namespace kelmor::ui
