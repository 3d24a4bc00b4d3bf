/*
 * Exercises the comparison editing functions on a bare comparisonModel, using the row and driver
 * helpers from comparisontest. setPlayerMode rebuilds each configuration's driver list.
 * changeComparisonLine adds, changes, removes or hands over a line, numbering extra cards from
 * nextCard and carrying line styles and order along with the line. When it refuses, the model
 * stays as it was. The last test checks the linked and protected queries over a listing built by
 * comparisonListingOf.
 */
#include "ui/comparison/editing.h"

#include "ui/comparison/fixtures.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using namespace comparisontest;

// Writes each line as "row:mode:card", for example "a:auto:5", so the listing's order and card
// numbers can be compared as plain strings.
std::vector<std::string> lineIDs(const std::vector<comparisonLine>& lines) {
  std::vector<std::string> out;
  for (const comparisonLine& l : lines) out.push_back(l.row.ID + ":" + l.driver.Mode + ":" + std::to_string(l.card));
  return out;
}

// An editor whose pinned row has the given ID; its variants stay empty unless a test sets them.
comparisonEditor editorOf(const char* id) {
  comparisonEditor e;
  e.row = rowOf(id);
  return e;
}

// Success maps to the empty string, so one case table can hold both refusals and accepted changes.
std::string errorOf(const Result<lineChangeKind>& r) { return r ? "" : r.error().message(); }

// In mode 1, "players" loses automatic() and driver("fixed") and becomes manual() then ai(1);
// "aionly" and the empty list stay as they are. Asking for the same mode again reports false. Mode
// 2 puts automatic() back ahead of manual().
TEST(ComparisonEditing, PlayerModeRebuildsListsWithPlayers) {
  comparisonModel m;
  m.drivers = {{"players", {automatic(), driver("fixed"), ai(1), manual()}},
               {"aionly", {ai(3), driver("ai-manual")}},
               {"empty", {}}};
  EXPECT_TRUE(setPlayerMode(m, 1));
  EXPECT_EQ(m.drivers.at("players"), (std::vector<simulation::Strategy>{manual(), ai(1)}));
  EXPECT_EQ(m.drivers.at("aionly"), (std::vector<simulation::Strategy>{ai(3), driver("ai-manual")}));
  EXPECT_TRUE(m.drivers.at("empty").empty());
  EXPECT_FALSE(setPlayerMode(m, 1));
  EXPECT_TRUE(setPlayerMode(m, 2));
  EXPECT_EQ(m.drivers.at("players"), (std::vector<simulation::Strategy>{automatic(), manual(), ai(1)}));
}

// No old line, and a new line equal to the existing a:auto:0, so the line becomes an extra card.
// With nextCard at 4 it gets card 5, and nextCard moves to 5, even though no earlier cards remain.
TEST(ComparisonEditing, ARepeatBecomesTheNextExtraCard) {
  comparisonModel m;
  m.rows = {rowOf("a")};
  m.nextCard = 4;  // cards up to 4 were given out and removed since
  ASSERT_EQ(changeComparisonLine(m, {}, std::nullopt, {rowOf("a"), driver("auto"), 0}).value(),
            lineChangeKind::changed);
  ASSERT_EQ(m.extraCards.size(), 1u);
  EXPECT_EQ(m.extraCards[0].card, 5);
  EXPECT_EQ(m.nextCard, 5);
  EXPECT_EQ(lineIDs(comparisonLines(m, {})), (std::vector<std::string>{"a:auto:0", "a:auto:5"}));
}

// With strategy 2, b's automatic line becomes manual and b's list becomes {manual}. An extra card
// numbered 1 appears, and the width-3 style moves from the old key to that card's key.
TEST(ComparisonEditing, ToManualOutsideThePairMakesAnExtraCard) {
  comparisonModel m;
  m.rows = {rowOf("main"), rowOf("b")};
  m.strategy = 2;
  const comparisonLine bAuto{rowOf("b"), automatic(), 0};
  m.lineStyles[bAuto.key()].width = 3;
  ASSERT_TRUE(changeComparisonLine(m, {}, bAuto, {rowOf("b"), manual(), 0}));
  EXPECT_EQ(m.drivers.at("b"), std::vector<simulation::Strategy>{manual()});
  ASSERT_EQ(m.extraCards.size(), 1u);
  EXPECT_EQ(m.extraCards[0].card, 1);
  EXPECT_EQ(lineStyle(m.lineStyles, m.extraCards[0].key()).width, 3.0f);
  EXPECT_FALSE(m.lineStyles.contains(bAuto.key()));
  // The changed line keeps its place in the order.
  EXPECT_EQ(m.lineOrder.size(), 4u);
  EXPECT_EQ(m.lineOrder[2], m.extraCards[0].key());
}

// Dropping b's only line removes b from rows, but drivers keeps an empty entry for b, and
// lineOrder is left with a's line alone.
TEST(ComparisonEditing, RemovingTheLastDriverDropsTheRowButKeepsTheList) {
  comparisonModel m;
  m.rows = {rowOf("a"), rowOf("b")};
  ASSERT_TRUE(changeComparisonLine(m, {}, comparisonLine{rowOf("b"), automatic(), 0}, comparisonLine{}));
  EXPECT_EQ(idsOf(m.rows), std::vector<std::string>{"a"});
  ASSERT_TRUE(m.drivers.contains("b"));
  EXPECT_TRUE(m.drivers.at("b").empty());
  const comparisonLine aAuto{rowOf("a"), automatic(), 0};
  EXPECT_EQ(m.lineOrder, std::vector<comparisonLineKey>{aAuto.key()});
}

// Under strategy 2, row a is the main card. Removing either of its two lines is refused. So is
// turning a line into ai, or manual into automatic. After each refusal the drivers, nextCard and
// lineOrder match the starting model.
TEST(ComparisonEditing, RefusalsChangeNothing) {
  comparisonModel m;
  m.rows = {rowOf("a"), rowOf("b")};
  m.strategy = 2;
  const comparisonModel before = m;
  struct Case {
    comparisonLine old;
    comparisonLine next;
    std::string error;
  } cases[] = {
      {{rowOf("a"), automatic(), 0}, {}, "The main comparison card cannot be removed."},
      {{rowOf("a"), manual(), 0}, {}, "The main comparison card cannot be removed."},
      {{rowOf("a"), automatic(), 0}, {rowOf("a"), ai(), 0}, "Use Automatic or Manual to change the linked player cards."},
      {{rowOf("a"), manual(), 0}, {rowOf("a"), automatic(), 0},
       "Use Automatic or Manual to change the linked player cards."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf(changeComparisonLine(m, {}, c.old, c.next)), c.error);
    EXPECT_EQ(m.drivers, before.drivers);
    EXPECT_EQ(m.nextCard, 0);
    EXPECT_TRUE(m.lineOrder.empty());
  }
  // A manual variant of the same line is the same line: nothing to do.
  const comparisonLine bManual{rowOf("b"), manual(), 0}, bRedline{rowOf("b"), driver("redline"), 0};
  EXPECT_EQ(*changeComparisonLine(m, {}, bManual, bRedline), lineChangeKind::none);
  // The pinned editor line is protected without a pair too.
  m.strategy = 0;
  const comparisonEditor editor = editorOf("ed");
  EXPECT_EQ(errorOf(changeComparisonLine(m, editor, comparisonLine{rowOf("ed"), automatic(), 0}, {})),
            "The main comparison card cannot be removed.");
}

// Moving a's manual line to row c hands over the main card. c's list becomes automatic, manual,
// then its earlier fixed entry, with the old automatic not repeated. c is appended to rows, a
// keeps only ai(), and the dotted style follows the line.
TEST(ComparisonEditing, ChangeCARPMovesBothLinkedLinesAndTheirStyles) {
  comparisonModel m;
  m.strategy = 2;
  m.rows = {rowOf("a"), rowOf("b")};
  m.drivers["a"] = {automatic(), manual(), ai()};
  m.drivers["c"] = {driver("fixed"), automatic()};
  const comparisonLine aManual{rowOf("a"), manual(), 0};
  m.lineStyles[aManual.key()].pattern = "dotted";
  ASSERT_EQ(*changeComparisonLine(m, {}, aManual, {rowOf("c"), manual(), 0}), lineChangeKind::handedOver);
  EXPECT_EQ(m.primaryCARP, "c");
  EXPECT_EQ(m.drivers.at("a"), std::vector<simulation::Strategy>{ai()});
  EXPECT_EQ(m.drivers.at("c"), (std::vector<simulation::Strategy>{automatic(), manual(), driver("fixed")}));
  EXPECT_EQ(idsOf(m.rows), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(lineStyle(m.lineStyles, comparisonLine{rowOf("c"), manual(), 0}.key()).pattern, "dotted");
  EXPECT_FALSE(m.lineStyles.contains(aManual.key()));
  EXPECT_EQ(lineIDs(comparisonLines(m, {})).front(), "c:auto:0");

  // Without other drivers the old configuration leaves the comparison.
  m.drivers["c"] = {automatic(), manual()};
  // This time c holds nothing but the linked pair, so handing it to d removes c from rows while b
  // stays.
  ASSERT_EQ(*changeComparisonLine(m, {}, comparisonLine{rowOf("c"), automatic(), 0}, {rowOf("d"), automatic(), 0}),
            lineChangeKind::handedOver);
  EXPECT_EQ(idsOf(m.rows), (std::vector<std::string>{"a", "b", "d"}));
  EXPECT_EQ(m.primaryCARP, "d");
}

// With the default strategy and primaryCARP "a", moving a's line to row e changes primaryCARP to
// "e".
TEST(ComparisonEditing, FirstLineHandsOverInSingleModes) {
  comparisonModel m;
  m.rows = {rowOf("a"), rowOf("b")};
  m.primaryCARP = "a";
  ASSERT_EQ(*changeComparisonLine(m, {}, comparisonLine{rowOf("a"), automatic(), 0}, {rowOf("e"), automatic(), 0}),
            lineChangeKind::handedOver);
  EXPECT_EQ(m.primaryCARP, "e");
  // Changing its driver is an ordinary change.
  ASSERT_EQ(*changeComparisonLine(m, {}, comparisonLine{rowOf("e"), automatic(), 0}, {rowOf("e"), ai(), 0}),
            lineChangeKind::changed);
  EXPECT_EQ(m.drivers.at("e"), std::vector<simulation::Strategy>{ai()});
}

// The extra card keeps number 1 when it moves to a new row n. n gets an empty driver list, so n
// shows only through the card, while a still lists a:auto:0.
TEST(ComparisonEditing, ExtraCardToANewConfigurationShowsOnlyTheCard) {
  comparisonModel m;
  m.rows = {rowOf("a")};
  m.extraCards = {{rowOf("a"), ai(), 1}};
  m.nextCard = 1;
  ASSERT_TRUE(changeComparisonLine(m, {}, m.extraCards[0], {rowOf("n"), ai(), 0}));
  ASSERT_EQ(m.extraCards.size(), 1u);
  EXPECT_EQ(m.extraCards[0].row.ID, "n");
  EXPECT_EQ(m.extraCards[0].card, 1);
  EXPECT_TRUE(m.drivers.at("n").empty());
  EXPECT_EQ(lineIDs(comparisonLines(m, {})), (std::vector<std::string>{"a:auto:0", "n:ai:1"}));
}

// Rows whose IDs are editor variants, and "@new-carp", gain the driver but are not added to rows.
// Any other ID, here "x", is appended.
TEST(ComparisonEditing, VariantsNeverJoinTheRows) {
  comparisonEditor editor = editorOf("ed");
  editor.variants = {rowOf("ed#saved"), rowOf("ed#snapshot3")};
  for (const char* id : {"ed#saved", "ed#snapshot3", "@new-carp"}) {
    comparisonModel m;
    ASSERT_TRUE(changeComparisonLine(m, editor, std::nullopt, {rowOf(id), ai(), 0}));
    EXPECT_TRUE(m.rows.empty()) << id;
    EXPECT_EQ(m.drivers.at(id).back(), ai()) << id;
  }
  comparisonModel m;
  ASSERT_TRUE(changeComparisonLine(m, editor, std::nullopt, {rowOf("x"), ai(), 0}));
  EXPECT_EQ(idsOf(m.rows), std::vector<std::string>{"x"});
}

// Moving ed's ai line away copies ed's previous list {automatic, ai} to "ed#saved" before ed drops
// the line.
TEST(ComparisonEditing, TheSavedTwinKeepsItsLines) {
  comparisonEditor editor = editorOf("ed");
  editor.variants = {rowOf("ed#saved")};
  comparisonModel m;
  m.strategy = 2;
  m.drivers["ed"] = {automatic(), ai()};
  ASSERT_TRUE(changeComparisonLine(m, editor, comparisonLine{rowOf("ed"), ai(), 0}, {rowOf("other"), ai(), 0}));
  EXPECT_EQ(m.drivers.at("ed#saved"), (std::vector<simulation::Strategy>{automatic(), ai()}));
  EXPECT_EQ(m.drivers.at("ed"), std::vector<simulation::Strategy>{automatic()});
}

// Under strategy 2, only row a's card-0 lines count as linked players, and a redline driver counts
// as one. A card-1 line and row b's line do not. In single mode a line is protected only once its
// row is primaryCARP.
TEST(ComparisonEditing, LinkedAndProtected) {
  comparisonModel m;
  m.strategy = 2;
  m.rows = {rowOf("a"), rowOf("b")};
  const comparisonListing listing = comparisonListingOf(m, {});
  EXPECT_TRUE(linkedComparisonPlayer(m, listing, {rowOf("a"), driver("redline"), 0}));
  EXPECT_FALSE(linkedComparisonPlayer(m, listing, {rowOf("a"), ai(), 0}));
  EXPECT_FALSE(linkedComparisonPlayer(m, listing, {rowOf("a"), automatic(), 1}));
  EXPECT_FALSE(linkedComparisonPlayer(m, listing, {rowOf("b"), automatic(), 0}));
  EXPECT_TRUE(protectedComparisonLine(m, {}, listing, {rowOf("a"), manual(), 0}));
  EXPECT_FALSE(protectedComparisonLine(m, {}, listing, {rowOf("b"), manual(), 0}));
  m.strategy = 0;
  const comparisonListing single = comparisonListingOf(m, {});
  EXPECT_FALSE(protectedComparisonLine(m, {}, single, {rowOf("a"), automatic(), 0}));
  m.primaryCARP = "a";
  EXPECT_TRUE(protectedComparisonLine(m, {}, comparisonListingOf(m, {}), {rowOf("a"), automatic(), 0}));
}

}  // namespace
}  // namespace kelmor::ui
