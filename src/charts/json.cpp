/*
 * Serialises XY, Series and Plot to JSON through one field table per type that pairs each JSON key
 * with a member; each writeJson hands its object and table to writeJsonFields.
 */
#include "base/json_fields.h"
#include "charts/chart.h"

namespace kelmor::charts {

namespace {

constexpr auto xyFields = jsonFields(jsonField("X", &XY::X), jsonField("Y", &XY::Y));

// The key strings are the output format: Name and Points are capitalised, the styling keys
// lower-case, so renaming one changes what readers of the JSON see.
constexpr auto seriesFields =
    jsonFields(jsonField("Name", &Series::Name), jsonFieldNullIfEmpty("Points", &Series::Points),
               jsonFieldOmitEmpty("color", &Series::Color), jsonFieldOmitEmpty("dashed", &Series::Dashed),
               jsonFieldOmitEmpty("dotted", &Series::Dotted), jsonFieldOmitEmpty("width", &Series::Width));

constexpr auto plotFields =
    jsonFields(jsonField("Title", &Plot::Title), jsonField("X", &Plot::X), jsonField("Y", &Plot::Y),
               jsonFieldNullIfEmpty("Series", &Plot::Series), jsonFieldOmitEmpty("hide_legend", &Plot::HideLegend));

}  // namespace

void writeJson(JsonWriter& w, const XY& p) { writeJsonFields(w, p, xyFields); }
void writeJson(JsonWriter& w, const Series& s) { writeJsonFields(w, s, seriesFields); }
void writeJson(JsonWriter& w, const Plot& p) { writeJsonFields(w, p, plotFields); }

}  // namespace kelmor::charts
