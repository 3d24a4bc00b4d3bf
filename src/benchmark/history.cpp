/*
 * Keeps benchmark sessions as files named by their ID in the history folder. Save builds a Session
 * from the records and writes it as a new file. List returns valid IDs newest first, and Prune
 * deletes everything past the limit. Load reads a file and fills in what it leaves out; Rename
 * loads a session and writes it back over its file. Each operation given an ID validates it before
 * path builds a file name from it.
 */
#include "benchmark/history.h"

#include "base/dir.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/os_error.h"
#include "base/path.h"
#include "base/publish.h"
#include "base/text.h"
#include "base/utf8.h"
#include "benchmark/history_internal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelmor::benchmark {

namespace {

constexpr mode_t historyFolderMode = 0700;  // sessions are per-user data

Error invalidID() { return Error("invalid history ID", ErrorKind::Invalid); }

// A session file as stored: the schema stays 0 when the file has none, and
// the keys it gave tell an absent or null "cars" from an empty list.
struct sessionFile {
  Session session;
  JsonGiven given;
};

Status readJsonRecord(const JsonIn& in, sessionFile& f) {
  // Set before reading so that a file without "schema" keeps 0 and Load refuses it, instead of
  // taking the default HistorySchema.
  f.session.Schema = 0;
  return detail::readSession(in, f.session, f.given);
}

Status write(const std::string& path, const Session& s, bool replace) {
  const std::string text = TRY(encodeJsonLine(s));
  return PublishBytes(path, replace, text, NewFile::Private);
}

// A name as Rename stores it, or the error for one it refuses.
Result<std::string> cleanName(std::string_view name) {
  // The trimmed name is what gets checked and stored, so a name of only spaces becomes empty and
  // removes the name.
  name = trimSpace(name);
  std::size_t runes = 0;
  for (std::string_view rest = name; !rest.empty();) {
    const DecodedRune r = decodeRune(rest);
    rest.remove_prefix(r.width);
    ++runes;
    // Refuses C0 controls (newlines included) and the range 127 to 159; a name fails as soon as
    // its 121st code point is read.
    if (runes > MaxSessionName || r.rune <= 31 || (r.rune >= 127 && r.rune <= 159))
      return fail("enter a name of up to 120 characters on one line");
  }
  return std::string(name);
}

}  // namespace

std::string History::path(std::string_view id) const {
  return joinPath(Folder, std::string(id) + std::string(detail::HistoryExt));
}

namespace detail {

Saved saveAt(const History& h, const std::vector<Record>& records, Time when) {
  // These early failures return an empty ID, since no ID has been made yet.
  if (h.Folder.empty()) return {"", fail("no history directory")};
  if (Status s = makeFolders(h.Folder, historyFolderMode); !s) return {"", s};
  Saved saved{HistoryID(when), {}};
  Session s;
  s.When = when;
  s.BuildRevision = historyRevision(records);
  s.Cars = historyCars(records);
  s.RunCount = int(records.size());
  s.Results = records;
  // A new file only: a second save in the same nanosecond fails instead of
  // replacing the first.
  saved.status = write(h.path(saved.id), s, false);
  // stored reflects only the write; a later pruning error in SaveLimited leaves it true.
  saved.stored = bool(saved.status);
  return saved;
}

}  // namespace detail

Saved History::Save(const std::vector<Record>& records) const { return detail::saveAt(*this, records, Time::now()); }

Saved History::SaveLimited(const std::vector<Record>& records, int limit) const {
  Saved saved = Save(records);
  // A failed save skips pruning, so no older session is deleted while the new one is missing.
  if (!saved.status) return saved;
  saved.status = Prune(limit);
  return saved;
}

Status History::Prune(int limit) const {
  if (limit <= 0 || Folder.empty()) return {};
  const std::vector<std::string> ids = TRY(List());
  // List is newest first, so the indexes from limit onward are the older sessions: with limit 50
  // and 53 IDs, the last three are deleted.
  for (std::size_t i = std::size_t(limit); i < ids.size(); ++i) {
    Status s = Delete(ids[i]);
    // A file that is already gone does not stop the pruning.
    if (!s && !s.error().is(ErrorKind::NotExist)) return s;
  }
  return {};
}

Result<std::vector<std::string>> History::List() const {
  std::vector<std::string> ids;
  if (Folder.empty()) return ids;
  auto entries = listDir(Folder);
  if (!entries) {
    if (entries.error().is(ErrorKind::NotExist)) return ids;
    return fail(entries.error());
  }
  // Walks the entries from back to front; the fixed-width IDs compare as text in the order of
  // their moments.
  for (auto it = entries->rbegin(); it != entries->rend(); ++it) {
    std::string_view name = it->name;
    // Folders, other files and names that are not valid IDs are skipped instead of failing the
    // listing.
    if (!it->isRegular() || !name.ends_with(detail::HistoryExt)) continue;
    name.remove_suffix(detail::HistoryExt.size());
    if (ValidHistoryID(name)) ids.emplace_back(name);
  }
  return ids;
}

Result<Session> History::Load(std::string_view id) const {
  if (!ValidHistoryID(id)) return fail(invalidID());
  sessionFile f;
  TRY(readJsonFileLenient(path(id), f, MaxSessionFileSize, FileSource::Regular));
  Session& s = f.session;
  if (s.Schema != HistorySchema) return fail("unsupported history schema {}", s.Schema);
  // Cars are rebuilt from the records only when the file did not give the key.
  if (!f.given.has("cars")) s.Cars = detail::historyCars(s.Results);
  // RunCount is recounted and each record takes the session's revision, so both agree with the
  // loaded session.
  s.RunCount = int(s.Results.size());
  for (Record& r : s.Results) r.buildRevision = s.BuildRevision;
  return std::move(s);
}

Status History::Delete(std::string_view id) const {
  if (!ValidHistoryID(id)) return fail(invalidID());
  const std::string file = path(id);
  // errno is read right after unlink, before another call can change it.
  if (::unlink(file.c_str()) != 0) return fail(osError("remove", file, errno));
  return {};
}

Status History::Rename(std::string_view id, std::string_view name) const {
  const std::string clean = TRY(cleanName(name));
  Session s = TRY(Load(id));
  // An unchanged name writes nothing.
  if (s.Name == clean) return {};
  s.Name = clean;
  // Unlike Save, this replaces the existing file.
  return write(path(id), s, true);
}

}  // namespace kelmor::benchmark
