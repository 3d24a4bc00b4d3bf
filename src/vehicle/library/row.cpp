#include "vehicle/library/row.h"

#include "vehicle/library/row_specs.h"

namespace kelmor::library {

void writeJson(JsonWriter& w, const Row& row) {
  w.beginObject();
  w.field("source", row.Source);
  w.field("configuration_id", row.ID);
  w.field("vehicle_id", row.VehicleID);
  w.field("car", row.Car);
  w.fieldOmitEmpty("class", row.Class);
  w.fieldOmitEmpty("car_id", row.CarID);
  w.fieldOmitEmpty("fedata_serial", row.Serial);
  w.field("upgrade", row.Level);
  w.field("format", row.Kind);
  w.fieldOmitEmpty("hash", row.Hash);
  writeSpecsField(w, row);
  w.fieldOmitEmpty("issue", row.Issue);
  w.fieldOmitEmpty("override_count", row.OverrideCount);
  w.endObject();
}

void writeJson(JsonWriter& w, const Diagnostic& d) {
  w.beginObject();
  w.field("path", d.Path);
  w.field("message", d.Message);
  w.endObject();
}

void writeJson(JsonWriter& w, const Catalog& c) {
  w.beginObject();
  w.field("configurations", c.Rows);
  w.field("diagnostics", c.Diagnostics);
  w.endObject();
}

}  // namespace kelmor::library
