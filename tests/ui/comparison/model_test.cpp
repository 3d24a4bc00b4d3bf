/*
 * Tests the comparison model. importedComparison builds a model from a previous model, records, a
 * preset, an optional saved set-up and the editor. comparisonRows, comparisonDrivers and
 * comparisonLines then derive the listed rows, each row's drivers and the line listing from that
 * model and the editor. Other tests cover the baseline row, record order, neighbours and swaps,
 * moving lines, choosing chart runs, line colours and the stored set-up. Several tests feed one
 * function's result into another, for example comparisonRecordIndexes into
 * comparisonChartRunIndexes, and that is the order of calls these functions need.
 */
#include "ui/comparison/model.h"

#include "ui/comparison/fixtures.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using namespace comparisontest;

// Two tests, grade 3 and 5 workers, chosen so the tests can tell values taken from the preset from
// values taken from records or a saved set-up.
workspace::Preset presetOf() {
  workspace::Preset p;
  p.Tests = {test("p1"), test("p2")};
  p.Conditions.GradePercent = 3;
  p.Workers = 5;
  return p;
}

// The row is the configuration open in the editor; unsaved marks it as a draft, which changes its
// displayed car name.
comparisonEditor editorOn(const library::Row& row, bool unsaved = false) {
  comparisonEditor e;
  e.row = row;
  e.unsaved = unsaved;
  return e;
}

// Each line becomes "id:mode:card", for example "a:auto:0".
std::vector<std::string> lineIDs(const std::vector<comparisonLine>& lines) {
  std::vector<std::string> out;
  for (const comparisonLine& l : lines) out.push_back(l.row.ID + ":" + l.driver.Mode + ":" + std::to_string(l.card));
  return out;
}

TEST(ComparisonImport, WithoutRecordsOrSetupTakesThePreset) {
  const comparisonEditor editor = editorOn(rowOf("ed"));
  // With no records and no saved set-up, the tests, conditions and workers come from the preset,
  // the strategy is 0, and the manual and AI drivers take their defaults.
  const comparisonModel m = importedComparison({}, {}, presetOf(), std::nullopt, editor);
  EXPECT_TRUE(m.active);
  EXPECT_TRUE(m.useEditor);
  EXPECT_EQ(m.tests, presetOf().Tests);
  EXPECT_EQ(m.conditions, presetOf().Conditions);
  EXPECT_EQ(m.workers, 5);
  EXPECT_EQ(m.strategy, 0);
  EXPECT_EQ(m.manual, manual());
  EXPECT_EQ(m.ai, ai(2));
  EXPECT_TRUE(m.editorStamp.empty());
  EXPECT_EQ(idsOf(comparisonRows(m, editor)), std::vector<std::string>{"ed"});
  // Strategy 0 with no explicit list gives the editor row only the automatic driver.
  EXPECT_EQ(comparisonDrivers(m, editor, "ed"), std::vector<simulation::Strategy>{automatic()});
}

TEST(ComparisonImport, SavedSetupWithoutRecords) {
  workspace::ComparisonSetup saved;
  saved.Tests = {test("s1")};
  // Zero workers must be kept from the saved set-up rather than replaced by the preset's 5.
  saved.Workers = 0;
  saved.Transmission = 2;
  saved.Manual = driver("redline");
  saved.AI = ai(3, 4, 5);
  saved.AIPairs = {ai(1)};
  saved.Conditions.Material = 7;
  const comparisonModel m = importedComparison({}, {}, presetOf(), saved, {});
  EXPECT_EQ(m.tests, saved.Tests);
  EXPECT_EQ(m.workers, 0);
  EXPECT_EQ(m.strategy, 2);
  EXPECT_EQ(m.manual, driver("redline"));
  EXPECT_EQ(m.ai, ai(3, 4, 5));
  EXPECT_EQ(m.aiPairs, saved.AIPairs);
  EXPECT_EQ(m.conditions.Material, 7);
  // With records the saved set-up is not read.
  const comparisonModel withRecords = importedComparison({}, {record(rowOf("a"), automatic())}, presetOf(), saved, {});
  EXPECT_EQ(withRecords.workers, 5);
  EXPECT_EQ(withRecords.strategy, 0);
}

TEST(ComparisonImport, DriverClassesDecideTheTransmission) {
  const library::Row a = rowOf("a"), b = rowOf("b");
  simulation::Strategy preset = driver("manual-preset");
  preset.ShiftRPM = simulation::ShiftSchedule("6500 7000");
  struct Case {
    std::vector<benchmark::Record> records;
    std::int64_t strategy;
    std::vector<simulation::Strategy> driversOfA;
  } cases[] = {
      {{record(a, preset)}, 1, {manual()}},
      {{record(a, preset), record(b, automatic())}, 2, {manual()}},
      {{record(a, driver("fixed"))}, 0, {driver("fixed")}},
      {{record(a, ai()), record(a, driver(""))}, 0, {ai(), driver("")}},
      {{record(a, driver("force")), record(a, driver("redline"))}, 1, {driver("force")}},
  };
  // In the table, manual-class drivers alone give strategy 1, and manual plus automatic across
  // rows gives 2. Fixed, AI or empty modes give 0. A second manual-class record on the same row
  // adds no second driver.
  for (const Case& c : cases) {
    const comparisonModel m = importedComparison({}, c.records, presetOf(), std::nullopt, {});
    EXPECT_EQ(m.strategy, c.strategy);
    EXPECT_EQ(m.drivers.at("a"), c.driversOfA);
  }
}

TEST(ComparisonImport, AIOnlyGivesTheEditorNoPlayerLine) {
  const library::Row a = rowOf("a");
  const comparisonEditor editor = editorOn(rowOf("ed"));
  // A single AI record makes this an AI-only comparison, so the editor row is given an explicit
  // empty driver list and contributes no lines.
  const comparisonModel m = importedComparison({}, {record(a, ai())}, presetOf(), std::nullopt, editor);
  ASSERT_TRUE(m.drivers.contains("ed"));
  EXPECT_TRUE(m.drivers.at("ed").empty());
  EXPECT_EQ(lineIDs(comparisonLines(m, editor)), std::vector<std::string>{"a:ai:0"});
  // An editor configuration among the records keeps its own drivers.
  const comparisonModel own =
      importedComparison({}, {record(rowOf("ed"), ai())}, presetOf(), std::nullopt, editor);
  EXPECT_EQ(own.drivers.at("ed"), std::vector<simulation::Strategy>{ai()});
  // "fixed" marks nothing, so it is not an AI-only comparison either.
  const comparisonModel fixed = importedComparison({}, {record(a, driver("fixed"))}, presetOf(), std::nullopt, editor);
  // The editor row gets no entry at all here, so it falls back to the default drivers.
  EXPECT_FALSE(fixed.drivers.contains("ed"));
}

TEST(ComparisonImport, LinesCardsAndTestsAreCollectedOnce) {
  const library::Row a = rowOf("a");
  // Five records on one row: only the card-0 records with automatic drivers feed the main card,
  // and the other cards become extra cards.
  const comparisonModel m = importedComparison(
      {},
      {record(a, automatic(), 0, test("t1")), record(a, automatic(), 0, test("t2")), record(a, automatic(), 3),
       record(a, automatic(), 1), record(a, driver("redline"), 3, test("t1"))},
      presetOf(), std::nullopt, {});
  EXPECT_EQ(idsOf(m.rows), std::vector<std::string>{"a"});
  EXPECT_EQ(m.drivers.at("a"), std::vector<simulation::Strategy>{automatic()});
  // Extra cards keep record order: card 3 automatic, card 1 automatic, then card 3 redline as its
  // own entry.
  ASSERT_EQ(m.extraCards.size(), 3u);
  EXPECT_EQ(m.extraCards[0].card, 3);
  EXPECT_EQ(m.extraCards[1].card, 1);
  EXPECT_EQ(m.extraCards[2].driver, driver("redline"));
  // nextCard is expected to equal 3, the highest card among the records.
  EXPECT_EQ(m.nextCard, 3);
  // Tests are listed once in order of first appearance; the card-3 record without a named scenario
  // adds "0-100" last.
  EXPECT_EQ(m.tests, (std::vector<simulation::Scenario>{test("t1"), test("t2"), test("0-100")}));
}

TEST(ComparisonImport, ExtraCardsAloneGiveAnEmptyMainCard) {
  const library::Row a = rowOf("a");
  // The only record is on card 2, so the main card of "a" gets an empty driver list.
  const comparisonModel m = importedComparison({}, {record(a, automatic(), 2)}, presetOf(), std::nullopt, {});
  EXPECT_TRUE(m.drivers.at("a").empty());
  EXPECT_EQ(lineIDs(comparisonLines(m, {})), std::vector<std::string>{"a:auto:2"});
}

TEST(ComparisonImport, ConditionsFromTheFirstFlatRecordWithCarSizesCleared) {
  const library::Row a = rowOf("a");
  benchmark::Record hill = record(a, automatic(), 0, test("h", true));
  hill.Job.Input.Conditions.GradePercent = 8;
  hill.Job.Input.Conditions.HalfSize = {1, 2, 3};
  hill.Job.Input.Conditions.ModelSerial = 44;
  benchmark::Record flat = record(a, automatic(), 0, test("f"));
  flat.Job.Input.Conditions.Material = 9;
  flat.Job.Input.Conditions.HalfSize = {1, 2, 3};
  flat.Job.Input.Conditions.ModelSerial = 44;

  // The hill record comes first but is skipped, so conditions come from the flat record: material
  // 9 and its default grade of 0, not 8.
  const comparisonModel m = importedComparison({}, {hill, flat}, presetOf(), std::nullopt, {});
  EXPECT_EQ(m.conditions.Material, 9);
  EXPECT_EQ(m.conditions.GradePercent, 0);
  // If every record is on a hill, the first one's grade 8 is used.
  const comparisonModel allHill = importedComparison({}, {hill}, presetOf(), std::nullopt, {});
  EXPECT_EQ(allHill.conditions.GradePercent, 8);
  // Whichever record is used, car-specific sizes and the model serial are zeroed.
  for (const comparisonModel* c : {&m, &allHill}) {
    EXPECT_EQ(c->conditions.HalfSize, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(c->conditions.ModelSerial, 0u);
  }
}

TEST(ComparisonImport, KeepsTheAIDriverAndPairsOnly) {
  comparisonModel previous;
  previous.ai = ai(3, 9, 1);
  previous.aiPairs = {ai(0, 1)};
  previous.rows = {rowOf("old")};
  previous.primaryCARP = "old";
  previous.lineOrder = {comparisonLine{rowOf("old"), automatic(), 0}.key()};
  // Only the AI driver and the AI pairs pass from the previous model; rows, the main configuration
  // and the user line order start empty.
  comparisonModel m = importedComparison(previous, {}, presetOf(), std::nullopt, {});
  EXPECT_EQ(m.ai, ai(3, 9, 1));
  EXPECT_EQ(m.aiPairs, previous.aiPairs);
  EXPECT_TRUE(m.rows.empty());
  EXPECT_TRUE(m.primaryCARP.empty());
  EXPECT_TRUE(m.lineOrder.empty());
  // A previous AI driver whose mode is not "ai" is not kept, and the default ai(2) is used
  // instead.
  previous.ai = driver("ai-manual");
  EXPECT_EQ(importedComparison(previous, {}, presetOf(), std::nullopt, {}).ai, ai(2));
}

TEST(ComparisonRows, EditorGroupFirstThenRowsCardsAndTheMainConfiguration) {
  comparisonEditor editor = editorOn(rowOf("ed", "Mine"), true);
  editor.variants = {rowOf("ed#saved"), rowOf("ed#snapshot1")};
  comparisonModel m;
  m.rows = {rowOf("a"), rowOf("ed#saved"), rowOf("ed"), rowOf("b"), rowOf("c")};
  m.extraCards = {{rowOf("d"), automatic(), 1}, {rowOf("a"), automatic(), 2}, {rowOf("d"), manual(), 3}};
  // The editor row leads, followed by every variant the editor lists (even one not among the
  // rows). The other rows follow in their own order, skipping those already placed. Rows seen only
  // on extra cards come last, each once.
  const std::vector<library::Row> rows = comparisonRows(m, editor);
  EXPECT_EQ(idsOf(rows), (std::vector<std::string>{"ed", "ed#saved", "ed#snapshot1", "a", "b", "c", "d"}));
  // An unsaved editor row shows a draft prefix before its car name; a saved one keeps its name as
  // it is.
  EXPECT_EQ(rows[0].Car, "Draft CARP* · Mine");
  EXPECT_EQ(comparisonRows(m, editorOn(rowOf("ed", "Mine")))[0].Car, "Mine");
  // Without the variant the twin is not listed at all.
  editor.variants.clear();
  // With no variants listed, "ed#saved" is dropped even though it is among the rows.
  EXPECT_EQ(idsOf(comparisonRows(m, editor)), (std::vector<std::string>{"ed", "a", "b", "c", "d"}));

  m.primaryCARP = "b";
  // Without an editor, "ed" and "ed#saved" are plain rows; the main configuration "b" moves to the
  // front.
  EXPECT_EQ(idsOf(comparisonRows(m, {})), (std::vector<std::string>{"b", "a", "ed#saved", "ed", "c", "d"}));
  // A main configuration that is not among the rows is ignored.
  m.primaryCARP = "zz";
  EXPECT_EQ(idsOf(comparisonRows(m, {}))[0], "a");
}

TEST(ComparisonRows, Baseline) {
  comparisonModel m;
  m.rows = {rowOf("a"), rowOf("b"), rowOf("c")};
  const comparisonEditor editor = editorOn(rowOf("ed"));
  // The baseline is the editor row when there is no main configuration, and an empty row when
  // there is neither.
  EXPECT_EQ(comparisonBaseline(m, editor).ID, "ed");
  EXPECT_EQ(comparisonBaseline(m, {}).ID, "");
  m.primaryCARP = "c";
  EXPECT_EQ(comparisonBaseline(m, editor).ID, "c");
  // The main configuration stands before the editor group.
  EXPECT_EQ(idsOf(comparisonRows(m, editor)), (std::vector<std::string>{"c", "ed", "a", "b"}));
  // Once "c" has an explicit empty driver list, it no longer serves as baseline and the editor row
  // does.
  m.drivers["c"] = {};
  EXPECT_EQ(comparisonBaseline(m, editor).ID, "ed");
}

TEST(ComparisonRows, RecordOrder) {
  const std::vector<library::Row> rows{rowOf("b"), rowOf("a"), rowOf("b")};
  std::vector<benchmark::Record> records{record(rowOf("a"), automatic()), record(rowOf("b"), automatic()),
                                         record(rowOf("a"), manual()), record(rowOf("c"), automatic())};
  const std::vector<benchmark::Record> before = records;
  // Records are ordered by the last place of their row in rows and stay in input order within a
  // row; rows not listed go last. The input vector must be left unchanged.
  const std::vector<benchmark::Record> ordered = orderComparisonRecords(rows, records);
  // "b" stands twice and keeps its last number (3): b after a.
  ASSERT_EQ(ordered.size(), 4u);
  EXPECT_EQ(ordered[0].Job.Strategy, automatic());
  EXPECT_EQ(ordered[0].Job.Input.Row.ID, "a");
  EXPECT_EQ(ordered[1].Job.Strategy, manual());
  EXPECT_EQ(ordered[2].Job.Input.Row.ID, "b");
  EXPECT_EQ(ordered[3].Job.Input.Row.ID, "c");
  const std::vector<benchmark::Record> plain =
      orderComparisonRecords({rowOf("b"), rowOf("a")}, records);
  std::vector<std::string> ids;
  for (const auto& r : plain) ids.push_back(r.Job.Input.Row.ID);
  EXPECT_EQ(ids, (std::vector<std::string>{"b", "a", "a", "c"}));
  EXPECT_EQ(plain[1].Job.Strategy, automatic());
  EXPECT_EQ(plain[2].Job.Strategy, manual());
  EXPECT_EQ(records.size(), before.size());
  EXPECT_EQ(records[0].Job.Input.Row.ID, "a");
}

TEST(ComparisonRows, Neighbours) {
  comparisonEditor editor = editorOn(rowOf("ed"));
  editor.variants = {rowOf("ed#saved")};
  comparisonModel m;
  m.rows = {rowOf("a"), rowOf("b"), rowOf("c")};
  struct Case {
    std::string primary;
    std::string id;
    std::int64_t step;
    std::string want;
  } cases[] = {
      {"", "a", -1, ""},  {"", "a", 1, "b"},  {"", "b", -1, "a"},  {"", "c", 1, ""},  {"", "c", -2, "a"},
      {"", "ed", 1, ""},  {"", "ed#saved", 1, ""},  {"", "ed#snapshot4", -1, ""},  {"", "zz", 1, ""},
      // The main configuration stands before the editor's: it cannot pass them.
      {"b", "b", 1, ""},  {"b", "a", -1, ""},  {"b", "a", 1, "c"},
  };
  // Steps count places in the row order and may be larger than one; leaving the range, the
  // editor's rows and variants, and unknown IDs all give "".
  for (const Case& c : cases) {
    m.primaryCARP = c.primary;
    EXPECT_EQ(comparisonNeighbor(m, editor, c.id, c.step), c.want) << c.primary << " " << c.id << " " << c.step;
  }
}

TEST(ComparisonRows, SwapNeedsBothRows) {
  comparisonModel m;
  m.rows = {rowOf("a"), rowOf("b"), rowOf("a"), rowOf("c")};
  // Of the two "a" entries, the later one trades places with "c": a, b, a, c becomes a, b, c, a.
  ASSERT_TRUE(swapComparisonRows(m.rows, "a", "c"));
  EXPECT_EQ(idsOf(m.rows), (std::vector<std::string>{"a", "b", "c", "a"}));
  // "d" is listed (its extra card) but is not among the rows.
  m.rows = {rowOf("x")};
  m.extraCards = {{rowOf("d"), automatic(), 1}};
  EXPECT_EQ(comparisonNeighbor(m, {}, "x", 1), "d");
  // "d" can be reached as a neighbour, yet swapping fails with a message and leaves the rows
  // untouched.
  Status s = swapComparisonRows(m.rows, "x", "d");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "a vehicle is no longer in the comparison");
  EXPECT_EQ(idsOf(m.rows), std::vector<std::string>{"x"});
}

TEST(ComparisonDrivers, DefaultsExplicitListsAndTheSavedTwin) {
  comparisonModel m;
  const comparisonEditor editor = editorOn(rowOf("ed"));
  struct Case {
    std::int64_t mode;
    std::vector<simulation::Strategy> want;
  } cases[] = {{0, {automatic()}}, {1, {manual()}}, {2, {automatic(), manual()}}};
  // With no explicit list, strategy 0 gives automatic, 1 gives manual, and 2 gives both in that
  // order.
  for (const Case& c : cases) {
    m.strategy = c.mode;
    EXPECT_EQ(comparisonDrivers(m, editor, "x"), c.want);
  }
  m.drivers["ed"] = {ai()};
  m.drivers["x"] = {};
  // With an editor, "ed#saved" borrows the editor row's list as its saved twin.
  EXPECT_EQ(comparisonDrivers(m, editor, "ed#saved"), std::vector<simulation::Strategy>{ai()});
  EXPECT_EQ(comparisonDrivers(m, {}, "ed#saved").size(), 2u);  // no editor: looked up as it is
  EXPECT_TRUE(comparisonDrivers(m, editor, "x").empty());
  // An explicit entry for the twin itself takes precedence over the editor row's list.
  m.drivers["ed#saved"] = {driver("fixed")};
  EXPECT_EQ(comparisonDrivers(m, editor, "ed#saved"), std::vector<simulation::Strategy>{driver("fixed")});

  // An empty list gives no main-card lines though the row is compared.
  m.rows = {rowOf("x"), rowOf("y")};
  m.strategy = 0;
  // "x" has an empty list, so only "y" gets its default automatic line.
  EXPECT_EQ(lineIDs(comparisonLines(m, {})), std::vector<std::string>{"y:auto:0"});
}

TEST(ComparisonLines, MainPairIsPinnedFirst) {
  comparisonModel m;
  m.strategy = 2;
  m.rows = {rowOf("a"), rowOf("b")};
  m.drivers["a"] = {ai(), manual(), automatic()};
  m.extraCards = {{rowOf("a"), automatic(), 1}};
  // With strategy 2, the main pair is a's automatic and manual lines. They are pulled ahead of a's
  // AI line and pinned as the first two lines, followed by b's defaults and then the extra card.
  const comparisonListing l = comparisonListingOf(m, {});
  EXPECT_TRUE(l.mainPair);
  EXPECT_EQ(l.pinned, 2u);
  EXPECT_EQ(lineIDs(l.lines), (std::vector<std::string>{"a:auto:0", "a:manual-optimized:0", "a:ai:0", "b:auto:0",
                                                          "b:manual-optimized:0", "a:auto:1"}));
  // A user order never moves the pair.
  m.lineOrder = {comparisonLine{rowOf("b"), manual(), 0}.key(), comparisonLine{rowOf("a"), automatic(), 0}.key()};
  // The user order places b's manual line right after the pair; a's automatic line stays pinned
  // although it is listed, and the unlisted lines keep their default order.
  EXPECT_EQ(lineIDs(comparisonLines(m, {})), (std::vector<std::string>{"a:auto:0", "a:manual-optimized:0",
                                                                       "b:manual-optimized:0", "a:ai:0", "b:auto:0",
                                                                       "a:auto:1"}));
}

TEST(ComparisonLines, WithoutAPairTheMainOrEditorLinePins) {
  comparisonModel m;
  m.strategy = 2;
  m.rows = {rowOf("a"), rowOf("b")};
  m.drivers["a"] = {automatic()};
  // Row "a" offers only an automatic driver, so no pair is found and nothing is pinned.
  EXPECT_FALSE(mainComparisonPair(m, comparisonLines(m, {})).found);
  EXPECT_EQ(comparisonListingOf(m, {}).pinned, 0u);
  // A main configuration pins its one line.
  m.primaryCARP = "a";
  EXPECT_EQ(comparisonListingOf(m, {}).pinned, 1u);
  m.primaryCARP.clear();
  const comparisonEditor editor = editorOn(rowOf("ed"));
  m.drivers["ed"] = {ai()};
  EXPECT_EQ(comparisonListingOf(m, editor).pinned, 0u);
  // The editor's line is pinned only when useEditor is set.
  m.useEditor = true;
  EXPECT_EQ(comparisonListingOf(m, editor).pinned, 1u);
  // Strategy 0 never yields a pair.
  m.strategy = 0;
  EXPECT_FALSE(mainComparisonPair(m, comparisonLines(m, editor)).found);
}

TEST(ComparisonLines, PartialUserOrderListsItsLinesFirst) {
  comparisonModel m;
  m.rows = {rowOf("a"), rowOf("b"), rowOf("c"), rowOf("d")};
  const auto key = [](const char* id) { return comparisonLine{rowOf(id), automatic(), 0}.key(); };
  // c stands twice: its later place counts, and still before unlisted lines.
  m.lineOrder = {key("c"), key("zz"), key("b"), key("c")};
  // Keys in the user order come first by their last position, so b (2) precedes c (3); "zz"
  // matches no line and is ignored; a and d follow in default order.
  EXPECT_EQ(lineIDs(comparisonLines(m, {})),
            (std::vector<std::string>{"b:auto:0", "c:auto:0", "a:auto:0", "d:auto:0"}));
}

TEST(ComparisonLines, ExtraCardsShowTheListedRow) {
  comparisonModel m;
  library::Row fresh = rowOf("a", "Fresh");
  m.rows = {fresh};
  m.extraCards = {{rowOf("a", "Stale"), manual(), 1}, {rowOf("gone", "Kept"), manual(), 2}};
  m.drivers["gone"] = {};  // as an import leaves a configuration seen only on an extra card
  // The lines are a's automatic default, then the two extra cards: a listed row replaces the
  // card's stale copy, and an unlisted row keeps the card's own copy.
  const std::vector<comparisonLine> lines = comparisonLines(m, {});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].row.Car, "Fresh");
  EXPECT_EQ(lines[2].row.Car, "Kept");
}

TEST(ComparisonLines, Moving) {
  comparisonModel m;
  m.rows = {rowOf("a"), rowOf("b"), rowOf("c")};
  const auto key = [](const char* id) { return comparisonLine{rowOf(id), automatic(), 0}.key(); };
  struct Case {
    std::int64_t strategy;
    const char* line;
    std::int64_t delta;
    bool moves;
  } cases[] = {
      {0, "a", 1, false},   // the first line is fixed
      {0, "b", -1, false},  // onto the first place
      {0, "c", 1, false},   // past the end
      {0, "zz", 1, false},
      {0, "b", 1, true},
      {0, "c", -1, true},
  };
  for (const Case& c : cases) {
    m.strategy = c.strategy;
    EXPECT_EQ(movedLineOrder(m, {}, key(c.line), c.delta).has_value(), c.moves) << c.line << " " << c.delta;
  }
  // Moving c up by one gives a, c, b; storing that as the user order must reorder the lines the
  // same way.
  const auto moved = movedLineOrder(m, {}, key("c"), -1);
  EXPECT_EQ(*moved, (std::vector<comparisonLineKey>{key("a"), key("c"), key("b")}));
  m.lineOrder = *moved;
  EXPECT_EQ(lineIDs(comparisonLines(m, {})), (std::vector<std::string>{"a:auto:0", "c:auto:0", "b:auto:0"}));

  // With a main pair the head is two lines long.
  m.lineOrder.clear();
  // With strategy 2 every row defaults to automatic and manual, so a's pair occupies the first two
  // places. b's automatic line is third: it cannot move up into the head, but it can move down.
  m.strategy = 2;
  const comparisonLineKey bAuto = key("b");
  EXPECT_FALSE(movedLineOrder(m, {}, bAuto, -1).has_value());
  EXPECT_TRUE(movedLineOrder(m, {}, bAuto, 1).has_value());
}

TEST(ComparisonChart, AtMostSixteenVisibleQualifyingRuns) {
  comparisonModel m;
  std::vector<comparisonLine> lines;
  std::vector<benchmark::Record> records;
  for (int i = 0; i < 20; ++i) {
    const library::Row r = rowOf("r" + std::to_string(i));
    lines.push_back({r, automatic(), 0});
    // Out of 20 lines, r1 cannot be charted and r2 is hidden. That leaves records 0 and 3 through
    // 17 as the first sixteen that qualify.
    records.push_back(runOf(r, automatic(), i == 1 ? 1 : 3));  // r1 has a single sample
  }
  m.lineStyles[lines[2].key()].hidden = true;
  const auto index = comparisonRecordIndexes(records);
  // The result holds positions in records, not the one-based values of the index.
  const std::vector<std::size_t> all = comparisonChartRunIndexes(lines, records, index, m.lineStyles, nullptr);
  ASSERT_EQ(all.size(), 16u);
  EXPECT_EQ(all.front(), 0u);
  EXPECT_EQ(all[1], 3u);     // r1 never charted, r2 hidden
  EXPECT_EQ(all.back(), 17u);  // the seventeenth qualifying line, r18, is left out

  const std::map<std::string, bool> visible{{"r0", false}, {"r3", true}, {"r5", true}};
  // With a visibility map, only IDs marked true are charted: r0 is marked false, and r4, absent
  // from the map, is left out as well.
  EXPECT_EQ(comparisonChartRunIndexes(lines, records, index, m.lineStyles, &visible),
            (std::vector<std::size_t>{3, 5}));
  // Lines without a record are skipped.
  lines.insert(lines.begin(), comparisonLine{rowOf("none"), automatic(), 0});
  EXPECT_EQ(comparisonChartRunIndexes(lines, records, index, m.lineStyles, &visible).size(), 2u);
}

TEST(ComparisonColors, StableAutomaticColoursAndFixedOnes) {
  comparisonModel m;
  const comparisonLine a{rowOf("a"), automatic(), 0}, b{rowOf("b"), automatic(), 0}, c{rowOf("c"), ai(), 0};
  // Automatic colours are handed out by first appearance: a, b and c get colours 0, 1 and 2.
  auto first = comparisonLineColors(m, {a, b, c});
  EXPECT_EQ(first.at(a.key()), autoPlotColor(0));
  EXPECT_EQ(first.at(b.key()), autoPlotColor(1));
  EXPECT_EQ(first.at(c.key()), autoPlotColor(2));
  // b leaves and comes back: a and c keep theirs.
  auto second = comparisonLineColors(m, {c, a});
  EXPECT_EQ(second.at(a.key()), autoPlotColor(0));
  EXPECT_EQ(second.at(c.key()), autoPlotColor(2));
  // A style colour wins; the configuration colour map applies to player lines only.
  const Color mine{1, 2, 3, 255}, car{4, 5, 6, 255};
  m.lineStyles[b.key()].color = mine;
  m.colors["a"] = car;
  m.colors["c"] = car;
  // The style colour wins for b. The configuration colour applies to a's automatic line, but c's
  // AI line keeps its automatic colour and reports no override.
  auto third = comparisonLineColors(m, {a, b, c});
  EXPECT_EQ(third.at(b.key()), mine);
  EXPECT_EQ(third.at(a.key()), car);
  EXPECT_EQ(third.at(c.key()), autoPlotColor(2));
  EXPECT_EQ(comparisonColorOverride(m, c.key()), kNoColor);
}

TEST(ComparisonSetup, StoredPartOfTheModel) {
  comparisonModel m;
  m.tests = {test("t")};
  m.workers = 3;
  m.strategy = 2;
  m.aiPairs = {ai(1)};
  m.rows = {rowOf("a")};
  // The set-up takes tests, workers, the strategy as Transmission, the model's manual and AI
  // drivers and its AI pairs, and the second argument becomes AIMode; rows are not stored.
  const workspace::ComparisonSetup s = storedSetup(m, 4);
  EXPECT_EQ(s.Tests, m.tests);
  EXPECT_EQ(s.Workers, 3);
  EXPECT_EQ(s.Transmission, 2);
  EXPECT_EQ(s.Manual, manual());
  EXPECT_EQ(s.AI, ai(2));
  EXPECT_EQ(s.AIPairs, m.aiPairs);
  EXPECT_EQ(s.AIMode, 4);
}

}  // namespace
}  // namespace kelmor::ui
