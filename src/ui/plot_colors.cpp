/*
 * Maps an index to its colour in the automatic plot sequence that autoPlotColors hands out.
 */
#include "ui/plot_colors.h"

#include "charts/chart.h"

#include <array>

namespace kelmor::ui {
namespace {

// The extra plot palette, after the chart's own eight.
constexpr std::array<Color, 8> kExtra{{{88, 72, 184, 255},
                                       {177, 113, 45, 255},
                                       {95, 128, 37, 255},
                                       {167, 55, 106, 255},
                                       {28, 119, 107, 255},
                                       {157, 67, 52, 255},
                                       {85, 112, 155, 255},
                                       {118, 83, 57, 255}}};

}  // namespace

// Indexes 0 to 7 come from the chart palette and 8 to 15 from kExtra. Beyond that, the low 24 bits
// of the multiplied index are split into red, green and blue, always opaque.
Color autoPlotColor(std::uint32_t i) {
  if (i < 8) return charts::Palette[i];
  if (i < 16) return kExtra[i - 8];
  const std::uint32_t f = (i - 15) * 0x9E3779u;  // wraps in 32 bits on purpose
  return Color{static_cast<std::uint8_t>(f >> 16), static_cast<std::uint8_t>(f >> 8), static_cast<std::uint8_t>(f),
               255};
}

}  // namespace kelmor::ui
