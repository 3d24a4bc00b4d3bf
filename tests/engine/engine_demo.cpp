// The demo game in a real window, for the end-to-end checks under Xvfb:
// prints how the loop ended ("closed", "interrupted" or "escape").
#include "engine/demo_game.h"
#include "engine/sdl_runner.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {
// Set by the SIGINT handler and handed to the game as its stop flag; atomic so the handler's store
// reaches the loop's thread.
std::atomic<bool> interrupted{false};
void onInterrupt(int) { interrupted = true; }
}  // namespace

int main() {
  using namespace kelmor::engine;
  std::signal(SIGINT, onInterrupt);
  auto font = Font::Embedded();
  if (!font) return std::fprintf(stderr, "%s\n", font.error().message().c_str()), 1;
  auto face = Face::Make(*font, {15, 72, true});
  if (!face) return std::fprintf(stderr, "%s\n", face.error().message().c_str()), 1;
  auto runner = OpenSdlRunner();
  if (!runner) return std::fprintf(stderr, "%s\n", runner.error().message().c_str()), 1;
  Runner& r = **runner;
  r.setTitle("kelmor engine demo");
  r.setSize({1240, 790});
  r.setSizeLimits({960, 640}, {-1, -1});
  r.setResizable(true);
  // With closing handled, a close request only sets closing() and the game ends the loop, which
  // lets the report below tell "closed" from "escape".
  r.setClosingHandled(true);
  DemoGame game(r, *face);
  game.stop = &interrupted;
  kelmor::Status st = r.Run(game);
  if (!st) return std::fprintf(stderr, "%s\n", st.error().message().c_str()), 1;
  // The interrupt is checked first, so a Ctrl-C after a close request still reports "interrupted".
  std::printf("%s after %d updates\n", interrupted ? "interrupted" : r.closing() ? "closed" : "escape", game.updates);
  return 0;
}
