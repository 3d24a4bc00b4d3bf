// The AI acceleration-table fit screen: its texts as plain values, and the
// prompt chain through the record on the headless runner, from the
// reference choice to the applied table and the exported report.
#include "support/carp_car.h"
#include "support/pdf_probe.h"
#include "support/temp_dir.h"
#include "support/viv_builder.h"
#include "support/zrk_twin.h"
#include "ui/click_areas.h"
#include "ui/designers/goals.h"
#include "ui/fitting/acc_fit.h"
#include "ui/ui.h"
#include "ui/ui_window.h"
#include "vehicle/library/scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kelmor::ui {
namespace {

using testing::Window;
using testsupport::CarpCar;

// Kilometres per hour with English texts, as used by accRunsText and accTestDetails below.
const speedSettings kEnglish{speedUnit::kilometresPerHour, uiLanguage::english};

// CAR.VIV in either case counts as an archive, and CARP2.TXT and carp.zrk count as configurations.
// readme.txt and carp7.txt are refused with a message that ends with the path.
TEST(ACCFitTexts, ChosenFilesAreArchivesOrConfigurations) {
  const struct {
    const char* path;
    int archive;  // 1 archive, 0 configuration, -1 refused
  } cases[] = {{"/cars/sedan/CAR.VIV", 1}, {"/cars/sedan/car.viv", 1}, {"/cars/x/CARP2.TXT", 0},
               {"/cars/x/carp.zrk", 0},      {"/cars/x/readme.txt", -1}, {"/cars/x/carp7.txt", -1}};
  for (const auto& c : cases) {
    Result<bool> r = accIsArchive(c.path);
    if (c.archive < 0) {
      ASSERT_FALSE(r) << c.path;
      EXPECT_EQ(r.error().message(), std::string("expected a CARP file or CAR.VIV: ") + c.path);
    } else {
      ASSERT_TRUE(r) << c.path;
      EXPECT_EQ(*r, c.archive == 1) << c.path;
    }
  }
  // The level comes from the file name, or from the entry name when the path is an archive. For
  // example CAR.VIV with carp3.txt gives 3, and a name with no level gives 0.
  EXPECT_EQ(accChassisLevel({"/cars/x/CARP2.TXT", ""}), 2);
  EXPECT_EQ(accChassisLevel({"/cars/x/CAR.VIV", "carp3.txt"}), 3);
  EXPECT_EQ(accChassisLevel({"/cars/x/other.txt", ""}), 0);
}

// With levels 0, 2, 1, 2 and destination level 2, r1 and r3 come first in their original order,
// followed by r0 and r2.
TEST(ACCFitTexts, ArchiveRowsOfTheDestinationLevelComeFirst) {
  std::vector<library::Row> rows(4);
  const int levels[] = {0, 2, 1, 2};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].ID = "r" + std::to_string(i);
    rows[i].Level = levels[i];
  }
  std::vector<std::string> ids;
  for (const library::Row& r : accArchiveOrder(rows, 2)) ids.push_back(r.ID);
  EXPECT_EQ(ids, (std::vector<std::string>{"r1", "r3", "r0", "r2"}));
}

TEST(ACCFitTexts, DeviationLossAndDetails) {
  simulation::ACCError e;
  // A default error prints a dash. A delta prints with its sign, three decimals and the unit, and
  // a percent follows in parentheses with two decimals: 1.5 becomes "(+1.50%)".
  EXPECT_EQ(accDeviationText(e, "s"), "—");
  e.ResultDelta = 0.125;
  EXPECT_EQ(accDeviationText(e, "s"), "+0.125 s");
  e.ResultPercent = 1.5;
  EXPECT_EQ(accDeviationText(e, "s"), "+0.125 s (+1.50%)");
  e.ResultDelta = -2;
  e.ResultPercent = -0.25;
  EXPECT_EQ(accDeviationText(e, "km/h"), "-2.000 km/h (-0.25%)");

  // The loss 0.123456 prints as 0.1235 and 0.01 as 0.01. Setting only StepAfter adds nothing. The
  // smoothing line appears once StepRaw is set, with steps at two decimals, 3.456 → 3.46.
  simulation::ACCFitResult r;
  r.LossBefore = 0.123456;
  r.LossAfter = 0.01;
  r.StepAfter = 1.234;
  EXPECT_EQ(accReportDetail(uiLanguage::english, r), "Player / AI before → fitted · loss 0.1235 → 0.01");
  r.StepRaw = 3.456;
  EXPECT_EQ(accReportDetail(uiLanguage::english, r),
            "Player / AI before → fitted · loss 0.1235 → 0.01\n"
            "Largest ACC step before and after smoothing: 3.46 → 1.23 m/s²");

  simulation::ACCFitTest t;
  for (const simulation::Scenario& s : simulation::Standard())
    if (s.ID == "0-100") t.Scenario = s;
  // Builds a run in seconds with the given status and an optional value.
  const auto run = [](std::string status, std::optional<double> value) {
    simulation::Run r;
    r.Status = std::move(status);
    r.Value = value;
    r.Unit = "s";
    return r;
  };
  t.Reference = run("ok", 7.5);
  t.Before = run("unreached", std::nullopt);
  t.After = run("ok", 7.625);
  t.AfterError.ResultDelta = 0.125;
  t.BeforeError.Speed.RMSE = 4.5;
  t.AfterError.Speed.RMSE = 0.25;
  t.BeforeError.Acceleration.RMSE = 1;
  t.AfterError.Acceleration.RMSE = 0.0625;
  // A run without a value prints its status, as "unreached" shows. Values print with three
  // decimals.
  EXPECT_EQ(accRunsText(kEnglish, t), "7.500 s / unreached → 7.625 s");
  // The scenario title and a blank line come first, then the runs and deviation lines. Before and
  // after pairs print with three decimals, so 0.0625 shows as 0.062. The default BeforeError
  // prints as a dash.
  EXPECT_EQ(accTestDetails(kEnglish, t),
            "0–100 km/h\n\n"
            "Player / AI before → fitted: 7.500 s / unreached → 7.625 s\n"
            "Result deviation: — → +0.125 s\n"
            "Speed RMSE: 4.500 → 0.250 km/h\n"
            "Acceleration RMSE: 1.000 → 0.062 m/s²");
}

// A loose CARP text open in the editor, with other files beside it.
struct FitScreen {
  testsupport::TempDir dir{"acc-fit"};
  testsupport::TempDir other{"acc-ref"};
  Window w;
  library::Row row;
  // Writes one CARP text, inspects it into a single row, adds that row to the library and opens it
  // as draft and original. A load failure records a failure and leaves the editor unopened.
  FitScreen() {
    dir.Write("carp.txt", CarpCar().text());
    row = library::Inspect(dir.path("carp.txt"))->front();
    w.ui->library.insertRows({row});
    Result<vehicle::Document> d = w.ui->editor.slotDocument(row);
    if (!d) ADD_FAILURE() << d.error().message();
    else w.ui->editor.setEditor(*w.ui, *d, *d, row.Hash, false, row);
  }
  std::shared_ptr<ui::prompt> prompt() const { return w.ui->prompt; }
  // Sets field "2" on a clone, then assigns the draft and sets dirty directly. A dialog or report
  // opened before the call then reports kDraftChanged.
  void edit(double mass) {
    vehicle::Document edited = *w.ui->editor.doc.Clone();
    ASSERT_TRUE(edited.Apply("2", {mass}));
    w.ui->editor.doc = edited;
    w.ui->editor.dirty = true;
  }
  // In the open test dialog: only "0-100" ticked, smoothing off, Calculate.
  void calculate() {
    // Requires the test dialog to be open with a checked set. Clearing it first ensures only
    // "0–100 km/h" is ticked. The checked map is keyed by the row index cast to int64.
    const std::shared_ptr<ui::prompt> p = prompt();
    ASSERT_TRUE(p && p->pick()->checked);
    ASSERT_EQ(p->title, "AI fit tests");
    p->pick()->checked->clear();
    for (std::size_t i = 0; i < p->pick()->items.size(); ++i)
      if (p->pick()->items[i].title == "0–100 km/h") (*p->pick()->checked)[static_cast<std::int64_t>(i)] = true;
    ASSERT_EQ(selectedCount(*p->pick()->checked), 1);
    EXPECT_EQ(p->aux, "Smoothing: on");
    p->auxAction();
    EXPECT_EQ(p->aux, "Smoothing: off");
    w.ui->submit();
  }
};

TEST(ACCFitScreen, ReferenceFilesAreCheckedBeforeAnythingOpens) {
  FitScreen s;
  // Lists the reference choices for the open TXT. Its detail names the destination path.
  ASSERT_TRUE(chooseACCReference(*s.w.ui));
  std::shared_ptr<ui::prompt> list = s.prompt();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title, "Manual drivetrain reference");
  EXPECT_EQ(list->detail, "Destination TXT: " + s.row.Source.Path);
  ASSERT_EQ(list->pick()->items.size(), 2u);  // no ZRK of this level: the destination and "External file…"
  EXPECT_EQ(list->pick()->items[0].title, "carp.txt");
  EXPECT_EQ(list->pick()->items[1].title, "External file…");

  // Destination snapshot shared by the opens below: the row, draft, original and comparison stamp
  // at this moment.
  auto d = std::make_shared<const accDestination>(
      accDestination{s.row, s.w.ui->editor.doc, s.w.ui->editor.original, s.w.ui->comparison.editorComparisonStamp(*s.w.ui)});
  // An archive holding only car.fce has no CARP entry and is refused.
  s.other.Write("CAR.VIV", testsupport::VivBytes(testsupport::VivLayout({{"car.fce", "body"}})));
  Status empty = openACCReference(*s.w.ui, s.other.path("CAR.VIV"), d);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().message(), "no CARP entries in " + s.other.path("CAR.VIV"));
  // A plain text name is refused by the same name rule as accIsArchive.
  s.other.Write("notes.txt", "hello");
  Status notes = openACCReference(*s.w.ui, s.other.path("notes.txt"), d);
  ASSERT_FALSE(notes);
  EXPECT_EQ(notes.error().message(), "expected a CARP file or CAR.VIV: " + s.other.path("notes.txt"));

  // A level-2 name in capitals is a CARP reference: no chassis, the test dialog opens.
  s.other.Write("CARP2.TXT", CarpCar().text());
  // Cleared so the prompt each successful open shows can be seen.
  s.w.ui->prompt = nullptr;
  ASSERT_TRUE(openACCReference(*s.w.ui, s.other.path("CARP2.TXT"), d));
  ASSERT_TRUE(s.prompt());
  EXPECT_EQ(s.prompt()->title, "AI fit tests");
  EXPECT_EQ(s.prompt()->action, "Calculate");
  EXPECT_TRUE(s.prompt()->detail.ends_with(" · Tick the tests to run, then apply."));

  // A ZRK reference without its CARP text asks for the destination's chassis.
  s.other.Write("zrk/carp.zrk", testsupport::CarpCarZrkTwin());
  s.w.ui->prompt = nullptr;
  ASSERT_TRUE(openACCReference(*s.w.ui, s.other.path("zrk/carp.zrk"), d));
  ASSERT_TRUE(s.prompt());
  EXPECT_EQ(s.prompt()->title, "Reference chassis");
  EXPECT_EQ(s.prompt()->action, "Use destination chassis");
  EXPECT_TRUE(s.prompt()->detail.ends_with("\nUse the destination TXT as chassis for this reference test?"))
      << s.prompt()->detail;
  // Accepting the destination chassis leads on to the test dialog.
  s.w.ui->submit();
  ASSERT_TRUE(s.prompt());
  EXPECT_EQ(s.prompt()->title, "AI fit tests");
}

TEST(ACCFitScreen, AnArchiveListsTheDestinationLevelFirst) {
  FitScreen s;
  auto d = std::make_shared<const accDestination>(
      accDestination{s.row, s.w.ui->editor.doc, s.w.ui->editor.original, s.w.ui->comparison.editorComparisonStamp(*s.w.ui)});
  // carp3.txt is stored first, yet carp.txt is listed first because it matches the destination's
  // level.
  s.other.Write("car.viv", testsupport::VivBytes(testsupport::VivLayout(
                               {{"carp3.txt", CarpCar().text()}, {"carp.txt", CarpCar().text()}})));
  ASSERT_TRUE(openACCReference(*s.w.ui, s.other.path("car.viv"), d));
  ASSERT_TRUE(s.prompt());
  EXPECT_EQ(s.prompt()->detail, "Choose a CARP configuration.");
  ASSERT_EQ(s.prompt()->pick()->items.size(), 2u);
  EXPECT_EQ(s.prompt()->pick()->items[0].title, "carp.txt");
  EXPECT_EQ(s.prompt()->pick()->items[1].title, "carp3.txt");
}

TEST(ACCFitScreen, AFitAppliesOnceUndoesAndExports) {
  FitScreen s;
  Window& w = s.w;
  ASSERT_TRUE(chooseACCReference(*w.ui));
  // Row 0 is the destination itself, used as its own reference.
  w.ui->rowClick(s.prompt(), 0);  // the destination against itself
  s.calculate();
  // Calculate starts background work and shows kCalculatingCARP. settle runs the work to
  // completion.
  ASSERT_TRUE(w.ui->busy()) << (s.prompt() ? s.prompt()->err : "");
  EXPECT_EQ(w.ui->status, kCalculatingCARP);
  w.settle();
  ASSERT_TRUE(w.ui->fitting.accFit) << w.ui->status;
  EXPECT_EQ(w.ui->status, "") << "the footer still reports the finished fit as running";
  const std::shared_ptr<accFitPreview> f = w.ui->fitting.accFit;
  // A TXT reference brings no chassis, and with smoothing off StepRaw stays empty.
  EXPECT_FALSE(f->report.Chassis);
  EXPECT_FALSE(f->report.Result.StepRaw);
  std::shared_ptr<ui::prompt> menu = s.prompt();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->title, "AI fit report");
  EXPECT_EQ(menu->detail.find('\n'), std::string::npos);  // smoothing off: the loss line alone
  // Use as draft, then export, then one row for each ticked test.
  ASSERT_EQ(menu->pick()->items.size(), 3u);
  EXPECT_EQ(menu->pick()->items[0].title, "Use as draft");
  EXPECT_EQ(menu->pick()->items[0].detail, s.row.Source.Path);
  EXPECT_EQ(menu->pick()->items[2].title, "0–100 km/h");

  // Apply: one undo step; the second apply changes nothing.
  w.ui->rowClick(menu, 0);
  EXPECT_EQ(w.ui->editor.doc, f->report.Result.CARP);
  EXPECT_TRUE(w.ui->editor.dirty);
  ASSERT_EQ(w.ui->actions.size(), 1u);
  EXPECT_EQ(w.ui->actions.back().title, "Fit TXT AI to manual engine…");
  EXPECT_EQ(w.ui->status, "Draft updated · save to publish changes");
  // The report stays open and its first row reads "Applied to draft". A second click adds no
  // action.
  ASSERT_EQ(s.prompt(), menu);
  EXPECT_EQ(menu->pick()->items[0].title, "Applied to draft");
  w.ui->rowClick(menu, 0);
  EXPECT_EQ(w.ui->actions.size(), 1u);
  EXPECT_EQ(s.prompt(), menu);

  // Undo, and the report can be applied again.
  w.ui->prompt = nullptr;
  // Undo returns the draft to clean. Reopening the report offers "Use as draft" again, and the
  // action list still holds one entry after the second apply.
  w.ui->historyAction(true);
  EXPECT_FALSE(w.ui->editor.dirty);
  showACCReport(*w.ui);
  menu = s.prompt();
  EXPECT_EQ(menu->pick()->items[0].title, "Use as draft");
  w.ui->rowClick(menu, 0);
  EXPECT_EQ(w.ui->editor.doc, f->report.Result.CARP);
  EXPECT_EQ(w.ui->actions.size(), 1u);

  // An edit after the application: the report is stale.
  w.ui->prompt = nullptr;
  // Editing after an apply makes the report stale. The apply is refused with kDraftChanged, the
  // prompt stays, and the edited draft is kept.
  s.edit(1234);
  showACCReport(*w.ui);
  menu = s.prompt();
  EXPECT_EQ(menu->pick()->items[0].title, "Use as draft");
  const vehicle::Document edited = w.ui->editor.doc;
  w.ui->rowClick(menu, 0);
  EXPECT_EQ(s.prompt(), menu);
  EXPECT_EQ(menu->err, kDraftChanged);
  EXPECT_EQ(w.ui->editor.doc, edited);

  // Export the three formats.
  const struct {
    std::int64_t row;
    const char* name;
  } formats[] = {{0, "fit.html"}, {1, "fit.json"}, {2, "fit.pdf"}};
  // Row 1 opens the export kinds as a child of the report. The fake dialog answers with the path,
  // x.row picks the format, and the window settles twice before the status is checked.
  for (const auto& x : formats) {
    w.ui->prompt = menu;
    w.ui->rowClick(menu, 1);
    const std::shared_ptr<ui::prompt> kinds = s.prompt();
    ASSERT_TRUE(kinds);
    EXPECT_EQ(kinds->title, "Export AI fit report…");
    EXPECT_EQ(kinds->parent, menu);
    w.dialogs->answers = {s.other.path(x.name)};
    w.ui->rowClick(kinds, x.row);
    w.settle();
    w.settle();
    EXPECT_FALSE(w.ui->failed) << w.ui->status;
    EXPECT_EQ(w.ui->status, "Exported to " + s.other.path(x.name));
    ASSERT_TRUE(std::filesystem::exists(s.other.path(x.name))) << x.name;
  }
  ASSERT_FALSE(w.dialogs->requests.empty());
  // The last dialog request was for PDF, so it suggests "ai-acc-fit.pdf".
  EXPECT_EQ(w.dialogs->requests.back().suggestion, "ai-acc-fit.pdf");
  std::ifstream json(s.other.path("fit.json"));
  const std::string jsonText((std::istreambuf_iterator<char>(json)), std::istreambuf_iterator<char>());
  // The JSON report must carry schema version 1, and the PDF must pass PdfProbe with exit status
  // 0.
  EXPECT_NE(jsonText.find("\"schema_version\": 1"), std::string::npos);
  std::ifstream pdf(s.other.path("fit.pdf"), std::ios::binary);
  const std::string pdfBytes((std::istreambuf_iterator<char>(pdf)), std::istreambuf_iterator<char>());
  const testsupport::ToolRun check = testsupport::PdfProbe(pdfBytes).check();
  EXPECT_EQ(check.status, 0) << check.output;

  // Details of the fitted test return to the list.
  w.ui->prompt = menu;
  // Row 2 is the first fitted test. Its details match accTestDetails, and submitting goes back to
  // the report.
  w.ui->rowClick(menu, 2);
  ASSERT_TRUE(s.prompt());
  EXPECT_EQ(s.prompt()->title, "Details");
  EXPECT_EQ(s.prompt()->details()->message, accTestDetails(w.ui->speed(), f->report.Result.Tests[0]));
  w.ui->submit();
  EXPECT_EQ(s.prompt(), menu);
}

// The report list stays open through an export, whether the dialog program
// or the in-window browser standing in for it chooses the file: after a
// cancel, a save, and a save that replaces a file.
TEST(ACCFitScreen, TheReportListStaysThroughAnExport) {
  FitScreen s;
  Window& w = s.w;
  ASSERT_TRUE(chooseACCReference(*w.ui));
  w.ui->rowClick(s.prompt(), 0);
  s.calculate();
  w.settle();
  const std::shared_ptr<ui::prompt> menu = s.prompt();
  ASSERT_TRUE(menu && w.ui->fitting.accFit) << w.ui->status;
  ASSERT_EQ(menu->title, "AI fit report");
  const std::string html = s.other.path("fit.html");
  for (bool dialogProgram : {true, false}) {
    SCOPED_TRACE(dialogProgram ? "dialog program" : "in-window browser");
    // false routes the export through the in-window browser instead of the dialog program.
    w.dialogs->available = dialogProgram;
    // Each round starts with no file and an empty status.
    std::filesystem::remove(html);
    w.ui->message("");
    // "Export AI fit report…", HTML, answered with the path; empty cancels.
    const auto exportHTML = [&](const std::string& path) {
      w.dialogs->answers = {path};
      w.ui->rowClick(menu, 1);
      ASSERT_EQ(s.prompt()->title, "Export AI fit report…");
      w.ui->rowClick(s.prompt(), 0);
      // In the browser an empty path cancels after one window step. Otherwise the path is typed
      // and submitted, and an existing file brings up a replace prompt, also parented to the
      // report, which submit confirms.
      if (!dialogProgram) {
        const std::shared_ptr<ui::prompt> browser = s.prompt();
        ASSERT_TRUE(browser && browser->browser());
        EXPECT_EQ(browser->parent, menu);
        if (path.empty()) {
          ASSERT_TRUE(w.steps(1));
          ASSERT_TRUE(testing::clickBrowserCancel(*w.ui));
        } else {
          browser->browser()->path = newEdit(path);
          w.ui->browserSubmit(browser, false);
          if (std::filesystem::exists(path)) {
            ASSERT_TRUE(s.prompt());
            ASSERT_EQ(s.prompt()->title, "Replace existing file?");
            EXPECT_EQ(s.prompt()->parent, menu);
            w.ui->submit();
          }
        }
      }
      w.settle();
    };
    exportHTML("");
    EXPECT_EQ(s.prompt(), menu);
    EXPECT_FALSE(std::filesystem::exists(html));
    // The first pass writes a new file. The second writes "old" first, so replacing is exercised,
    // and the result must contain "<html".
    for (bool replace : {false, true}) {
      if (replace) s.other.Write("fit.html", "old");
      exportHTML(html);
      EXPECT_EQ(s.prompt(), menu);
      EXPECT_FALSE(w.ui->failed) << w.ui->status;
      EXPECT_EQ(w.ui->status, "Exported to " + html);
      std::ifstream in(html, std::ios::binary);
      const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_NE(written.find("<html"), std::string::npos);
      w.ui->message("");
    }
  }
}

// The edit lands between opening the dialog and Calculate. Nothing starts, the dialog stays with
// kDraftChanged, and no fit is stored.
TEST(ACCFitScreen, AnEditBeforeCalculateStartsNothing) {
  FitScreen s;
  ASSERT_TRUE(chooseACCReference(*s.w.ui));
  s.w.ui->rowClick(s.prompt(), 0);
  const std::shared_ptr<ui::prompt> dialog = s.prompt();
  s.edit(1234);
  s.calculate();
  EXPECT_FALSE(s.w.ui->busy());
  EXPECT_EQ(s.prompt(), dialog);
  EXPECT_EQ(dialog->err, kDraftChanged);
  EXPECT_FALSE(s.w.ui->fitting.accFit);
}

}  // namespace
}  // namespace kelmor::ui
