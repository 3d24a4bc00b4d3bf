// The AI designer through the record on the headless runner: the AI
// calibration menu, the form for TXT and ZRK configurations, the
// background design and "Use as draft" with its undo step.
#include "support/carp_car.h"
#include "support/temp_dir.h"
#include "support/zrk_twin.h"
#include "ui/aidriver/settings.h"
#include "ui/designers/designers.h"
#include "ui/designers/fixture.h"
#include "ui/designers/goals.h"
#include "ui/fitting/acc_fit.h"
#include "ui/tuning/tuning.h"
#include "ui/ui.h"
#include "ui/ui_window.h"
#include "vehicle/library/scan.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using namespace designertest;

// The calibration menu lists four rows, and a fifth "Last AI fit report" row appears only once the
// UI holds an accFitPreview. That row's detail joins the report's source path and entry with "::".
TEST(AIDesigner, MenuHasTheReportRowOnlyWhileAReportIsHeld) {
  Window w;
  chooseAIDesigner(*w.ui);
  // The menu detail is the aiSummary of the current driver settings, so it changes whenever
  // comparison.ai changes.
  std::shared_ptr<ui::prompt> menu = w.ui->prompt;
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->title, "AI calibration…");
  EXPECT_EQ(menu->detail, aiSummary(w.ui->comparison.ai, uiLanguage::english));
  ASSERT_EQ(menu->pick()->items.size(), 4u);
  EXPECT_EQ(menu->pick()->items[0].title, "Calibrate AI against tests…");
  EXPECT_EQ(menu->pick()->items[3].title, "Fit TXT AI to manual engine…");

  // Only the report's Target.Source is filled, and that is enough for the fifth row and its detail
  // text.
  auto held = std::make_shared<accFitPreview>();
  held->report.Target.Source = {"/cars/sedan/CAR.VIV", "carp.txt"};
  w.ui->fitting.accFit = held;
  // The menu is opened again so its rows are read while the report is held. The earlier prompt
  // pointer is replaced by the new one.
  chooseAIDesigner(*w.ui);
  menu = w.ui->prompt;
  ASSERT_EQ(menu->pick()->items.size(), 5u);
  EXPECT_EQ(menu->pick()->items[4].title, "Last AI fit report");
  EXPECT_EQ(menu->pick()->items[4].detail, "/cars/sedan/CAR.VIV::carp.txt");
}

TEST(AIDesigner, SettingsReopenTheMenuWithTheNewDriver) {
  Window w;
  chooseAIDesigner(*w.ui);
  // Row index 2 of the four-row menu opens the "AI settings" form.
  w.ui->rowClick(w.ui->prompt, 2);
  const std::shared_ptr<ui::prompt> form = w.ui->prompt;
  ASSERT_TRUE(form && form->form());
  EXPECT_EQ(form->title, "AI settings");
  setField(form, 0, "0");  // "Legend"
  // Submitting writes the choice into comparison.ai and reopens the calibration menu rather than
  // closing the prompt. The menu's detail is rebuilt from the new driver.
  w.ui->submit();
  ASSERT_TRUE(w.ui->prompt);
  EXPECT_EQ(w.ui->prompt->title, "AI calibration…");
  EXPECT_EQ(w.ui->comparison.ai.Difficulty, 3);
  EXPECT_EQ(w.ui->prompt->detail, aiSummary(w.ui->comparison.ai, uiLanguage::english));
}

// The AI form's labels and closing sentence depend on the open car's format. A TXT car gets
// acceleration multipliers and a hint about targets. A ZRK with its text gets torque multipliers
// and a warning that human runs change too.
TEST(AIDesigner, FormLabelsFollowTheFormat) {
  {
    OpenCar car({{"carp.txt", CarpCar().text()}});
    openAIDesigner(*car.w.ui);
    const std::shared_ptr<ui::prompt> p = car.w.ui->prompt;
    ASSERT_TRUE(p && p->form());
    EXPECT_EQ(p->action, "Calculate");
    // Eight fields are the two multipliers (defaulting to "1") followed by the six design-test
    // targets listed in goals_test.
    EXPECT_EQ(p->form()->spec->count, 8);
    EXPECT_EQ(p->form()->spec->field(0), (std::pair<std::string, std::string>{"Low-speed acceleration multiplier", "1"}));
    EXPECT_EQ(p->form()->spec->field(1).first, "High-speed acceleration multiplier");
    EXPECT_EQ(p->form()->spec->field(2).first, "Target · 0–100 km/h (s)");
    EXPECT_EQ(p->detail, aiSummary(car.w.ui->comparison.ai, uiLanguage::english) +
                             "\nFill in any targets to fit the AI, or enter multipliers to apply directly.");
  }
  {
    // The ZRK is listed first, so it is the row opened in the editor. Its TXT twin beside it is
    // what lets the form open; the next test shows that a lone ZRK fails.
    OpenCar car({{"carp.zrk", testsupport::CarpCarZrkTwin()}, {"carp.txt", CarpCar().text()}});
    ASSERT_TRUE(car.w.ui->editor.doc.ZRK());
    openAIDesigner(*car.w.ui);
    const std::shared_ptr<ui::prompt> p = car.w.ui->prompt;
    ASSERT_TRUE(p && p->form()) << car.w.ui->status;
    EXPECT_EQ(p->form()->spec->field(0).first, "Low-RPM torque multiplier");
    EXPECT_EQ(p->form()->spec->field(1).first, "High-RPM torque multiplier");
    EXPECT_TRUE(p->detail.ends_with("\nZRK AI uses the engine and gearbox. These changes also affect human runs."));
  }
}

// Without the matching TXT the designer opens no prompt, sets the failed flag and leaves a
// non-empty status.
TEST(AIDesigner, AZRKWithoutItsTextShowsTheErrorAndNoForm) {
  OpenCar car({{"carp.zrk", testsupport::CarpCarZrkTwin()}});
  openAIDesigner(*car.w.ui);
  EXPECT_FALSE(car.w.ui->prompt);
  EXPECT_TRUE(car.w.ui->failed);
  EXPECT_FALSE(car.w.ui->status.empty());
}

TEST(AIDesigner, MultipliersOutsideTheBoundsKeepTheFormOpen) {
  const struct {
    const char* low;
    const char* high;
    bool accepted;
  } cases[] = {{"0,5", "1", true}, {"0.2", "4", true}, {"0.19", "1", false}, {"1", "4.01", false}};
  for (const auto& c : cases) {
    // A fresh car for each case means no earlier design is still running when the next case
    // submits.
    OpenCar car({{"carp.txt", CarpCar().text()}});
    openAIDesigner(*car.w.ui);
    const std::shared_ptr<ui::prompt> p = car.w.ui->prompt;
    ASSERT_TRUE(p);
    setField(p, 0, c.low);
    setField(p, 1, c.high);
    car.w.ui->submit();
    if (c.accepted) {
      // Accepted multipliers start a background design: the UI is busy and the footer shows
      // kCalculatingCARP until settle finishes it.
      EXPECT_TRUE(car.w.ui->busy()) << c.low << " " << p->err;
      EXPECT_EQ(car.w.ui->status, kCalculatingCARP);
      car.w.settle();
      EXPECT_EQ(car.w.ui->status, "") << "the footer still reports the finished design as running";
    } else {
      // A rejected pair keeps the same prompt open with the range error and starts no work.
      EXPECT_EQ(car.w.ui->prompt, p);
      EXPECT_EQ(p->err, kAIMultiplierRange) << c.low << " " << c.high;
      EXPECT_FALSE(car.w.ui->busy());
    }
  }
}

// The results detail is the driver summary plus one "AI" line per check. Applying it changes the
// AI acceleration and records a single action, and one historyAction(true) brings back the earlier
// document and clears dirty.
TEST(AIDesigner, UseAsDraftReplacesTheDraftInOneUndoStep) {
  OpenCar car({{"carp.txt", CarpCar().text()}});
  Window& w = car.w;
  // A copy is taken before the designer opens, so it can be compared after both the apply and the
  // undo.
  const vehicle::Document before = w.ui->editor.doc;
  openAIDesigner(*w.ui);
  setField(w.ui->prompt, 0, "0.5");
  w.ui->submit();
  w.settle();
  const std::shared_ptr<ui::prompt> results = w.ui->prompt;
  ASSERT_TRUE(results) << w.ui->status;
  EXPECT_EQ(results->title, "AI calibration results");
  EXPECT_EQ(results->action, "Use as draft");
  // With no target typed, the only check is 0–100 km/h, and its run is labelled "AI".
  const std::string head = aiSummary(w.ui->comparison.ai, uiLanguage::english) + "\n0–100 km/h · AI ";
  EXPECT_EQ(results->detail.substr(0, head.size()), head) << results->detail;
  EXPECT_EQ(results->detail.find('\n', head.size()), std::string::npos);  // one check without a target
  w.ui->submit();
  EXPECT_FALSE(w.ui->prompt);
  EXPECT_TRUE(w.ui->editor.dirty);
  EXPECT_NE(w.ui->editor.doc, before);
  EXPECT_NE(*w.ui->editor.doc.AIAcceleration(), *before.AIAcceleration());
  ASSERT_EQ(w.ui->actions.size(), 1u);
  EXPECT_EQ(w.ui->actions.back().title, "AI calibration…");
  w.ui->historyAction(true);
  EXPECT_EQ(w.ui->editor.doc, before);
  EXPECT_FALSE(w.ui->editor.dirty);
}

TEST(AIDesigner, AChangedDraftIsNeverReplaced) {
  {  // while the design runs: the result is dropped
    OpenCar car({{"carp.txt", CarpCar().text()}});
    openAIDesigner(*car.w.ui);
    // Submitting the untouched form, with both multipliers at "1", starts the design.
    car.w.ui->submit();
    ASSERT_TRUE(car.w.ui->busy());
    // The fixture's edit writes a new mass into the draft after the design has started.
    car.edit(1111);
    const vehicle::Document edited = car.w.ui->editor.doc;
    // When the design finishes, its result is compared with the changed draft and dropped with
    // kDraftChanged. No results prompt opens and the edit stays in place.
    car.w.settle();
    EXPECT_FALSE(car.w.ui->prompt);
    EXPECT_EQ(car.w.ui->status, kDraftChanged);
    EXPECT_EQ(car.w.ui->editor.doc, edited);
  }
  {  // while the results are open: "Use as draft" is refused
    OpenCar car({{"carp.txt", CarpCar().text()}});
    openAIDesigner(*car.w.ui);
    setField(car.w.ui->prompt, 0, "2");
    car.w.ui->submit();
    car.w.settle();
    const std::shared_ptr<ui::prompt> results = car.w.ui->prompt;
    ASSERT_TRUE(results) << car.w.ui->status;
    car.edit(1111);
    const vehicle::Document edited = car.w.ui->editor.doc;
    // Submitting the open results after an edit leaves the same prompt with kDraftChanged in err,
    // keeps the edit and records no action.
    car.w.ui->submit();
    EXPECT_EQ(car.w.ui->prompt, results);
    EXPECT_EQ(results->err, kDraftChanged);
    EXPECT_EQ(car.w.ui->editor.doc, edited);
    EXPECT_TRUE(car.w.ui->actions.empty());
  }
}

}  // namespace
}  // namespace kelmor::ui
