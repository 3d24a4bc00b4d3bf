#include "base/json_reader.h"
#include "base/json_stream.h"
#include "benchmark/history.h"
#include "benchmark/history_internal.h"

namespace kelmor::benchmark {

namespace detail {

Summary summary(const History& h, std::string_view id) {
  Summary out;
  Session& s = out.session;
  s.Schema = 0;              // until the file says
  JsonGiven given;           // the keys read with a value other than null
  bool atResults = false;    // reading stopped at "results"
  JsonMemberHandlers handlers;
  handlers.onKey = [&](std::string_view key) {
    if (key == "results") {
      atResults = true;
      return JsonStep::Stop;
    }
    if (key == "schema" || key == "name" || key == "timestamp" || key == "cars" || key == "run_count")
      return JsonStep::Take;
    return JsonStep::Skip;  // "build_revision" and keys of later versions
  };
  handlers.onValue = [&](std::string_view key, const JsonValue& value) -> Status {
    // One member at a time, decoded by the session's own field list.
    JsonValue member = JsonValue::object();
    member.add(std::string(key), value);
    return readSession(JsonIn(member, JsonMode::Lenient), s, given);
  };

  if (Status read = streamJsonObjectFile(h.path(id), handlers, MaxSessionFileSize); !read) {
    // An open error comes before any field; other errors keep what was read.
    out.status = read.error().is(ErrJsonNotObject()) ? fail("invalid history snapshot") : read;
    return out;
  }
  if (atResults && s.Schema == HistorySchema && given.has("cars")) return out;
  // The records come before what the listing needs, or there are none:
  // the whole file decides.
  auto loaded = h.Load(id);
  if (!loaded) return {Session{}, fail(loaded.error())};
  return {std::move(*loaded), {}};
}

}  // namespace detail

Result<std::vector<HistoryEntry>> History::Entries() const {
  const std::vector<std::string> ids = TRY(List());
  std::vector<HistoryEntry> entries;
  entries.reserve(ids.size());
  for (const std::string& id : ids) {
    detail::Summary sum = detail::summary(*this, id);
    HistoryEntry e;
    e.ID = id;
    e.Name = std::move(sum.session.Name);
    e.When = sum.session.When;
    e.Cars = std::move(sum.session.Cars);
    e.RunCount = sum.session.RunCount;
    if (!sum.status) e.Issue = sum.status.error().message();
    if (e.When.isZero()) e.When = *HistoryIDTime(id);  // listed IDs are valid
    entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace kelmor::benchmark
