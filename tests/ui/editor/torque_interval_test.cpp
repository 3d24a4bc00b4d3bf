// "Resample RPM…" of a ZRK draft: the step prompt's checks, the before and
// after summary, and the one undo step of the confirmed resample.
#include "support/zrk_twin.h"
#include "ui/modal.h"
#include "ui/ui.h"
#include "ui/ui_window.h"

#include <gtest/gtest.h>

#include <utility>

namespace kelmor::ui {
namespace {

using testing::Window;

// A ZRK draft of 17 samples every 500 RPM (0–8000) and a redline of 8000;
// the last gear rows reach less than that at the drag calibration speed.
vehicle::Document curve() {
  vehicle::Document d = *vehicle::Parse(vehicle::Kind::ZRK, testsupport::CarpCarZrkTwin());
  zrk::Profile& p = *d.ZRK();
  p.Redline = 8000;
  p.Torque.resize(17);
  p.Automatic.back().VelocityRPM = 110;  // 7,700 RPM at 70 m/s
  return d;
}

struct Draft {
  Window w;
  Draft() {
    library::Row r;
    r.ID = "zrk";
    r.Kind = vehicle::Kind::ZRK;
    r.Source.Path = "/nowhere/carp.zrk";
    vehicle::Document d = curve();
    w.ui->editor.setEditor(*w.ui, d, d, "hash", false, r);
  }
  UI& ui() { return *w.ui; }
  // Types text into the open prompt and applies it.
  void type(const std::string& text) {
    const std::shared_ptr<prompt> p = ui().prompt;
    ASSERT_TRUE(p);
    std::u32string typed(text.begin(), text.end());
    p->input(0)->selectAll();
    p->input(0)->replace(typed);
    ui().submit();
  }
};

TEST(EditorTorqueInterval, TheStepRowOpensThePromptAndBadStepsAreRefused) {
  Draft d;
  UI& ui = d.ui();
  const zrk::Profile& p = *std::as_const(ui.editor.doc).ZRK();
  ASSERT_LT(p.Manual.back().VelocityRPM * p.Calibration, 8000);
  ASSERT_LT(p.Automatic.back().VelocityRPM * p.Calibration, 8000);
  vehicle::Field step;
  step.Key = "step";
  step.Values = {500};
  ui.editor.editParameterMode(ui, false, step);
  const std::shared_ptr<prompt> ask = ui.prompt;
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->title, "Torque interval RPM");
  EXPECT_EQ(ask->input(0)->value(), "500");
  for (const char* bad : {"0", "65536", "-5", "12.5", "x"}) {
    d.type(bad);
    EXPECT_EQ(ui.prompt, ask) << bad;
    EXPECT_EQ(ask->err, "Enter a whole RPM interval from 1 to 65535.") << bad;
  }
  d.type(" 500 ");  // the current step: closed, nothing changed
  EXPECT_FALSE(ui.prompt);
  EXPECT_FALSE(ui.editor.dirty);
  EXPECT_TRUE(ui.actions.empty());
}

TEST(EditorTorqueInterval, ResamplingShowsBothCurvesAndAppliesOnConfirm) {
  const struct {
    const char* step;
    std::size_t samples;
    int last;
    bool roundedUp;
  } cases[] = {{"300", 28, 8100, true}, {"1000", 9, 8000, false}};
  for (const auto& c : cases) {
    Draft d;
    UI& ui = d.ui();
    ui.editor.editTorqueInterval(ui);
    d.type(c.step);
    ASSERT_TRUE(ui.prompt) << c.step;
    EXPECT_EQ(ui.prompt->title, "Resample torque curve?");
    std::string detail = "Before: 500 RPM step · 17 points · 0–8000 RPM\nAfter: " + std::string(c.step) +
                         " RPM step · " + std::to_string(c.samples) + " points · 0–" + std::to_string(c.last) +
                         " RPM\nTorque is interpolated at the same RPM. Redline stays the same.";
    if (c.roundedUp) detail += "\nThe last point is rounded up to cover the current range.";
    EXPECT_EQ(ui.prompt->detail, detail);
    EXPECT_FALSE(ui.editor.dirty);  // nothing before the confirmation
    ui.submit();
    const zrk::Profile& after = *std::as_const(ui.editor.doc).ZRK();
    EXPECT_EQ(after.Step, std::stoi(c.step));
    EXPECT_EQ(after.Torque.size(), c.samples);
    EXPECT_EQ(after.Redline, 8000);
    EXPECT_TRUE(ui.editor.dirty);
    ASSERT_EQ(ui.actions.size(), 1u);
    EXPECT_EQ(ui.actions.back().title, "Resample torque");
    EXPECT_EQ(ui.status, "Draft updated · save to publish changes");
    // The draft as opened is untouched: undo brings the old curve back.
    ui.historyAction(true);
    EXPECT_EQ(std::as_const(ui.editor.doc).ZRK()->Torque.size(), 17u);
  }
}

}  // namespace
}  // namespace kelmor::ui
