// The driver form, the driver pair list and the AI car-data field list
// through the record on the headless runner.
#include "support/carp_car.h"
#include "ui/aidriver/dialogs.h"
#include "ui/aidriver/settings.h"
#include "ui/ui_window.h"
#include "workspace/project.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using testing::Window;

// Replaces a form field's input with a new edit holding text, as typing would, so submit reads it.
void setField(const std::shared_ptr<ui::prompt>& p, std::int64_t field, std::string_view text) {
  p->form()->inputs[field] = newEdit(std::string(text));
}

TEST(AIDialogs, DriverFormPreselectsAndApplies) {
  const struct {
    std::int32_t difficulty;
    const char* row;
  } cases[] = {{0, "3"}, {3, "0"}, {7, "0"}, {-2, "3"}};
  // Difficulty rows run Legend (3) down to Amateur (0), so the row is 3 minus the difficulty; 7 is
  // kept to row 0 and -2 to row 3.
  for (const auto& c : cases) {
    Window w;
    w.ui->comparison.ai = {.Mode = "ai", .Difficulty = c.difficulty, .AIProfile = 99, .AISeed = 41};
    int ran = 0;
    editAISettings(*w.ui, [&ran] { ++ran; });
    const std::shared_ptr<ui::prompt> p = w.ui->prompt;
    ASSERT_TRUE(p);
    EXPECT_EQ(p->title, "AI settings");
    EXPECT_EQ(p->detail, "Choose the stock AI driver used to evaluate the design.");
    ASSERT_EQ(p->form()->choices[0].size(), 4u);
    ASSERT_EQ(p->form()->choices[1].size(), 72u);
    EXPECT_EQ(p->input(0)->value(), c.row) << c.difficulty;
    EXPECT_EQ(p->input(1)->value(), "0");  // no profile has ID 99
    // Two frame steps let the form draw while the callback still has not run.
    ASSERT_TRUE(w.steps(2));                // the form draws its choice buttons
    EXPECT_EQ(ran, 0);

    setField(p, 0, "0");  // "Legend"
    setField(p, 1, "5");
    // Submit maps row 0 to difficulty 3 and profile row 5 to that profile's ID, keeps mode and
    // seed, and calls the callback once.
    w.ui->submit();
    EXPECT_EQ(ran, 1);
    const simulation::Strategy& s = w.ui->comparison.ai;
    EXPECT_EQ(s.Mode, "ai");
    EXPECT_EQ(s.Difficulty, 3);
    EXPECT_EQ(s.AIProfile, simulation::AIProfiles()[5].ID);
    EXPECT_EQ(s.AISeed, 41u);
    EXPECT_TRUE(w.ui->actions.empty());  // the form records no step
  }
}

TEST(AIDialogs, PairListTicksAtMostSixteenAndSavesInListOrder) {
  Window w;
  w.ui->comparison.ai = {.Mode = "auto"};
  editAISettings(*w.ui, nullptr);
  const std::shared_ptr<ui::prompt> p = w.ui->prompt;
  ASSERT_TRUE(p);
  // 288 rows are four difficulties times 72 profiles, each row at (3 minus difficulty) times 72
  // plus the profile row, so row 72 is difficulty 2 with the first profile.
  ASSERT_EQ(p->pick()->items.size(), 288u);
  ASSERT_TRUE(p->pick()->checked);
  EXPECT_EQ(p->pick()->max, 16);
  EXPECT_FALSE(p->pick()->bulkSelect);
  // Champion with the first profile is ticked: row 72.
  EXPECT_EQ(selectedCount(*p->pick()->checked), 1);
  EXPECT_TRUE((*p->pick()->checked)[72]);

  // With nothing ticked, submit keeps the same prompt open and shows the error.
  w.ui->rowClick(p, 72);  // off again: nothing ticked
  w.ui->submit();
  ASSERT_EQ(w.ui->prompt, p);
  EXPECT_EQ(p->err, "Select at least one AI driver pair.");

  // Sixteen ticks reach the limit, so the tick on row 33 is refused.
  for (std::int64_t row : {230, 5, 140, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31}) w.ui->rowClick(p, row);
  EXPECT_EQ(selectedCount(*p->pick()->checked), 16);
  w.ui->rowClick(p, 33);
  EXPECT_EQ(selectedCount(*p->pick()->checked), 16);
  EXPECT_FALSE((*p->pick()->checked)[33]);
  ASSERT_TRUE(w.steps(2));
  w.ui->submit();
  EXPECT_FALSE(w.ui->prompt);

  // Pairs are saved in list order, not click order: row 5 (difficulty 3, profile row 5) first and
  // row 230 (difficulty 0) last.
  const std::vector<simulation::Strategy>& pairs = w.ui->comparison.aiPairs;
  ASSERT_EQ(pairs.size(), 16u);
  EXPECT_EQ(pairs.front().Difficulty, 3);
  EXPECT_EQ(pairs.front().AIProfile, simulation::AIProfiles()[5].ID);
  EXPECT_EQ(pairs.back().Difficulty, 0);  // row 230 is the last in list order
  ASSERT_EQ(w.ui->actions.size(), 1u);
  EXPECT_EQ(w.ui->actions.back().title, "AI settings");
  // The change is written to the project file as well as recorded as one action titled AI
  // settings.
  Result<workspace::Project> saved = workspace::ReadProject(w.ui->projectFile);
  ASSERT_TRUE(saved) << saved.error().message();
  ASSERT_TRUE(saved->Comparison);
  EXPECT_EQ(saved->Comparison->AIPairs, pairs);

  // historyAction(true) reverts it, clearing both the pairs in memory and those saved.
  w.ui->historyAction(true);
  EXPECT_TRUE(w.ui->comparison.aiPairs.empty());
  EXPECT_TRUE(workspace::ReadProject(w.ui->projectFile)->Comparison->AIPairs.empty());
}

TEST(AIDialogs, FieldListOpensTheEditorParameterPane) {
  Window w;
  Result<vehicle::Document> doc = vehicle::Parse(vehicle::Kind::TXT, testsupport::CarpCar().text());
  ASSERT_TRUE(doc);
  w.ui->editor.doc = *doc;
  w.ui->editor.pane = 2;
  w.ui->tab = tabComparison;
  // With a TXT car loaded and pane 2 shown on the comparison tab, choosing the first field
  // switches to the editor tab at pane 0.
  editAICARPFields(*w.ui);
  const std::shared_ptr<ui::prompt> p = w.ui->prompt;
  ASSERT_TRUE(p);
  EXPECT_EQ(p->title, "AI CARP fields…");
  EXPECT_EQ(p->detail, "TXT uses the AI acceleration table and the car's speed calibration.");
  ASSERT_FALSE(p->pick()->items.empty());
  EXPECT_EQ(p->pick()->items.front().title, "AI acceleration curve (ACC0–ACC7)");
  ASSERT_TRUE(w.steps(1));
  w.ui->rowClick(p, 0);
  EXPECT_EQ(w.ui->tab, tabEditor);
  EXPECT_EQ(w.ui->editor.pane, 0);
}

}  // namespace
}  // namespace kelmor::ui
