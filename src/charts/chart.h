// Line charts: the description every chart of the program is made of, and
// one fixed 880 by 440 layout that issues line and text operations to a
// painter, so the same chart becomes SVG, PNG or part of a PDF page.
//
// Index:
//   RGBA, XY, Series, Plot   the chart description (value types)
//   Palette                  the eight default series colours
//   Painter                  what the layout draws through
//   Draw                     the layout (its arithmetic is the chart core's, charts/core.h)
//   SVG / SVGText / PNG      the two file painters
//   writeJson                a plot as JSON (keys "Title", "X", "Y", "Series", ...)
#pragma once

#include "base/color.h"
#include "base/error.h"
#include "base/json_writer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::charts {

// The chart description's name for the program's colour.
using RGBA = kelmor::Color;

// One point of a line; a non-finite X or Y is a gap in the line.
struct XY {
  double X = 0;
  double Y = 0;
  friend bool operator==(const XY&, const XY&) = default;
};

struct Series {
  std::string Name;                // legend text
  std::vector<XY> Points;          // in drawing order
  std::optional<RGBA> Color;       // absent: palette entry of the series number
  bool Dashed = false;             // drawn dashed (6 on, 4 off)
  bool Dotted = false;             // for views that honour it; the layout ignores it
  float Width = 0;                 // stroke width for views that honour it; 0 = default

  // Width when it lies in 1..8, else 2 (also for 0 and NaN).
  float StrokeWidth() const;
};

struct Plot {
  std::string Title;                     // drawn at the top left, cut to 86 characters
  std::string X;                         // horizontal axis label
  std::string Y;                         // vertical axis label
  std::vector<charts::Series> Series;    // drawn in this order
  bool HideLegend = false;
};

// Series i without a colour of its own takes entry i mod 8.
extern const std::array<RGBA, 8> Palette;

inline constexpr int Width = 880;   // canvas size in units (SVG) and pixels (PNG)
inline constexpr int Height = 440;
inline constexpr double PlotLeft = 76;     // the plot frame of the report layout, canvas units
inline constexpr double PlotRight = 850;
inline constexpr double PlotTop = 46;
inline constexpr double PlotBottom = 323;
inline constexpr RGBA TextColor{31, 38, 53, 255};
inline constexpr RGBA GridColor{220, 225, 234, 255};

class Painter {
 public:
  virtual ~Painter() = default;
  // A straight line in canvas units.
  virtual void Line(double x1, double y1, double x2, double y2, RGBA color) = 0;
  // Text whose baseline starts at (x, y).
  virtual void Text(double x, double y, std::string_view text, RGBA color) = 0;
};

// Lays the plot out on the 880 by 440 canvas through the painter. Never
// fails; what the painter does with a failure is its own affair.
void Draw(Painter& painter, const Plot& plot);

// Takes the output chunk by chunk; the same type as the atomic publisher's
// writer, so a chart can be written straight into a published file.
using Writer = std::function<Status(std::span<const std::uint8_t>)>;

// The plot as one SVG document. The first failed write is returned
// unchanged and nothing more is written after it.
Status SVG(const Writer& writer, const Plot& plot);
// The SVG document as text (for pages that inline it).
std::string SVGText(const Plot& plot);
// The plot as an 880 by 440 PNG image (the embedded font at 13 pixels per
// em, unhinted). A font or encoding failure is returned unchanged.
Status PNG(const Writer& writer, const Plot& plot);

// HTML escaping of the SVG text: & ' < > " only.
std::string escapeText(std::string_view text);

void writeJson(JsonWriter& w, const XY& p);
void writeJson(JsonWriter& w, const Series& s);
void writeJson(JsonWriter& w, const Plot& p);

}  // namespace kelmor::charts
