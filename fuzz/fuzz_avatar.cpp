// Reads arbitrary bytes as a car model and as a skin, and draws every model
// that is accepted in both views, untextured and with a small skin; none of
// it may crash, read out of bounds or convert an out-of-range float.
#include "vehicle/avatar/render.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace kelmor::avatar;
  const std::span<const std::uint8_t> bytes(data, size);
  std::optional<Skin> decoded = decodeSkin(bytes);
  if (decoded) paint(*decoded, defaultModelColors(), static_cast<int>(size % 10));

  auto m = mesh(bytes);
  if (!m) return 0;
  Skin checker{2, 2, {RGBA{255, 0, 0, 255}, RGBA{0, 0, 0, 0}, RGBA{0, 0, 255, 128}, RGBA{9, 9, 9, 255}}};
  paint(checker, m->colors, 1);
  for (bool top : {false, true}) {
    (void)drawCanvas(*m, nullptr, 0, top);
    (void)drawCanvas(*m, &checker, 2, top);
  }
  return 0;
}
