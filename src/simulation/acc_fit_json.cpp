// The JSON form of a fit's report, as the acceleration-fit report writes it.
#include "simulation/acc_fit.h"

namespace kelmor::simulation {

void writeJson(JsonWriter& w, const ACCStats& s) {
  w.beginObject();
  w.field("bias", s.Bias);
  w.field("mae", s.MAE);
  w.field("rmse", s.RMSE);
  w.field("max_absolute_error", s.MaxAbs);
  w.endObject();
}

void writeJson(JsonWriter& w, const ACCError& e) {
  w.beginObject();
  w.fieldOmitEmpty("result_delta", e.ResultDelta);
  w.fieldOmitEmpty("result_delta_percent", e.ResultPercent);
  w.field("peak_delta_kmh", e.PeakDeltaKMH);
  w.field("common_trace_seconds", e.SharedSeconds);
  w.field("speed_error_kmh", e.Speed);
  w.field("acceleration_error_mps2", e.Acceleration);
  w.endObject();
}

void writeJson(JsonWriter& w, const ACCFitTest& t) {
  w.beginObject();
  w.field("scenario", t.Scenario);
  w.field("reference_conditions", t.ReferenceSetup);
  w.field("target_conditions", t.TargetSetup);
  w.field("player", t.Reference);
  w.field("ai_before", t.Before);
  w.field("ai_after", t.After);
  w.field("before_error", t.BeforeError);
  w.field("after_error", t.AfterError);
  w.endObject();
}

void writeJson(JsonWriter& w, const ACCFitResult& r) {
  w.beginObject();
  w.field("model", r.Model);
  w.field("ai_driver", r.Driver);
  w.field("player_strategy", r.Player);
  w.field("target_ai_cap_kmh", r.SpeedCapKMH);
  w.field("acc_before_mps2", r.Before);
  w.field("acc_after_mps2", r.After);
  w.field("reference_tests_per_bin", r.Observations);
  w.field("loss_before", r.LossBefore);
  w.field("loss_after", r.LossAfter);
  w.field("trials", r.Trials);
  w.field("smoothed", r.Smooth);
  w.field("max_observed_step_before_mps2", r.StepBefore);
  w.field("max_observed_step_after_mps2", r.StepAfter);
  w.fieldOmitEmpty("max_observed_step_unsmoothed_mps2", r.StepRaw);
  w.fieldOmitEmpty("loss_unsmoothed", r.LossRaw);
  w.field("tests", r.Tests);
  w.endObject();
}

}  // namespace kelmor::simulation
