// The JSON form of the analysis results: every field under its own name.
#include "base/json_reader.h"

#include "base/json_fields.h"
#include "base/json_writer.h"
#include "vehicle/compare.h"
#include "vehicle/engine.h"

namespace kelmor::vehicle {

// Each table pairs a JSON key with a member; a member left out of a table is neither written nor
// read.
constexpr auto dynoPointFields = jsonFields(
    jsonField("RPM", &DynoPoint::RPM),
    jsonField("TorqueNm", &DynoPoint::TorqueNm),
    jsonField("PowerKW", &DynoPoint::PowerKW));

// Writes RPM, TorqueNm and PowerKW under the keys in dynoPointFields.
void writeJson(JsonWriter& w, const DynoPoint& p) { writeJsonFields(w, p, dynoPointFields); }

// Fills p through the same table and returns whatever error readJsonFields reports.
Status readJsonRecord(const JsonIn& in, DynoPoint& p) { return readJsonFields(in, p, dynoPointFields); }

// The keys match the member names letter for letter, capitals included.
constexpr auto specsFields = jsonFields(
    jsonField("MassKg", &Specs::MassKg),
    jsonField("PeakKW", &Specs::PeakKW),
    jsonField("PeakNm", &Specs::PeakNm),
    jsonField("KWPerTonne", &Specs::KWPerTonne),
    jsonField("PeakPowerRPM", &Specs::PeakPowerRPM),
    jsonField("PeakTorqueRPM", &Specs::PeakTorqueRPM),
    jsonField("BandStartRPM", &Specs::BandStartRPM),
    jsonField("BandEndRPM", &Specs::BandEndRPM),
    jsonField("Forward", &Specs::Forward),
    jsonField("AutoForward", &Specs::AutoForward),
    jsonField("Redline", &Specs::Redline));

// The output keys come only from specsFields.
void writeJson(JsonWriter& w, const Specs& s) { writeJsonFields(w, s, specsFields); }

// Reads a Specs record through the same table the writer uses, so the two stay in step.
Status readJsonRecord(const JsonIn& in, Specs& s) { return readJsonFields(in, s, specsFields); }

// One entry for each GearAnalysis value that is written out.
constexpr auto gearAnalysisFields = jsonFields(
    jsonField("Gear", &GearAnalysis::Gear),
    jsonField("RPMPerMPS", &GearAnalysis::RPMPerMPS),
    jsonField("Ratio", &GearAnalysis::Ratio),
    jsonField("Efficiency", &GearAnalysis::Efficiency),
    jsonField("RedlineKMH", &GearAnalysis::RedlineKMH),
    jsonField("ShiftRPM", &GearAnalysis::ShiftRPM),
    jsonField("NextRPM", &GearAnalysis::NextRPM),
    jsonField("TractiveN", &GearAnalysis::TractiveN),
    jsonField("WheelTorqueNm", &GearAnalysis::WheelTorqueNm));

// Writes a single gear's analysis through gearAnalysisFields.
void writeJson(JsonWriter& w, const GearAnalysis& g) { writeJsonFields(w, g, gearAnalysisFields); }

// Fills g through gearAnalysisFields and passes back any read error.
Status readJsonRecord(const JsonIn& in, GearAnalysis& g) { return readJsonFields(in, g, gearAnalysisFields); }

// One entry for each force or speed of a RoadPoint.
constexpr auto roadPointFields = jsonFields(
    jsonField("KMH", &RoadPoint::KMH),
    jsonField("DriveN", &RoadPoint::DriveN),
    jsonField("DragN", &RoadPoint::DragN),
    jsonField("TractionEstimateN", &RoadPoint::TractionEstimateN));

// Writes a RoadPoint through roadPointFields.
void writeJson(JsonWriter& w, const RoadPoint& p) { writeJsonFields(w, p, roadPointFields); }

Status readJsonRecord(const JsonIn& in, RoadPoint& p) { return readJsonFields(in, p, roadPointFields); }

// Difference keeps its Key, its Label, the compared Values and their Delta under their member
// names.
constexpr auto differenceFields = jsonFields(
    jsonField("Key", &Difference::Key),
    jsonField("Label", &Difference::Label),
    jsonField("Values", &Difference::Values),
    jsonField("Delta", &Difference::Delta));

void writeJson(JsonWriter& w, const Difference& d) { writeJsonFields(w, d, differenceFields); }

// Reads a Difference through the same table differenceFields that writeJson uses.
Status readJsonRecord(const JsonIn& in, Difference& d) { return readJsonFields(in, d, differenceFields); }

}  // namespace kelmor::vehicle
