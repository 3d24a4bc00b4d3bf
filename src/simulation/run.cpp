/*
 * Binds the JSON keys of a run's samples, gear changes and result to their fields. Each table
 * serves both the writer and the reader, so a key is spelled the same in both directions.
 */
#include "simulation/run.h"

#include "base/json_fields.h"

namespace kelmor::simulation {

constexpr auto pointFields = jsonFields(
    jsonField("seconds", &Point::Time),
    jsonField("meters", &Point::Meters),
    jsonField("kmh", &Point::KMH),
    jsonField("accel_mps2", &Point::Acceleration),
    jsonField("rpm", &Point::RPM),
    jsonField("gear", &Point::Gear));

void writeJson(JsonWriter& w, const Point& p) { writeJsonFields(w, p, pointFields); }

Status readJsonRecord(const JsonIn& in, Point& p) { return readJsonFields(in, p, pointFields); }

constexpr auto shiftFields = jsonFields(
    jsonField("seconds", &Shift::Time),
    jsonField("from", &Shift::From),
    jsonField("to", &Shift::To),
    jsonField("rpm", &Shift::RPM));

void writeJson(JsonWriter& w, const Shift& s) { writeJsonFields(w, s, shiftFields); }

Status readJsonRecord(const JsonIn& in, Shift& s) { return readJsonFields(in, s, shiftFields); }

// On write, omit-empty fields are left out when absent, zero or empty. The series is written as
// records through the point table, and the shift list and thresholds go through their own JSON
// functions.
constexpr auto runFields = jsonFields(
    jsonField("status", &Run::Status),
    jsonFieldOmitEmpty("value", &Run::Value),
    jsonField("unit", &Run::Unit),
    jsonField("peak_kmh", &Run::PeakKMH),
    jsonField("finish_kmh", &Run::FinishKMH),
    jsonFieldOmitEmpty("engine_damage", &Run::EngineDamage),
    jsonFieldOmitEmpty("timing_start_seconds", &Run::TimingStartSeconds),
    jsonFieldOmitEmpty("timing_start_meters", &Run::TimingStartMeters),
    jsonFieldOmitEmpty("diagnostics", &Run::Diagnostics),
    jsonRecordsOmitEmpty<pointFields>("series", &Run::Series),
    jsonFieldOmitEmpty("shifts", &Run::Shifts),
    jsonFieldOmitEmpty("shift_rpm", &Run::ShiftRPM));

// Writes and reads every Run field through runFields, so a field added to Run needs a line there
// to be stored.
void writeJson(JsonWriter& w, const Run& r) { writeJsonFields(w, r, runFields); }

Status readJsonRecord(const JsonIn& in, Run& r) { return readJsonFields(in, r, runFields); }

}  // namespace kelmor::simulation
