// "Resample RPM…" of a ZRK draft: the torque curve on a new RPM step,
// interpolated at the same RPM, shown before and after and applied only
// once the user confirms.
#include "ui/editor/page.h"

#include "base/number.h"
#include "ui/locales.h"
#include "ui/ui.h"

#include <cstdint>
#include <string>
#include <utility>

namespace kelmor::ui {

namespace {

// "Before: …" or "After: …" of a profile: step, sample count and the last sample's RPM.
std::string curveLine(UI& ui, std::string_view format, const zrk::Profile& p) {
  const std::int64_t count = static_cast<std::int64_t>(p.Torque.size());
  // The last sample sits at Step × (count − 1): step 250 with 9 samples gives 0–2000 RPM, and an
  // empty curve gives 0.
  const std::int64_t last = static_cast<std::int64_t>(p.Step) * (count > 0 ? count - 1 : 0);
  return fillFormat(ui.tr(format), {std::to_string(p.Step), std::to_string(count), std::to_string(last)});
}

// Same end RPM as curveLine's third number, used to spot a resampled curve that reaches further.
std::int64_t lastRPM(const zrk::Profile& p) {
  return static_cast<std::int64_t>(p.Step) * (p.Torque.empty() ? 0 : static_cast<std::int64_t>(p.Torque.size()) - 1);
}

}  // namespace

void editorPage::editTorqueInterval(UI& ui) {
  // Without a ZRK draft there is no torque curve to resample, so no prompt opens.
  if (std::as_const(doc).ZRK() == nullptr) return;
  const std::string current = std::to_string(std::as_const(doc).ZRK()->Step);
  ui.ask("Torque interval RPM", "Enter a new RPM interval to preview the resampled curve.", current,
         [this, &ui](std::string text) -> Status {
           // The draft is read again when the answer arrives, not taken from when the prompt
           // opened.
           const zrk::Profile* before = std::as_const(doc).ZRK();
           if (before == nullptr) return {};
           Result<std::uint32_t> step = readTypedInt<std::uint32_t>(text);
           // A failed parse, zero or anything above 65535 is refused with a message.
           if (!step || *step < 1 || *step > 65535)
             return tl::unexpected(Error(ui.tr("Enter a whole RPM interval from 1 to 65535.")));
           // Entering the current step ends the prompt with no preview and no change.
           if (*step == before->Step) return {};
           // Resampling builds a separate document; the draft stays untouched until the user
           // confirms.
           vehicle::ValidatedDocument resampled = vehicle::ResampleCurve(std::as_const(doc), static_cast<int>(*step));
           TRY(resampled.status);
           const zrk::Profile* after = std::as_const(resampled.document).ZRK();
           if (after == nullptr) return tl::unexpected(Error("resampled curve is not a ZRK profile"));
           std::string detail = curveLine(ui, "Before: %d RPM step · %d points · 0–%d RPM", *before) + "\n" +
                                curveLine(ui, "After: %d RPM step · %d points · 0–%d RPM", *after) + "\n" +
                                ui.tr("Torque is interpolated at the same RPM. Redline stays the same.");
           // E.g. 0–2000 RPM at step 250 resampled to step 300 ends at 2100.
           if (lastRPM(*after) > lastRPM(*before))
             detail += "\n" + ui.tr("The last point is rounded up to cover the current range.");
           ui.confirm("Resample torque curve?", std::move(detail), "Resample",
                      [this, &ui, result = std::move(resampled.document)]() -> Status {
                        replaceDraft(ui, "Resample torque", result);
                        return {};
                      });
           return {};
         });
}

}  // namespace kelmor::ui
