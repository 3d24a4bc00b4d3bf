#include "engine/game.h"

namespace kelmor::engine {

const Error& Termination() {
  static const Error e = Error::sentinel("regular termination");
  return e;
}

bool IsTermination(const Error& e) { return e.is(Termination()); }

void Game::DrawFinalScreen(Canvas& screen, const Image& logical, const Transform& t) {
  // Unscaled onto a screen of its own size there is no letter box: one pass
  // over the pixels instead of a clear and a paint.
  if (t == Transform{} && logical.size() == screen.target().size()) {
    screen.putOverBlack(logical);
    return;
  }
  screen.clear({0, 0, 0, 255});
  screen.image(logical, t, Filter::Bilinear);
}

void DrawFrame(Game& game, Image& logical, Size logicalSize, Image& device, Size deviceSize, const Transform& t) {
  if (logical.size() != logicalSize) logical = Image(logicalSize.w, logicalSize.h);
  {
    Canvas c(logical);
    if (!game.DrawsWholeScreen()) c.clear({0, 0, 0, 0});
    game.Draw(c);
  }
  if (device.size() != deviceSize) device = Image(deviceSize.w, deviceSize.h);
  Canvas c(device);
  game.DrawFinalScreen(c, logical, t);
}

}  // namespace kelmor::engine
