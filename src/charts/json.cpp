#include "charts/chart.h"

namespace kelmor::charts {

void writeJson(JsonWriter& w, const RGBA& c) {
  w.beginObject();
  w.field("R", c.R).field("G", c.G).field("B", c.B).field("A", c.A);
  w.endObject();
}

void writeJson(JsonWriter& w, const XY& p) {
  w.beginObject();
  w.field("X", p.X).field("Y", p.Y);
  w.endObject();
}

void writeJson(JsonWriter& w, const Series& s) {
  w.beginObject();
  w.field("Name", s.Name);
  w.fieldNullIfEmpty("Points", s.Points);
  if (s.Color) w.field("color", *s.Color);
  w.fieldOmitEmpty("dashed", s.Dashed);
  w.fieldOmitEmpty("dotted", s.Dotted);
  w.fieldOmitEmpty("width", s.Width);
  w.endObject();
}

void writeJson(JsonWriter& w, const Plot& p) {
  w.beginObject();
  w.field("Title", p.Title).field("X", p.X).field("Y", p.Y);
  w.fieldNullIfEmpty("Series", p.Series);
  w.fieldOmitEmpty("hide_legend", p.HideLegend);
  w.endObject();
}

}  // namespace kelmor::charts
