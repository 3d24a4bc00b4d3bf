#include "engine/game.h"

namespace kelmor::engine {

const Error& Termination() {
  static const Error e = Error::sentinel("regular termination");
  return e;
}

bool IsTermination(const Error& e) { return e.is(Termination()); }

void Game::DrawFinalScreen(Canvas& screen, const Image& logical, const Transform& t) {
  screen.clear({0, 0, 0, 255});
  screen.image(logical, t, Filter::Bilinear);
}

}  // namespace kelmor::engine
