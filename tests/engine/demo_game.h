// A small game that exercises what the GUI needs of the engine: shapes,
// text, a button clicked on the press, typed text, key durations, closing.
#pragma once

#include "engine/game.h"

#include <atomic>
#include <string>

namespace kelmor::engine {

class DemoGame : public Game {
 public:
  DemoGame(Host& host, Face face) : host_(host), face_(std::move(face)) {}

  Status Update() override;
  void Draw(Canvas& screen) override;
  Size Layout(Size outside) override;

  static constexpr Rect kButton{40, 300, 200, 340};

  int updates = 0;
  int clicks = 0;          // presses of the left button on the button
  int longestA = 0;        // longest duration of A seen, in ticks
  int pressesA = 0;        // ticks in which A went down
  std::string typed;       // every character typed
  std::atomic<bool>* stop = nullptr;  // set from a signal handler
  Size logical{1240, 790};

 private:
  Host& host_;
  Face face_;
};

}  // namespace kelmor::engine
