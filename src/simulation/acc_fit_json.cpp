// The JSON form of a fit's report, as the acceleration-fit report writes it.
#include "simulation/acc_fit.h"

#include "base/json_fields.h"

namespace kelmor::simulation {

constexpr auto aCCStatsFields = jsonFields(
    jsonField("bias", &ACCStats::Bias),
    jsonField("mae", &ACCStats::MAE),
    jsonField("rmse", &ACCStats::RMSE),
    jsonField("max_absolute_error", &ACCStats::MaxAbs));

void writeJson(JsonWriter& w, const ACCStats& s) { writeJsonFields(w, s, aCCStatsFields); }

constexpr auto aCCErrorFields = jsonFields(
    jsonFieldOmitEmpty("result_delta", &ACCError::ResultDelta),
    jsonFieldOmitEmpty("result_delta_percent", &ACCError::ResultPercent),
    jsonField("peak_delta_kmh", &ACCError::PeakDeltaKMH),
    jsonField("common_trace_seconds", &ACCError::SharedSeconds),
    jsonField("speed_error_kmh", &ACCError::Speed),
    jsonField("acceleration_error_mps2", &ACCError::Acceleration));

void writeJson(JsonWriter& w, const ACCError& e) { writeJsonFields(w, e, aCCErrorFields); }

constexpr auto aCCFitTestFields = jsonFields(
    jsonField("scenario", &ACCFitTest::Scenario),
    jsonField("reference_conditions", &ACCFitTest::ReferenceSetup),
    jsonField("target_conditions", &ACCFitTest::TargetSetup),
    jsonField("player", &ACCFitTest::Reference),
    jsonField("ai_before", &ACCFitTest::Before),
    jsonField("ai_after", &ACCFitTest::After),
    jsonField("before_error", &ACCFitTest::BeforeError),
    jsonField("after_error", &ACCFitTest::AfterError));

void writeJson(JsonWriter& w, const ACCFitTest& t) { writeJsonFields(w, t, aCCFitTestFields); }

constexpr auto aCCFitResultFields = jsonFields(
    jsonField("model", &ACCFitResult::Model),
    jsonField("ai_driver", &ACCFitResult::Driver),
    jsonField("player_strategy", &ACCFitResult::Player),
    jsonField("target_ai_cap_kmh", &ACCFitResult::SpeedCapKMH),
    jsonField("acc_before_mps2", &ACCFitResult::Before),
    jsonField("acc_after_mps2", &ACCFitResult::After),
    jsonField("reference_tests_per_bin", &ACCFitResult::Observations),
    jsonField("loss_before", &ACCFitResult::LossBefore),
    jsonField("loss_after", &ACCFitResult::LossAfter),
    jsonField("trials", &ACCFitResult::Trials),
    jsonField("smoothed", &ACCFitResult::Smooth),
    jsonField("max_observed_step_before_mps2", &ACCFitResult::StepBefore),
    jsonField("max_observed_step_after_mps2", &ACCFitResult::StepAfter),
    jsonFieldOmitEmpty("max_observed_step_unsmoothed_mps2", &ACCFitResult::StepRaw),
    jsonFieldOmitEmpty("loss_unsmoothed", &ACCFitResult::LossRaw),
    jsonField("tests", &ACCFitResult::Tests));

void writeJson(JsonWriter& w, const ACCFitResult& r) { writeJsonFields(w, r, aCCFitResultFields); }

}  // namespace kelmor::simulation
