// The fit options JSON file and the JSON form of a fit's result.
#include "optimization/fit.h"

#include "base/json_fields.h"

namespace kelmor::optimization {

// A "weight" of 0 is left out on writing; the fit counts a weight of 0 as 1.
constexpr auto goalFields = jsonFields(
    jsonField("test", &Goal::Test),
    jsonField("target", &Goal::Target),
    jsonFieldOmitEmpty("weight", &Goal::Weight));

void writeJson(JsonWriter& w, const Goal& g) { writeJsonFields(w, g, goalFields); }

Status readJsonRecord(const JsonIn& in, Goal& g) { return readJsonFields(in, g, goalFields); }

// Index, min and max are read as given; Fit checks the bounds only when it runs.
constexpr auto variableFields = jsonFields(
    jsonField("key", &Variable::Key),
    jsonField("index", &Variable::Index),
    jsonField("min", &Variable::Min),
    jsonField("max", &Variable::Max));

void writeJson(JsonWriter& w, const Variable& v) { writeJsonFields(w, v, variableFields); }

Status readJsonRecord(const JsonIn& in, Variable& v) { return readJsonFields(in, v, variableFields); }

// OnEvaluation has no entry, so the callback is neither written nor read.
constexpr auto optionsFields = jsonFields(
    jsonField("goals", &Options::Goals),
    jsonField("variables", &Options::Variables),
    jsonField("conditions", &Options::Conditions),
    jsonField("strategy", &Options::Strategy),
    jsonField("iterations", &Options::Iterations));

void writeJson(JsonWriter& w, const Options& o) { writeJsonFields(w, o, optionsFields); }

Status readJsonRecord(const JsonIn& in, Options& o) { return readJsonFields(in, o, optionsFields); }

// The result types use their members' own capitalised names as keys, unlike the lowercase keys of
// the options file, and have writers only.
constexpr auto sensitivityFields = jsonFields(
    jsonField("Key", &Sensitivity::Key),
    jsonField("Index", &Sensitivity::Index),
    jsonField("Initial", &Sensitivity::Initial),
    jsonField("Low", &Sensitivity::Low),
    jsonField("High", &Sensitivity::High),
    jsonField("LowScore", &Sensitivity::LowScore),
    jsonField("HighScore", &Sensitivity::HighScore));

void writeJson(JsonWriter& w, const Sensitivity& s) { writeJsonFields(w, s, sensitivityFields); }

constexpr auto goalResultFields = jsonFields(
    jsonField("Goal", &GoalResult::Goal),
    jsonField("Unit", &GoalResult::Unit),
    jsonField("Before", &GoalResult::Before),
    jsonField("After", &GoalResult::After));

void writeJson(JsonWriter& w, const GoalResult& g) { writeJsonFields(w, g, goalResultFields); }

// Candidate has no entry, so the best configuration stays out of the JSON, and an empty
// Sensitivity list is written as null.
constexpr auto resultFields = jsonFields(
    jsonField("Before", &Result::Before),
    jsonField("After", &Result::After),
    jsonField("Iterations", &Result::Iterations),
    jsonField("Evaluations", &Result::Evaluations),
    jsonField("Strategy", &Result::Strategy),
    jsonFieldNullIfEmpty("Sensitivity", &Result::Sensitivity),
    jsonField("Goals", &Result::Goals));

void writeJson(JsonWriter& w, const Result& r) { writeJsonFields(w, r, resultFields); }

}  // namespace kelmor::optimization
