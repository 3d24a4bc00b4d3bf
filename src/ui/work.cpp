// The one background operation: long work runs on a task of its own and
// hands back either a function that Update applies on the engine thread or
// an error for the status line, through a channel of one slot.
#include "ui/ui.h"

namespace kelmor::ui {

bool UI::refusedWhileBusy() {
  if (!work) return false;
  err(Error("another operation is active"));
  return true;
}

void UI::start(job j) {
  if (refusedWhileBusy()) return;
  Context child = ctx.child();
  stop = [child] { child.cancel(); };
  Channel<workResult> slot;
  work = slot;
  // The slot is empty and receives exactly one result, so the task never
  // waits on it and ends right after the job.
  workTask = std::jthread([j = std::move(j), child, slot]() mutable { slot.trySend(j(child)); });
}

void UI::collectWork() {
  if (!work) return;
  std::optional<workResult> r = work->tryReceive();
  if (!r) return;
  if (stop) stop();
  work.reset();
  stop = nullptr;
  slotBusy = false;
  if (workTask.joinable()) workTask.join();
  if (r->apply) r->apply();
  if (r->err) err(*r->err);
}

}  // namespace kelmor::ui
