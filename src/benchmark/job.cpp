/*
 * Declares one field list each for Input and Job, so writing and reading use the same keys and the
 * same omit rules. A Job's "input" member nests the Input fields.
 */
#include "benchmark/job.h"

#include "base/json_fields.h"

namespace kelmor::benchmark {

constexpr auto inputFields = jsonFields(
    jsonField("configuration", &Input::Row),
    jsonBytesFieldOmitEmpty("document", &Input::Raw),
    jsonField("chassis_source", &Input::Chassis),
    jsonBytesFieldOmitEmpty("chassis_document", &Input::ChassisRaw),
    jsonFieldOmitEmpty("chassis_hash", &Input::ChassisHash),
    jsonField("conditions", &Input::Conditions),
    jsonFieldOmitEmpty("input_issue", &Input::Issue));

void writeJson(JsonWriter& w, const Input& in) { writeJsonFields(w, in, inputFields); }
Status readJsonRecord(const JsonIn& in, Input& input) { return readJsonFields(in, input, inputFields); }

constexpr auto jobFields = jsonFields(
    jsonField("input", &Job::Input),
    jsonField("test", &Job::Test),
    jsonField("strategy", &Job::Strategy),
    jsonFieldOmitEmpty("comparison_card", &Job::Card));

void writeJson(JsonWriter& w, const Job& job) { writeJsonFields(w, job, jobFields); }

Status readJsonRecord(const JsonIn& in, Job& job) { return readJsonFields(in, job, jobFields); }

}  // namespace kelmor::benchmark
