#include "ui/reports/detail.h"

#include "vehicle/engine.h"

namespace kelmor::ui {

Result<reports::Detail> analyzerDetail(const vehicle::Document& doc, library::Row row) {
  vehicle::Engine engine = TRY(vehicle::EngineOf(doc));
  vehicle::Specs specs = engine.Specs();
  if (!(specs.MassKg > 0) && row.Specs && row.Specs->MassKg > 0) {
    specs.MassKg = row.Specs->MassKg;
    specs.KWPerTonne = 1000 * specs.PeakKW / specs.MassKg;
  }
  row.Specs = specs;
  reports::Detail d;
  d.Row = std::move(row);
  d.Dyno = engine.Dyno(kAnalyzerDynoPoints);
  d.Manual = engine.Gears(false);
  d.Automatic = engine.Gears(true);
  return d;
}

}  // namespace kelmor::ui
