// The CARP designer through the record on the headless runner: the form
// from scratch and from the open car, the background design, the results
// dialog and "Use as draft" with its undo step.
#include "support/carp_car.h"
#include "support/temp_dir.h"
#include "support/zrk_twin.h"
#include "ui/designers/fixture.h"
#include "ui/designers/goals.h"
#include "ui/ui.h"
#include "ui/ui_window.h"
#include "vehicle/library/scan.h"
#include "vehicle/templates.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using namespace designertest;

// Reads the current text of each field, in form order, up to the count the form spec reports, so
// index i matches field i.
std::vector<std::string> formValues(const ui::prompt& p) {
  std::vector<std::string> v;
  for (std::int64_t i = 0; i < p.form()->spec->count; ++i) v.push_back(p.form()->spec->field(i).second);
  return v;
}

// Types the figures and a ratio list per gearbox (the gearing is then
// given, so the design is quick) and presses "Calculate".
void calculate(Window& w, const std::shared_ptr<ui::prompt>& form) {
  // The fields are, in order: mass (kg), peak power, redline, manual forward gears and automatic
  // forward gears.
  setField(form, 0, "1500");
  setField(form, 1, "150");
  setField(form, 2, "6500");
  setField(form, 3, "3");
  setField(form, 4, "3");
  // Three ratios per list match the three gears typed above for each gearbox.
  setField(form, 5, "120 80 55");
  setField(form, 6, "110 70 50");
  w.ui->submit();
}

// With true, the designer starts from the blank legacy text even when a car is open. Its 13 fields
// are seven figure and ratio texts followed by six targets.
TEST(CARPDesigner, FromScratchOffersTheBlankTextsFigures) {
  Window w;
  w.ui->editor.openCARPDesigner(*w.ui, true);
  const std::shared_ptr<ui::prompt> p = w.ui->prompt;
  ASSERT_TRUE(p && p->form());
  EXPECT_EQ(p->title, "CARP Designer");
  EXPECT_EQ(p->action, "Calculate");
  EXPECT_EQ(p->form()->spec->count, 13);
  const std::vector<std::string> v = formValues(*p);
  EXPECT_EQ(v[0], "1500");
  EXPECT_EQ(v[1], "150");  // the blank text has no power curve to speak of
  const vehicle::Engine blank = *vehicle::EngineOf(*vehicle::EmptyLegacy());
  EXPECT_EQ(v[2], std::to_string(blank.Redline));
  // The gear counts are the ratio-list sizes minus two. goals_test shows the same rule: 8 and 6
  // entries give "6" and "4".
  EXPECT_EQ(v[3], std::to_string(blank.Manual.size() - 2));
  EXPECT_EQ(v[4], std::to_string(blank.Automatic.size() - 2));
  EXPECT_EQ(p->form()->spec->field(0).first, "Mass (kg)");
  EXPECT_EQ(p->form()->spec->field(12).first, "Target · 1000 m (s)");
  for (std::size_t i = 5; i < 13; ++i) EXPECT_EQ(v[i], "") << i;
  // Two frames are run to check that the form draws without failing.
  ASSERT_TRUE(w.steps(2));  // the form draws
}

TEST(CARPDesigner, FormErrorsKeepTheFormOpen) {
  Window w;
  w.ui->editor.openCARPDesigner(*w.ui, true);
  const std::shared_ptr<ui::prompt> p = w.ui->prompt;
  ASSERT_TRUE(p);
  // A fractional redline fails the whole-number check. The form stays open and no design starts.
  setField(p, 2, "6500.5");
  w.ui->submit();
  EXPECT_EQ(w.ui->prompt, p);
  EXPECT_EQ(p->err, kWholeFigures);
  EXPECT_FALSE(w.ui->busy());
}

TEST(CARPDesigner, ScratchDesignIsShownAndOpensAsANewCarKeepingTheDirtyDraft) {
  OpenCar car({{"carp.txt", CarpCar().text()}});
  Window& w = car.w;
  // An unsaved edit of the open car.
  ASSERT_NO_FATAL_FAILURE(car.edit(1234));
  const vehicle::Document edited = w.ui->editor.doc;

  // The scratch design is requested even though a car with an unsaved edit is open.
  w.ui->editor.openCARPDesigner(*w.ui, true);
  ASSERT_TRUE(w.ui->prompt);
  calculate(w, w.ui->prompt);
  EXPECT_EQ(w.ui->status, kCalculatingCARP);
  ASSERT_TRUE(w.ui->busy());
  w.settle();
  EXPECT_EQ(w.ui->status, "") << "the footer still reports the finished design as running";
  const std::shared_ptr<ui::prompt> results = w.ui->prompt;
  ASSERT_TRUE(results) << w.ui->status;
  EXPECT_EQ(results->title, "CARP calibration results");
  EXPECT_EQ(results->action, "Use as draft");
  // The results detail formats mass and power with one decimal and the redline with none. The
  // 0–100 line carries both a Manual and an Automatic run.
  const std::string head = "Mass: 1500.0 kg · peak power: 150.0 kW · redline: 6500 RPM\n0–100 km/h · Manual ";
  EXPECT_EQ(results->detail.substr(0, head.size()), head) << results->detail;
  EXPECT_NE(results->detail.find(" · Automatic "), std::string::npos);
  // No target was typed, so the 0–100 line is the only line after the figures.
  EXPECT_EQ(results->detail.find('\n', head.size()), std::string::npos);  // no goals: the 0-100 line alone

  // Applying a scratch design opens a new dirty "New CARP" row on the editor tab at pane 0. Record
  // 2 holds the typed mass, and the old car's unsaved draft is kept in drafts under its ID.
  w.ui->submit();
  EXPECT_FALSE(w.ui->prompt);
  EXPECT_EQ(w.ui->editor.row.ID, kNewCARPID);
  EXPECT_EQ(w.ui->editor.row.Car, "New CARP");
  EXPECT_EQ(w.ui->editor.row.Source.Path, "carp.txt");
  EXPECT_TRUE(w.ui->editor.dirty);
  // CARPRecord(nullptr, 2) reads record 2, the same record the fixture's edit writes as the mass.
  EXPECT_EQ(w.ui->editor.doc.CARPRecord(nullptr, 2), std::vector<double>{1500});
  EXPECT_EQ(w.ui->tab, tabEditor);
  EXPECT_EQ(w.ui->editor.pane, 0);
  ASSERT_TRUE(w.ui->editor.drafts.contains(car.row.ID));
  EXPECT_EQ(w.ui->editor.drafts.at(car.row.ID).doc, edited);
  ASSERT_EQ(w.ui->actions.size(), 1u);
  EXPECT_EQ(w.ui->actions.back().title, "Build CARP");

  // Undoing the "Build CARP" action returns to the original row with its edited draft, still
  // dirty.
  w.ui->historyAction(true);
  EXPECT_EQ(w.ui->editor.row.ID, car.row.ID);
  EXPECT_EQ(w.ui->editor.doc, edited);
  EXPECT_TRUE(w.ui->editor.dirty);
}

TEST(CARPDesigner, AResultForAChangedDraftIsDropped) {
  OpenCar car({{"carp.txt", CarpCar().text()}});
  Window& w = car.w;
  // With false, the form starts from the open car rather than from the blank text.
  w.ui->editor.openCARPDesigner(*w.ui, false);
  ASSERT_TRUE(w.ui->prompt);
  calculate(w, w.ui->prompt);
  ASSERT_TRUE(w.ui->busy());
  // The draft changes while the design runs; the apply step sees it.
  ASSERT_NO_FATAL_FAILURE(car.edit(1111));
  const vehicle::Document edited = w.ui->editor.doc;
  w.settle();
  EXPECT_FALSE(w.ui->prompt);
  EXPECT_EQ(w.ui->status, kDraftChanged);
  // A dropped result sets only the status; it is not reported as a failure.
  EXPECT_FALSE(w.ui->failed);
  EXPECT_EQ(w.ui->editor.doc, edited);
}

TEST(CARPDesigner, UseAsDraftRefusesADraftChangedWhileTheResultsWereOpen) {
  OpenCar car({{"carp.txt", CarpCar().text()}});
  Window& w = car.w;
  w.ui->editor.openCARPDesigner(*w.ui, false);
  calculate(w, w.ui->prompt);
  w.settle();
  const std::shared_ptr<ui::prompt> results = w.ui->prompt;
  ASSERT_TRUE(results) << w.ui->status;
  ASSERT_NO_FATAL_FAILURE(car.edit(1111));
  const vehicle::Document edited = w.ui->editor.doc;
  w.ui->submit();
  EXPECT_EQ(w.ui->prompt, results);
  EXPECT_EQ(results->err, kDraftChanged);
  EXPECT_EQ(w.ui->editor.doc, edited);
  EXPECT_TRUE(w.ui->actions.empty());
}

TEST(CARPDesigner, FromTheCurrentCarReplacesTheDraftInOneStep) {
  OpenCar car({{"carp.txt", CarpCar().text()}});
  Window& w = car.w;
  const vehicle::Document before = w.ui->editor.doc;
  // The pane is set to 2 first, so the test can see that applying switches back to pane 0.
  w.ui->editor.pane = 2;
  w.ui->editor.openCARPDesigner(*w.ui, false);
  const std::shared_ptr<ui::prompt> form = w.ui->prompt;
  ASSERT_TRUE(form);
  const std::vector<double> mass = before.CARPRecord(nullptr, 2);
  ASSERT_EQ(mass.size(), 1u);
  // The mass field is prefilled from the car's record 2, formatted with plainDecimal.
  EXPECT_EQ(formValues(*form)[0], plainDecimal(mass[0]));
  calculate(w, form);
  w.settle();
  ASSERT_TRUE(w.ui->prompt) << w.ui->status;
  // This time the result replaces the draft on the same row instead of opening a new car, and one
  // undo restores the clean document.
  w.ui->submit();
  EXPECT_EQ(w.ui->editor.row.ID, car.row.ID);
  EXPECT_TRUE(w.ui->editor.dirty);
  EXPECT_EQ(w.ui->editor.doc.CARPRecord(nullptr, 2), std::vector<double>{1500});
  EXPECT_EQ(w.ui->editor.pane, 0);
  ASSERT_EQ(w.ui->actions.size(), 1u);
  w.ui->historyAction(true);
  EXPECT_EQ(w.ui->editor.doc, before);
  EXPECT_FALSE(w.ui->editor.dirty);
}

TEST(CARPDesigner, AZRKWithoutItsTextOpensNoForm) {
  // A ZRK without its TXT opens no form, fails, and leaves a non-empty status.
  OpenCar car({{"carp.zrk", testsupport::CarpCarZrkTwin()}});
  Window& w = car.w;
  ASSERT_TRUE(w.ui->editor.doc.ZRK());
  w.ui->editor.openCARPDesigner(*w.ui, false);
  EXPECT_FALSE(w.ui->prompt);
  EXPECT_TRUE(w.ui->failed);
  EXPECT_FALSE(w.ui->status.empty());
}

}  // namespace
}  // namespace kelmor::ui
