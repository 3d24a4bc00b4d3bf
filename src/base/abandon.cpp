/*
 * Keeps one process-wide list of undo callbacks under a mutex. Each guard adds its undo when it is
 * built and erases it when it goes. AbandonProcess sets the flag once and runs what is still
 * listed. Guards built after that run their undo at once.
 */
#include "base/abandon.h"

#include <mutex>

namespace kelmor {

namespace {

struct Registry {
  std::mutex mu;
  // A list, so each guard's stored iterator stays valid while other guards insert and erase.
  std::list<std::function<void()>> undos;
  bool abandoned = false;
};

// Never destroyed: a thread may still register or leave while the process
// ends.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

}  // namespace

OnAbandon::OnAbandon(std::function<void()> undo) {
  Registry& r = registry();
  std::unique_lock lock(r.mu);
  if (r.abandoned) {
    // Released before the undo runs, so an undo that builds another guard does not lock this mutex
    // twice.
    lock.unlock();
    if (undo) undo();
    return;
  }
  entry_ = r.undos.insert(r.undos.end(), std::move(undo));
  registered_ = true;
}

OnAbandon::~OnAbandon() {
  // A guard whose undo ran at once never inserted anything.
  if (!registered_) return;
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  r.undos.erase(entry_);
}

void AbandonProcess() {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  if (r.abandoned) return;
  r.abandoned = true;
  for (auto& undo : r.undos) {
    if (undo) undo();
  }
}

}  // namespace kelmor
