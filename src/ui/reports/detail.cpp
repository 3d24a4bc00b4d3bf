#include "ui/reports/detail.h"

#include "vehicle/engine.h"

namespace kelmor::ui {

Result<reports::Detail> analyzerDetail(const vehicle::Document& doc, library::Row row) {
  vehicle::Engine engine = TRY(vehicle::EngineOf(doc));
  const bool zrk = doc.Kind() == vehicle::Kind::ZRK;
  // A ZRK profile knows no mass of its own: the row's (the paired text's
  // record 2, or what the library found) stands in for it.
  if (zrk && row.Specs && row.Specs->MassKg > 0) engine.MassKg = row.Specs->MassKg;
  row.Specs = engine.Specs();
  row.Kind = zrk ? vehicle::Kind::ZRK : vehicle::Kind::TXT;
  reports::Detail d;
  d.Row = std::move(row);
  d.Dyno = engine.Dyno(kAnalyzerDynoPoints);
  d.Manual = engine.Gears(false);
  d.Automatic = engine.Gears(true);
  return d;
}

}  // namespace kelmor::ui
