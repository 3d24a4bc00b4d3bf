// The History tab: the history folder, its listing and a re-run batch
// running beside the background operation.
#pragma once

#include "base/error.h"
#include "benchmark/history.h"
#include "benchmark/queue.h"
#include "benchmark/record.h"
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

  // --- the listing and the re-run batch (history/page.cpp) -----------------------------
  Status refreshHistory(UI& ui);                // prunes and lists the history folder (Settings, the comparison too)
  // Saves a new session pruned to the limit, then refreshes a shown History
  // tab; a saved session's ID comes back also when the refresh fails. The
  // comparison saves its runs through it.
  benchmark::Saved saveHistory(UI& ui, const std::vector<benchmark::Record>& records);
  // The status line after a save: `done` (naming the session) when all went
  // well; a session on disk whose list could not be brought up to date says
  // `done` first, then why; one that was not saved, only why.
  void showSaved(UI& ui, const benchmark::Saved& saved, const std::string& done);
  void collectHistoryRun(UI& ui);               // takes a finished history re-run batch
  // --- the tab (history/draw.cpp) ------------------------------------------------------
  void drawHistory(UI& ui, engine::Canvas& screen, int x, int y, int width);
  // --- a session and the open records (history/actions.cpp) -----------------------------
  // Restored or recalculated as the background operation; the comparison's
  // "Load history…" opens its choice through it too.
  void openHistory(UI& ui, const benchmark::HistoryEntry& entry);
  void historyInfo(UI& ui, const benchmark::HistoryEntry& entry);  // the session's cars and runs in a list
  void renameHistory(UI& ui, const benchmark::HistoryEntry& entry);  // "Rename…"
  void deleteHistory(UI& ui, const benchmark::HistoryEntry& entry);  // "Delete…"
  void rerunHistory(UI& ui);                    // "Rerun opened": the open records as a new batch
  void useResultsAsBaseline(UI& ui);            // "Use as baseline"
  void clearBaseline(UI& ui);                   // "Clear baseline"
  void clearOpenedRace(UI& ui);                 // comparison view and replay back to the start
};

}  // namespace kelmor::ui
