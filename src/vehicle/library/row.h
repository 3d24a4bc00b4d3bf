// The rows of the car library: one per configuration, with where it lives,
// its identities, what the game's data says about the car, and whether it
// can be used.
#pragma once

#include "base/json_reader.h"
#include "base/json_writer.h"
#include "vehicle/engine.h"
#include "vehicle/library/source.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::library {

struct Row {
  library::Source Source;               // source: where the configuration lives
  std::string ID;                       // configuration_id: hash of the place (ConfigurationID)
  std::string VehicleID;                // vehicle_id: shared by one archive's or one folder's configurations
  std::string Car;                      // car: the front-end name, else a name from the folders
  std::string Class;                    // class: "AAA" ... "B", "Pursuit ...", "Regular Pursuit", "Traffic", or empty
  std::uint32_t CarID = 0;              // car_id: the car ID of an extra car folder, else 0
  std::optional<std::uint16_t> Serial;  // fedata_serial: from the front-end data, when a file was usable
  int Level = 0;                        // upgrade: 0 to 3
  vehicle::Kind Kind = vehicle::Kind::None;  // format: "txt" or "zrk"; "" (None) until filled in
  std::string Hash;                     // hash: of the bytes; empty when they could not be read
  std::optional<vehicle::Specs> Specs;  // specs: the engine's headline figures; absent when it cannot be analysed
  std::string Issue;                    // issue: warnings and the error that make it unusable, one a line
  int OverrideCount = 0;                // override_count: CARP overrides of a ZRK profile
  friend bool operator==(const Row&, const Row&) = default;
};

// A problem met while scanning: a file that could not be read or inspected.
struct Diagnostic {
  std::string Path;     // path
  std::string Message;  // message
};

// A library listing: what a scan returns, kept together.
struct Catalog {
  std::vector<Row> Rows;                // configurations
  std::vector<Diagnostic> Diagnostics;  // diagnostics
};

void writeJson(JsonWriter& w, const Row& row);  // keys as noted, empty ones left out
Status readJsonRecord(const JsonIn& in, Row& row);    // the keys the writer writes
void writeJson(JsonWriter& w, const Diagnostic& d);
void writeJson(JsonWriter& w, const Catalog& c);

}  // namespace kelmor::library
