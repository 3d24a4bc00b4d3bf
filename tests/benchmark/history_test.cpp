/*
 * Exercises History, which keeps benchmark sessions as one-line JSON files named by a timestamp ID
 * in one folder. The tests save through detail::saveAt at a fixed time, or through Save at the
 * current time. They then check the file bytes, folder modes, listing order, pruning, renaming and
 * loading, and the summaries of Entries, which also cover damaged files. The Restore tests hand in
 * CountingRuns' simulator to see when stored records are run again. HistoryTest gives each test a
 * fresh GameTree with the history kept under data/history.
 */
#include "benchmark/history.h"

#include "appinfo/appinfo.h"
#include "base/context.h"
#include "benchmark/history_internal.h"
#include "benchmark/prepare.h"
#include "benchmark/simulate.h"
#include "support/carp_car.h"
#include "support/game_tree_builder.h"
#include "support/stand_ins.h"
#include "vehicle/library/scan.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <optional>

namespace kelmor::benchmark {
namespace {

using testsupport::GameTree;

// A finished record of a car at a place, stamped with a revision.
Record recordOf(std::string car, std::string path, std::string entry, std::string revision, double value = 4.5) {
  Record r;
  r.Job.Input.Row.Car = std::move(car);
  r.Job.Input.Row.Source = {std::move(path), std::move(entry)};
  r.Job.Input.Row.Kind = vehicle::Kind::TXT;
  r.Job.Test = {"0-100", 0, 100, 0, 0, false, false};
  r.When = Time::fromUnixNanos(1'800'000'000'123'000'000);
  r.Run.Status = "ok";
  r.Run.Value = value;
  r.Run.Unit = "s";
  // The head's build_revision is written only when every record shares one revision, and Restore
  // compares it with this build's.
  r.buildRevision = std::move(revision);
  return r;
}

// Minutes and seconds are always zero, so nanos lands only in the fraction: at(2026, 12, 13, 16,
// 123456789) is 16:00:00.123456789.
Time at(int year, int month, int day, int hour = 12, int nanos = 0) { return *fromCivil({year, month, day, hour, 0, 0, nanos}); }

// Success maps to "", so a test can compare against an expected message directly, with "" meaning
// no error.
std::string errorOf(const Status& s) { return s ? "" : s.error().message(); }
template <class T>
std::string errorOf(const Result<T>& r) {
  return r ? "" : r.error().message();
}

struct HistoryTest : ::testing::Test {
  GameTree tree;
  // The history sits two levels deep so the tests can check the mode of both folders and reach a
  // sibling file, data/victim.json.
  History history{tree.path("data/history")};
  std::string rel(const std::string& id) { return "data/history/" + id + ".json"; }
};

TEST(BenchmarkHistoryID, CalendarValidation) {
  // Each ID is paired with whether it is accepted. The accepted form is eight date digits, 'T',
  // six time digits, '.', nine fraction digits and 'Z', checked against the real calendar
  // including leap years.
  const std::pair<const char*, bool> cases[] = {
      {"20261213T164623.123456789Z", true},
      {"20240229T000000.000000000Z", true},   // leap day
      {"20000229T235959.999999999Z", true},   // leap century
      {"20250229T120000.000000000Z", false},  // not a leap year
      {"19000229T120000.000000000Z", false},  // century without a leap day
      {"20260230T120000.000000000Z", false},  // February 30
      {"20260431T120000.000000000Z", false},  // April 31
      {"20261300T120000.000000000Z", false},
      {"20260001T120000.000000000Z", false},
      {"20261232T120000.000000000Z", false},
      {"20261213T240000.000000000Z", false},
      {"20261213T126000.000000000Z", false},
      {"20261213T164660.123456789Z", false},  // second 60
      {"20261213T164623.12345678Z", false},   // eight fraction digits
      {"20261213T164623.1234567890Z", false}, // ten
      {"20261213t164623.123456789Z", false},
      {"20261213T164623.123456789z", false},
      {"20261213T164623,123456789Z", false},
      {"2026-1213T164623.123456789Z", false},
      {"+0261213T164623.123456789Z", false},
      {"20261213T164623.12345678 Z", false},
      {"20261213T164623.123456789Z.json", false},
      {"../../../../../etc/passwd0", false},  // 26 characters
      {"20261213T164623.123456789Z/../x", false},
      {"", false},
  };
  for (auto [id, ok] : cases) {
    // ValidHistoryID and HistoryIDTime must agree on every case, so a name that validates always
    // yields a time.
    EXPECT_EQ(ValidHistoryID(id), ok) << id;
    EXPECT_EQ(HistoryIDTime(id).has_value(), ok) << id;
  }
  // The path-like case has exactly HistoryIDLength characters, so its rejection cannot come from
  // the length check alone.
  EXPECT_EQ(std::string_view("../../../../../etc/passwd0").size(), HistoryIDLength);
}

TEST(BenchmarkHistoryID, FormAndTime) {
  const Time t = at(2026, 12, 13, 16, 123456789);
  EXPECT_EQ(HistoryID(t), "20261213T160000.123456789Z");
  EXPECT_EQ(HistoryID(at(2026, 1, 2, 3, 0)), "20260102T030000.000000000Z");
  EXPECT_EQ(*HistoryIDTime(HistoryID(t)), t);
  const Time now = Time::now();
  // Round-tripping the current time checks that the ID keeps full nanosecond precision.
  EXPECT_EQ(*HistoryIDTime(HistoryID(now)), now);
  // The names sort by time.
  EXPECT_LT(HistoryID(at(2026, 9, 1)), HistoryID(at(2026, 10, 1)));
}

// Every operation taking an ID rejects the same names before building any path. These include
// relative escapes, a short name, an impossible time, an absolute path and a valid ID followed by
// more path.
TEST_F(HistoryTest, InvalidIDsNeverReachAPath) {
  // A file that a path built from a hostile ID would name.
  tree.file("data/victim.json", "{}");
  // x.json exists, so the ID "x" would name a real file, yet it is still refused and left
  // unchanged.
  tree.file("data/history/x.json", "{}");
  const char* ids[] = {"../victim", "../../data/victim", "x", "20261213T164660.123456789Z",
                       "/etc/passwd", "20261213T164623.123456789Z/../../victim"};
  for (const char* id : ids) {
    EXPECT_EQ(errorOf(history.Load(id)), "invalid history ID") << id;
    EXPECT_EQ(errorOf(history.Delete(id)), "invalid history ID") << id;
    EXPECT_EQ(errorOf(history.Rename(id, "new")), "invalid history ID") << id;
    Restored r = history.Restore(Context(), id, 1, "");
    EXPECT_EQ(errorOf(r.status), "invalid history ID") << id;
    // Restore reports the bad ID in status and never claims a rerun.
    EXPECT_FALSE(r.rerun);
  }
  EXPECT_TRUE(tree.exists("data/victim.json"));
  EXPECT_EQ(*tree.read("data/history/x.json"), "{}");
}

TEST_F(HistoryTest, SaveWritesTheSummaryBeforeTheRecords) {
  // Alpha appears twice at the same source, and the expected cars list has two entries, so
  // repeated sources are listed once, in first-seen order.
  const std::vector<Record> records = {recordOf("Alpha", "/cars/alpha.viv", "carp.txt", "rev-a", 4.5),
                                       recordOf("Beta", "/cars/beta/carp1.txt", "", "rev-a", 5.25),
                                       recordOf("Alpha", "/cars/alpha.viv", "carp.txt", "rev-a", 4.75)};
  // With the time given, the ID is known ahead: 16:00 with fraction 123456789 on 2026-12-13 gives
  // 20261213T160000.123456789Z.
  Saved saved = detail::saveAt(history, records, at(2026, 12, 13, 16, 123456789));
  ASSERT_EQ(errorOf(saved.status), "");
  EXPECT_EQ(saved.id, "20261213T160000.123456789Z");
  const std::string text = *tree.read(rel(saved.id));
  // The head keys precede the records so a summary read can stop early. carp is the entry name, or
  // the file's base name when there is no entry. source adds "::entry" only when an entry exists.
  EXPECT_TRUE(text.starts_with(
      "{\"schema\":1,\"timestamp\":\"2026-12-13T16:00:00.123456789Z\",\"build_revision\":\"rev-a\","
      "\"cars\":[{\"name\":\"Alpha\",\"carp\":\"carp.txt\",\"source\":\"/cars/alpha.viv::carp.txt\"},"
      "{\"name\":\"Beta\",\"carp\":\"carp1.txt\",\"source\":\"/cars/beta/carp1.txt\"}],"
      "\"run_count\":3,\"results\":[{\"schema\":1,"))
      << text;
  EXPECT_TRUE(text.ends_with("}]}\n"));
  // The single newline is the final one, so the document is written on one line.
  EXPECT_EQ(text.find('\n'), text.size() - 1);  // compact: one line

  // Per-user data: the folders are private, the file is not for others.
  EXPECT_EQ(tree.mode("data/history"), 0700u);
  EXPECT_EQ(tree.mode("data"), 0700u);
  // Masking with 0077 checks that group and others get no permission bits, whatever the owner's
  // are.
  EXPECT_EQ(tree.mode(rel(saved.id)) & 0077u, 0u);

  auto loaded = history.Load(saved.id);
  ASSERT_TRUE(loaded) << errorOf(loaded);
  EXPECT_EQ(loaded->BuildRevision, "rev-a");
  EXPECT_EQ(loaded->RunCount, 3);
  ASSERT_EQ(loaded->Results.size(), 3u);
  EXPECT_EQ(loaded->Results[1].Run.Value, 5.25);
  // The record's revision is filled from the head on load, as the next case confirms.
  EXPECT_EQ(loaded->Results[1].buildRevision, "rev-a");
  EXPECT_EQ(loaded->When, at(2026, 12, 13, 16, 123456789));

  // Two revisions: no shared one, and the key is left out.
  std::vector<Record> mixed = records;
  // With no revision shared by all three records, the key is omitted, and loaded records read back
  // with an empty revision.
  mixed[2].buildRevision = "rev-b";
  saved = detail::saveAt(history, mixed, at(2026, 12, 14));
  ASSERT_EQ(errorOf(saved.status), "");
  EXPECT_EQ(tree.read(rel(saved.id))->find("build_revision"), std::string::npos);
  EXPECT_EQ(history.Load(saved.id)->Results[0].buildRevision, "");

  // A row with neither car name nor path adds no car.
  saved = detail::saveAt(history, {recordOf("", "", "", "r"), recordOf("", "/x/carp.txt", "", "r")}, at(2026, 12, 15));
  ASSERT_EQ(errorOf(saved.status), "");
  EXPECT_EQ(history.Load(saved.id)->Cars, (std::vector<HistoryCar>{{"", "carp.txt", "/x/carp.txt"}}));

  // A default History has no folder, and Save refuses rather than writing anywhere.
  EXPECT_EQ(errorOf(History{}.Save(records).status), "no history directory");
}

TEST_F(HistoryTest, TwoSavesInOneNanosecondKeepTheFirst) {
  const Time t = at(2026, 12, 13, 16, 5);
  Saved first = detail::saveAt(history, {recordOf("Alpha", "/a.viv", "carp.txt", "r", 4.5)}, t);
  ASSERT_EQ(errorOf(first.status), "");
  // The same time gives the same ID. The second save must fail with ErrorKind::Exist and leave the
  // first file's value 4.5 in place.
  Saved second = detail::saveAt(history, {recordOf("Beta", "/b.viv", "carp.txt", "r", 9.5)}, t);
  ASSERT_FALSE(second.status);
  EXPECT_TRUE(second.status.error().is(ErrorKind::Exist)) << errorOf(second.status);
  EXPECT_EQ(second.id, first.id);  // the ID comes back with the error
  EXPECT_EQ(history.Load(first.id)->Results[0].Run.Value, 4.5);
  EXPECT_EQ(tree.names("data/history"), (std::vector<std::string>{first.id + ".json"}));  // no temporary left
}

TEST_F(HistoryTest, SaveLimitedKeepsTheNewest) {
  const Record r = recordOf("Alpha", "/a.viv", "carp.txt", "r");
  std::vector<std::string> old;
  // The three 2020 sessions are all older than the one SaveLimited stamps with the current time.
  for (int day = 1; day <= 3; ++day) old.push_back(detail::saveAt(history, {r}, at(2020, 1, day)).id);
  Saved saved = history.SaveLimited({r}, 2);
  ASSERT_EQ(errorOf(saved.status), "");
  // List is newest first. With limit 2, the new session and the 2020-01-03 session remain, and the
  // other two are removed.
  EXPECT_EQ(*history.List(), (std::vector<std::string>{saved.id, old[2]}));

  // A limit of 0 or below keeps everything.
  ASSERT_EQ(errorOf(history.SaveLimited({r}, 0).status), "");
  ASSERT_EQ(errorOf(history.Prune(-1)), "");
  EXPECT_EQ(history.List()->size(), 3u);
  ASSERT_EQ(errorOf(history.Prune(1)), "");
  EXPECT_EQ(history.List()->size(), 1u);
}

TEST_F(HistoryTest, ListTakesOnlySessionFiles) {
  const std::string a = "20260101T000000.000000000Z", b = "20261231T235959.999999999Z";
  tree.file(rel(a), "{}");
  tree.file(rel(b), "{}");
  tree.file("data/history/notes.json", "{}");
  // Each of the following names fails the ID rules, has the wrong extension or case, has no
  // extension, or is hidden.
  tree.file("data/history/20261213T164623.12345678Z.json", "{}");  // eight fraction digits
  tree.file("data/history/20261213T164660.123456789Z.json", "{}");  // second 60
  tree.file("data/history/20261213T164623.123456789Z.JSON", "{}");
  tree.file("data/history/20261213T164623.123456789Z", "{}");
  tree.file("data/history/.kelmor-123", "{}");
  tree.folder("data/history/20261213T164623.123456789Z.json");  // a folder named like a session
  // A symbolic link to a valid session, under a valid name, is also left out, like the folder
  // above.
  tree.link("data/history/20261213T164624.123456789Z.json", tree.path(rel(a)));
  // Only a and b qualify, and they come back newest first.
  EXPECT_EQ(*history.List(), (std::vector<std::string>{b, a}));

  // Pruning ignores the others as well.
  ASSERT_EQ(errorOf(history.Prune(1)), "");
  EXPECT_EQ(*history.List(), (std::vector<std::string>{b}));
  EXPECT_TRUE(tree.exists("data/history/notes.json"));

  // A missing folder and a default History both list as empty. A path that is a plain file is an
  // error instead.
  EXPECT_TRUE(History{tree.path("missing")}.List()->empty());
  EXPECT_TRUE(History{}.List()->empty());
  EXPECT_TRUE(History{}.Entries()->empty());
  tree.file("plain", "x");
  EXPECT_FALSE(History{tree.path("plain")}.List());  // not a folder
}

TEST_F(HistoryTest, LoadRules) {
  const std::string id = "20261213T164623.123456789Z";
  EXPECT_EQ(errorOf(history.Load("20261213T164660.123456789Z")), "invalid history ID");
  auto missing = history.Load(id);
  ASSERT_FALSE(missing);
  // A well-formed ID with no file reports NotExist, which differs from the format error above.
  EXPECT_TRUE(missing.error().is(ErrorKind::NotExist));

  // Schema is checked before the records. A missing key counts as 0, and only 1 is accepted.
  tree.file(rel(id), "{\"schema\":2,\"results\":[]}");
  EXPECT_EQ(errorOf(history.Load(id)), "unsupported history schema 2");
  tree.file(rel(id), "{\"results\":[]}");
  EXPECT_EQ(errorOf(history.Load(id)), "unsupported history schema 0");

  // Cars absent or null are computed; the run count always follows the
  // records; unknown keys and what follows the document are ignored.
  auto text = encodeJson(std::vector<Record>{recordOf("Alpha", "/a.viv", "carp.txt", ""),
                                             recordOf("Alpha", "/a.viv", "carp.txt", "")});
  // A missing cars key and an explicit null both make Load compute cars from the records. The
  // stated run_count of 7 gives way to the two records, and the head's build_revision fills each
  // record.
  for (const char* cars : {"", "\"cars\":null,"}) {
    tree.file(rel(id), std::string("{\"schema\":1,\"future\":[1,2],\"build_revision\":\"rev-x\",") + cars +
                           "\"run_count\":7,\"results\":" + *text + "} trailing");
    auto s = history.Load(id);
    ASSERT_TRUE(s) << errorOf(s);
    EXPECT_EQ(s->Cars, (std::vector<HistoryCar>{{"Alpha", "carp.txt", "/a.viv::carp.txt"}}));
    EXPECT_EQ(s->RunCount, 2);
    EXPECT_EQ(s->Results[1].buildRevision, "rev-x");
  }
  // A car list that is given is kept as it is.
  tree.file(rel(id), "{\"schema\":1,\"cars\":[],\"results\":" + *text + "}");
  EXPECT_TRUE(history.Load(id)->Cars.empty());

  // A record whose configuration names a format the program does not know
  // is refused, with the place of the name.
  std::string unknown = *text;
  const std::string_view known = R"("format":"txt")";
  // rfind changes only the last record's format, so the error path names results.1, the second
  // record.
  unknown.replace(unknown.rfind(known), known.size(), R"("format":"pdf")");
  tree.file(rel(id), "{\"schema\":1,\"results\":" + unknown + "}");
  EXPECT_EQ(errorOf(history.Load(id)), R"(json: "results.1.job.input.configuration.format": unknown format "pdf")");
}

// A session file is user data: a pipe, a device or a folder in its place is
// refused at once, by the listing's head reading and by a whole load.
TEST_F(HistoryTest, ASessionThatIsNoFileIsRefusedAtOnce) {
  const std::string id = "20261213T164623.123456789Z";
  for (testsupport::StandIn kind : testsupport::AllStandIns()) {
    // PutStandIn places the given non-regular kind at the session's path. For a pipe, a
    // FifoRelease is held, and fired() must stay false, so the refusal comes from the file type,
    // not from reading the pipe.
    const std::string path = testsupport::PutStandIn(tree.path(rel(id)), kind);
    std::optional<testsupport::FifoRelease> release;
    if (kind == testsupport::StandIn::Pipe) release.emplace(path);
    EXPECT_EQ(errorOf(history.Load(id)), "not a regular file: " + path) << testsupport::StandInName(kind);
    // detail::summary is the head-only read. It must refuse exactly as a full Load does.
    EXPECT_EQ(errorOf(detail::summary(history, id).status), "not a regular file: " + path);
    EXPECT_FALSE(release && release->fired()) << "the pipe was waited on";
  }
}

TEST_F(HistoryTest, DeleteRemovesOnlyTheSession) {
  Saved saved = detail::saveAt(history, {recordOf("A", "/a", "", "r")}, at(2026, 1, 1));
  ASSERT_EQ(errorOf(history.Delete(saved.id)), "");
  EXPECT_FALSE(tree.exists(rel(saved.id)));
  // A second Delete of the same ID fails with NotExist.
  Status again = history.Delete(saved.id);
  ASSERT_FALSE(again);
  EXPECT_TRUE(again.error().is(ErrorKind::NotExist));
}

// The inode tells whether a call rewrote the file or left the same one in place.
ino_t inode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

TEST_F(HistoryTest, RenameRules) {
  Saved saved = detail::saveAt(history, {recordOf("Alpha", "/a.viv", "carp.txt", "rev-a")}, at(2026, 6, 1, 8, 7));
  ASSERT_EQ(errorOf(saved.status), "");
  const std::string file = tree.path(rel(saved.id));

  // Leading and trailing whitespace, including tab, newline and U+3000, is trimmed. Time, records
  // and revision stay as saved.
  ASSERT_EQ(errorOf(history.Rename(saved.id, " \t Morning runs\u3000\n")), "");
  auto s = history.Load(saved.id);
  EXPECT_EQ(s->Name, "Morning runs");
  EXPECT_EQ(s->When, at(2026, 6, 1, 8, 7));
  EXPECT_EQ(s->Results.size(), 1u);
  EXPECT_EQ(s->BuildRevision, "rev-a");
  EXPECT_EQ(*history.List(), (std::vector<std::string>{saved.id}));

  // The same name again writes nothing.
  const ino_t before = inode(file);
  const std::string bytes = *tree.read(rel(saved.id));
  ASSERT_EQ(errorOf(history.Rename(saved.id, "Morning runs ")), "");
  // The same inode and bytes show that a name equal after trimming causes no write.
  EXPECT_EQ(inode(file), before);
  EXPECT_EQ(*tree.read(rel(saved.id)), bytes);

  const std::string refused = "enter a name of up to 120 characters on one line";
  const std::string e120(120 * 2, 'x');
  std::string accents;
  for (int i = 0; i < 120; ++i) accents += "\xC3\xA9";  // é, two bytes each: counted as characters
  // The limit counts code points, not bytes: 120 one-byte or 120 two-byte characters pass, and one
  // more fails. Control characters fail too, among them tab, DEL and U+0085.
  const std::pair<std::string, std::string> cases[] = {
      {"two\nlines", refused},
      {"tab\tinside", refused},
      {std::string(121, 'x'), refused},
      {accents + "\xC3\xA9", refused},
      {"next\xC2\x85line", refused},  // U+0085
      {"del\x7F", refused},
      {std::string(120, 'x'), ""},
      {accents, ""},
  };
  for (const auto& [name, error] : cases) EXPECT_EQ(errorOf(history.Rename(saved.id, name)), error) << name;
  // Refused names change nothing, so the last accepted name, the accented one, is stored.
  EXPECT_EQ(history.Load(saved.id)->Name, accents);

  // An empty name removes the key.
  ASSERT_EQ(errorOf(history.Rename(saved.id, "   ")), "");
  EXPECT_EQ(tree.read(rel(saved.id))->find("\"name\":\"\xC3"), std::string::npos);
  EXPECT_TRUE(tree.read(rel(saved.id))->starts_with("{\"schema\":1,\"timestamp\""));
  EXPECT_EQ(history.Load(saved.id)->Name, "");
}

TEST_F(HistoryTest, EntriesListDamagedSessionsToo) {
  const Record r = recordOf("Alpha", "/a.viv", "carp.txt", "rev-a");
  Saved good = detail::saveAt(history, {r, r}, at(2026, 3, 1, 9));
  ASSERT_EQ(errorOf(history.Rename(good.id, "Good")), "");

  // Damaged records behind an intact head: listed cleanly, never read.
  Saved damaged = detail::saveAt(history, {r, r, r}, at(2026, 3, 2, 9));
  std::string text = *tree.read(rel(damaged.id));
  // 10 is the length of "results": with its quotes and colon, so the cut lands right after the key
  // and leaves one broken record.
  text = text.substr(0, text.find("\"results\":") + 10) + "[{\"schema\":1,\x01 broken";
  tree.file(rel(damaged.id), text);

  const std::string array = "20260303T090000.000000000Z";
  tree.file(rel(array), "[1,2,3]\n");
  const std::string cut = "20260304T090000.000000000Z";
  // The file ends inside the cars list, but name and timestamp come before it. Its When is
  // therefore 10:00 from the timestamp, not 09:00 from the ID.
  tree.file(rel(cut), "{\"schema\":1,\"name\":\"Cut\",\"timestamp\":\"2026-03-04T10:00:00Z\",\"cars\":[{\"name\":");
  const std::string badTime = "20260305T090000.000000000Z";
  // An unparseable timestamp becomes an Issue quoting the value, and When falls back to the ID's
  // time.
  tree.file(rel(badTime), "{\"schema\":1,\"name\":\"Odd\",\"timestamp\":\"yesterday\",\"cars\":[]}");
  // Records first: the whole file decides.
  const std::string recordsFirst = "20260306T090000.000000000Z";
  // With results before the head keys, a head-only read cannot stop early. The whole file is
  // parsed and yields a clean entry.
  tree.file(rel(recordsFirst), "{\"results\":" + *encodeJson(std::vector<Record>{r}) +
                                   ",\"schema\":1,\"name\":\"Late\"}");
  const std::string future = "20260307T090000.000000000Z";
  tree.file(rel(future), "{\"schema\":2,\"name\":\"Next\",\"cars\":[],\"results\":[]}");

  // Entries is newest first, seven in all. Every session file is listed even when it cannot be
  // loaded, with the problem in Issue.
  auto entries = history.Entries();
  ASSERT_TRUE(entries) << errorOf(entries);
  ASSERT_EQ(entries->size(), 7u);
  const auto& e = *entries;
  EXPECT_EQ(e[0].ID, future);
  EXPECT_EQ(e[0].Issue, "unsupported history schema 2");
  EXPECT_EQ(e[0].When, *HistoryIDTime(future));

  EXPECT_EQ(e[1].ID, recordsFirst);
  EXPECT_EQ(e[1].Issue, "");
  EXPECT_EQ(e[1].Name, "Late");
  EXPECT_EQ(e[1].RunCount, 1);
  EXPECT_EQ(e[1].Cars.size(), 1u);
  EXPECT_EQ(e[1].When, *HistoryIDTime(recordsFirst));

  EXPECT_EQ(e[2].ID, badTime);
  EXPECT_NE(e[2].Issue.find("yesterday"), std::string::npos) << e[2].Issue;
  EXPECT_EQ(e[2].Name, "Odd");  // what was read before the problem stays
  EXPECT_EQ(e[2].When, *HistoryIDTime(badTime));

  EXPECT_EQ(e[3].ID, cut);
  EXPECT_NE(e[3].Issue, "");
  EXPECT_EQ(e[3].Name, "Cut");
  EXPECT_EQ(e[3].When, at(2026, 3, 4, 10));

  EXPECT_EQ(e[4].ID, array);
  // A document that is not an object gets this fixed message, and When comes from the ID.
  EXPECT_EQ(e[4].Issue, "invalid history snapshot");
  EXPECT_EQ(e[4].When, at(2026, 3, 3, 9));

  EXPECT_EQ(e[5].ID, damaged.id);
  EXPECT_EQ(e[5].Issue, "");
  // RunCount and Cars come from the head, so the broken records are never parsed for the entry.
  EXPECT_EQ(e[5].RunCount, 3);
  EXPECT_EQ(e[5].Cars, (std::vector<HistoryCar>{{"Alpha", "carp.txt", "/a.viv::carp.txt"}}));
  EXPECT_EQ(e[5].When, at(2026, 3, 2, 9));
  EXPECT_FALSE(history.Load(damaged.id));  // the records themselves are damaged

  EXPECT_EQ(e[6].ID, good.id);
  EXPECT_EQ(e[6].Issue, "");
  EXPECT_EQ(e[6].Name, "Good");
  EXPECT_EQ(e[6].RunCount, 2);
}

// Counts the runs made through simulator(); each answers 3 s.
class CountingRuns {
 public:
  int calls() const { return calls_.load(); }
  Simulator simulator() {
    return [this](const Context& ctx, const vehicle::Document&, const carp::Document*,
                  const simulation::ResolvedConditions&, const simulation::TrackCourse*) {
      ++calls_;
      simulation::RunResult out;
      out.run.Status = simulation::StatusOK;
      out.run.Value = 3;
      out.run.Unit = simulation::UnitSeconds;
      // Status carries ctx.err(), so under a cancelled context each call still counts but reports
      // the cancellation.
      out.status = ctx.err();
      return out;
    };
  }

 private:
  std::atomic<int> calls_{0};
};

struct HistoryRestoreTest : HistoryTest {
  // Three jobs on a loose CARP car, run once by an older build.
  std::vector<Record> stored(const std::string& revision) {
    const std::string path = tree.file("cars/alpha/carp.txt", testsupport::CarpCar().text());
    auto rows = library::Inspect(path);
    EXPECT_TRUE(rows && !rows->empty());
    // The prepared input must have no Issue, so a rerun can use it.
    const Input input = Prepare(rows->front(), {});
    EXPECT_EQ(input.Issue, "");
    std::vector<Record> records;
    // The three tests are 0-100, 0-160 and 0-200, each stored at 9 s, so a rerun shows up as
    // CountingRuns' 3 s.
    for (double to : {100, 160, 200}) {
      Record r;
      r.Job.Input = input;
      r.Job.Test = {"0-" + std::to_string(int(to)), 0, to, 0, 0, false, false};
      r.When = at(2026, 1, 1);
      r.Run.Status = "ok";
      r.Run.Value = 9;
      r.Run.Unit = "s";
      r.buildRevision = revision;
      records.push_back(r);
    }
    return records;
  }
};

TEST_F(HistoryRestoreTest, SameBuildRunsNothing) {
  const std::string revision = appinfo::BuildRevision();
  ASSERT_NE(revision, "");
  Saved saved = history.Save(stored(revision));
  ASSERT_EQ(errorOf(saved.status), "");
  ASSERT_EQ(errorOf(history.Rename(saved.id, "Kept")), "");
  // before is loaded after the rename, so the encodeJson comparison also covers the name.
  const Session before = *history.Load(saved.id);

  CountingRuns runs;
  // Every record carries this build's revision, so the stored session comes back and the simulator
  // is called zero times.
  Restored r = history.Restore(Context(), saved.id, 4, "", runs.simulator());
  EXPECT_EQ(errorOf(r.status), "");
  EXPECT_FALSE(r.rerun);
  EXPECT_EQ(runs.calls(), 0);
  EXPECT_EQ(r.session.Name, "Kept");
  ASSERT_EQ(r.session.Results.size(), 3u);
  EXPECT_EQ(r.session.Results[2].Run.Value, 9);
  EXPECT_EQ(r.session.BuildRevision, revision);
  EXPECT_EQ(*encodeJson(r.session), *encodeJson(before));

  // A cancelled caller still gets the session, with the cancellation.
  Context cancelled;
  cancelled.cancel();
  // With nothing to run, a cancelled caller still gets the full stored session.
  r = history.Restore(cancelled, saved.id, 4, "", runs.simulator());
  EXPECT_EQ(errorOf(r.status), "context canceled");
  EXPECT_FALSE(r.rerun);
  EXPECT_EQ(r.session.Results.size(), 3u);
  EXPECT_EQ(runs.calls(), 0);
}

TEST_F(HistoryRestoreTest, AnotherBuildRunsEveryJobAgain) {
  const std::string revision = appinfo::BuildRevision();
  ASSERT_NE(revision, "");
  Saved saved = history.Save(stored("exe-older-build"));
  ASSERT_EQ(errorOf(saved.status), "");
  const Session before = *history.Load(saved.id);

  CountingRuns runs;
  // All three jobs run again. Results keep the job order and take the value 3 and this build's
  // revision, while When, Cars and RunCount come from the stored session.
  Restored r = history.Restore(Context(), saved.id, 2, "", runs.simulator());
  EXPECT_EQ(errorOf(r.status), "");
  EXPECT_TRUE(r.rerun);
  EXPECT_EQ(runs.calls(), 3);
  EXPECT_EQ(r.session.BuildRevision, revision);
  ASSERT_EQ(r.session.Results.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r.session.Results[i].Job.Test, before.Results[i].Job.Test) << i;  // job order kept
    EXPECT_EQ(r.session.Results[i].Run.Value, 3) << i;
    EXPECT_EQ(r.session.Results[i].buildRevision, revision) << i;
  }
  EXPECT_EQ(r.session.When, before.When);
  EXPECT_EQ(r.session.Cars, before.Cars);
  EXPECT_EQ(r.session.RunCount, 3);
  // Not written back: the stored session is as it was.
  EXPECT_EQ(history.Load(saved.id)->BuildRevision, "exe-older-build");

  // A record of another model is stale even under this build's revision.
  std::vector<Record> other = stored(revision);
  // The revision matches, but one record's Model differs from ModelIdentifier. That alone reruns
  // the whole session: calls go from 3 to 6, and the record takes ModelIdentifier.
  other[1].Model = "another model";
  Saved stale = detail::saveAt(history, other, at(2026, 2, 1));
  r = history.Restore(Context(), stale.id, 2, "", runs.simulator());
  EXPECT_TRUE(r.rerun);
  EXPECT_EQ(runs.calls(), 6);
  EXPECT_EQ(r.session.Results[1].Model, ModelIdentifier);

  // Cancelled before the batch ends: nothing comes back.
  Context cancelled;
  cancelled.cancel();
  // Unlike the same-build case, a cancelled rerun returns an empty session and reports no rerun.
  r = history.Restore(cancelled, saved.id, 2, "", runs.simulator());
  EXPECT_EQ(errorOf(r.status), "context canceled");
  EXPECT_FALSE(r.rerun);
  EXPECT_TRUE(r.session.Results.empty());
}

TEST_F(HistoryRestoreTest, EmptySessionsAndMissingFiles) {
  // A session with no records is still written; restoring it finds nothing stale, so there is no
  // rerun and RunCount is 0.
  Saved empty = history.Save({});
  ASSERT_EQ(errorOf(empty.status), "");
  Restored r = history.Restore(Context(), empty.id, 1, "");
  EXPECT_EQ(errorOf(r.status), "");
  EXPECT_FALSE(r.rerun);
  EXPECT_EQ(r.session.RunCount, 0);

  // A valid ID with no file gives NotExist and no rerun.
  r = history.Restore(Context(), "20200101T000000.000000000Z", 1, "");
  ASSERT_FALSE(r.status);
  EXPECT_TRUE(r.status.error().is(ErrorKind::NotExist));
  EXPECT_FALSE(r.rerun);
}

}  // namespace
}  // namespace kelmor::benchmark
