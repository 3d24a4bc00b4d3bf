#include "base/abandon.h"

#include "base/publish.h"
#include "support/game_tree_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kelmor {
namespace {

using testsupport::GameTree;

// Abandoning is for good, so each case runs in a child process of its own,
// which exits with 0 when all held.

int undoesInFlightOnceAndLaterAtOnce() {
  int undone = 0, later = 0, finished = 0;
  {
    OnAbandon gone([&] { ++finished; });  // work that ended before: nothing to undo
  }
  OnAbandon inFlight([&] { ++undone; });
  AbandonProcess();
  AbandonProcess();  // once only
  OnAbandon started([&] { ++later; });
  return undone == 1 && later == 1 && finished == 0 ? 0 : 1;
}

TEST(AbandonDeathTest, UndoesWhatIsInFlightOnceAndLaterWorkAtOnce) {
  EXPECT_EXIT(std::exit(undoesInFlightOnceAndLaterAtOnce()), ::testing::ExitedWithCode(0), "");
}

// A publish caught by the end of the process: its temporary file goes, and
// the destination keeps its old content whole.
int publishInFlight(const GameTree& tree) {
  Status s = Publish(tree.path("report.json"), true, [&](const Writer& w) -> Status {
    const std::string half = "{\"half\": ";
    TRY(w(std::span(reinterpret_cast<const std::uint8_t*>(half.data()), half.size())));
    AbandonProcess();
    return {};
  });
  bool temporary = false;
  for (const std::string& name : tree.names()) temporary = temporary || name.starts_with(TempPrefix);
  return !s && !temporary && tree.read("report.json") == "old" ? 0 : 1;
}

TEST(AbandonDeathTest, APublishInFlightLeavesNoTemporaryFile) {
  GameTree tree;
  tree.file("report.json", "old");
  EXPECT_EXIT(std::exit(publishInFlight(tree)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kelmor
