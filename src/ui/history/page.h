// The History tab: the history folder, its listing and a re-run batch
// running beside the background operation.
#pragma once

#include "benchmark/history.h"
#include "benchmark/queue.h"
#include "ui/page.h"

#include <memory>
#include <vector>

namespace kelmor::ui {

struct historyPage : page {
  benchmark::History folder;                    // history: the history folder
  std::vector<benchmark::HistoryEntry> entries; // historyEntries: the listing
  std::shared_ptr<benchmark::Queue> queue;      // running re-run batch, or none

  void enter(UI& ui) override;                  // the listing is refreshed
  void collect(UI& ui) override;                // takes a finished re-run batch
  void draw(UI& ui, engine::Canvas& screen, int x, int y, int width) override;
};

}  // namespace kelmor::ui
