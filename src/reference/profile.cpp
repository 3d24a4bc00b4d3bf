/*
 * Defines one field table per reference type and builds that type's JSON writer and reader from
 * the table. A key added to a table or renamed in it therefore changes both directions together.
 * Plain fields and omit-empty fields are chosen per key in the tables, and Match and Profile nest
 * the Metric and CurvePoint forms as members.
 */
#include "reference/profile.h"

#include "base/json_fields.h"

namespace kelmor::reference {

constexpr auto metricFields = jsonFields(
    jsonField("name", &Metric::Name),
    jsonField("value", &Metric::Value),
    jsonField("unit", &Metric::Unit),
    jsonField("tolerance", &Metric::Tolerance),
    jsonField("source", &Metric::Source),
    jsonFieldOmitEmpty("notes", &Metric::Notes),
    jsonFieldOmitEmpty("test", &Metric::Test),
    jsonFieldOmitEmpty("grade_percent", &Metric::GradePercent),
    jsonFieldOmitEmpty("material", &Metric::Material),
    jsonFieldOmitEmpty("weather", &Metric::Weather),
    jsonFieldOmitEmpty("player_launch_rpm", &Metric::LaunchRPM));

void writeJson(JsonWriter& w, const Metric& m) { writeJsonFields(w, m, metricFields); }

Status readJsonRecord(const JsonIn& in, Metric& m) { return readJsonFields(in, m, metricFields); }

constexpr auto matchFields = jsonFields(
    jsonField("metric", &Match::Metric),
    jsonField("simulation", &Match::Simulation),
    jsonField("difference", &Match::Difference),
    jsonFieldOmitEmpty("difference_percent", &Match::Percent),
    jsonField("within_tolerance", &Match::WithinTolerance));

void writeJson(JsonWriter& w, const Match& m) { writeJsonFields(w, m, matchFields); }

Status readJsonRecord(const JsonIn& in, Match& m) { return readJsonFields(in, m, matchFields); }

constexpr auto curvePointFields = jsonFields(
    jsonField("rpm", &CurvePoint::RPM),
    jsonField("nm", &CurvePoint::Nm));

void writeJson(JsonWriter& w, const CurvePoint& p) { writeJsonFields(w, p, curvePointFields); }

Status readJsonRecord(const JsonIn& in, CurvePoint& p) { return readJsonFields(in, p, curvePointFields); }

constexpr auto profileFields = jsonFields(
    jsonField("make", &Profile::Make),
    jsonField("model", &Profile::Model),
    jsonFieldOmitEmpty("year", &Profile::Year),
    jsonFieldOmitEmpty("trim", &Profile::Trim),
    jsonFieldOmitEmpty("gear_ratios", &Profile::Ratios),
    jsonField("metrics", &Profile::Metrics),
    jsonFieldOmitEmpty("torque_curve", &Profile::TorqueCurve));

void writeJson(JsonWriter& w, const Profile& p) { writeJsonFields(w, p, profileFields); }

Status readJsonRecord(const JsonIn& in, Profile& p) { return readJsonFields(in, p, profileFields); }

}  // namespace kelmor::reference
