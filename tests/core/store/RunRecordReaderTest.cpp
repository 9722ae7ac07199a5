// A run's record file read into the rows the database stores: every field where it belongs,
// and every record the database could not take refused here, with the field named.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "core/store/RunRecordReader.h"

namespace orvane::store {
namespace {

using json = nlohmann::json;

// A record with one of each kind of value and limits, and fields the reader does not know.
const char* kRecord = R"({
  "runId": "0B6F1C1E-5A2D-4C53-9D1E-3F0F6A2B9C11",
  "attempt": 2,
  "unit": "SN-0042",
  "outcome": "fail",
  "station": "bench-7:/dev/serial/by-id/usb-FTDI_FT232R_A10K5ZQX-if00-port0",
  "plan": {"name": "VNX520 end of line", "file": "/station/plans/sampling-vnx520.json", "sha256": "23a5"},
  "tool": {"name": "orvane-cli", "version": "0.1.0"},
  "port": {"name": "COM33", "device": "/dev/ttyUSB0", "byId": ""},
  "model": "VNX520",
  "protocol": "68",
  "start": "2026-12-16T23:35:01.005Z",
  "end": "2026-12-17T00:35:14+01:00",
  "operator": "someone the reader does not know",
  "steps": [
    {"name": "probe", "type": "probe", "outcome": "pass", "start": "2026-12-16T23:35:01.006Z",
     "end": "2026-12-16T23:35:01.510Z", "measurements": [
       {"name": "output-mode", "value": "answer", "outcome": "pass", "limits": null},
       {"name": "address", "value": 0, "outcome": "pass", "limits": null}]},
    {"name": "level", "type": "readings", "outcome": "fail", "start": "2026-12-16T23:35:02.1Z",
     "end": "2026-12-16T23:35:04.25Z", "retries": 3, "measurements": [
       {"name": "yaw.mean", "value": 359.95, "outcome": "fail", "unit": "deg",
        "limits": {"reference": 90, "tolerance": 1, "spread": 0.2}},
       {"name": "yaw.spread", "value": 1e-3, "outcome": "pass", "unit": "deg", "limits": {"high": 0.05}},
       {"name": "rate", "value": null, "outcome": "not measured", "unit": "Hz", "limits": {"low": 4}}]},
    {"name": "calibration", "type": "calibration", "outcome": "skipped", "start": "", "end": "",
     "message": "an earlier step ended the plan", "measurements": []}
  ]
})";

RunRow ExpectedRow() {
  MeasurementRow outputMode{"output-mode", {}, "answer", {}, {}, {}, {}, {}, {}, "pass"};
  MeasurementRow address{"address", 0.0, {}, {}, {}, {}, {}, {}, {}, "pass"};
  MeasurementRow yawMean{"yaw.mean", 359.95, {}, "deg", 89.0, 91.0, 90.0, 1.0,
                         R"({"reference":90,"spread":0.2,"tolerance":1})", "fail"};
  MeasurementRow yawSpread{"yaw.spread", 0.001, {}, "deg", {}, 0.05, {}, {}, R"({"high":0.05})", "pass"};
  MeasurementRow rate{"rate", {}, {}, "Hz", 4.0, {}, {}, {}, R"({"low":4})", "not measured"};
  RunRow run;
  run.runId = "0b6f1c1e-5a2d-4c53-9d1e-3f0f6a2b9c11";
  run.unitId = "SN-0042";
  run.attempt = 2;
  run.planName = "VNX520 end of line";
  run.planFile = "/station/plans/sampling-vnx520.json";
  run.planSha256 = "23a5";
  run.station = "bench-7:/dev/serial/by-id/usb-FTDI_FT232R_A10K5ZQX-if00-port0";
  run.toolVersion = "0.1.0";
  run.model = "VNX520";
  run.protocol = "68";
  run.start = "2026-12-16T23:35:01.005Z";
  run.end = "2026-12-17T00:35:14+01:00";
  run.outcome = "fail";
  run.steps = {
      {"probe", "probe", "pass", {}, "2026-12-16T23:35:01.006Z", "2026-12-16T23:35:01.510Z", {outputMode, address}},
      {"level", "readings", "fail", {}, "2026-12-16T23:35:02.1Z", "2026-12-16T23:35:04.25Z", {yawMean, yawSpread, rate}},
      {"calibration", "calibration", "skipped", "an earlier step ended the plan", {}, {}, {}},
  };
  return run;
}

TEST(RunRecordReader, EveryFieldLandsInItsRow) {
  const RunRecordReading reading = ReadRunRecord(kRecord);
  ASSERT_TRUE(reading.run) << reading.error;
  EXPECT_EQ(*reading.run, ExpectedRow());

  // A run without a unit id keeps none (not an empty one).
  json record = json::parse(kRecord);
  record["unit"] = nullptr;
  const RunRecordReading anonymous = ReadRunRecord(record.dump());
  ASSERT_TRUE(anonymous.run) << anonymous.error;
  EXPECT_FALSE(anonymous.run->unitId);
}

TEST(RunRecordReader, ARecordTheDatabaseCouldNotTakeIsRefusedWithItsField) {
  struct Case {
    const char* what;
    std::function<void(json&)> change;
    const char* error;
  };
  const Case cases[] = {
      {"no run id", [](json& r) { r.erase("runId"); }, "runId: missing"},
      {"a run id that is no UUID", [](json& r) { r["runId"] = "0b6f1c1e-5a2d-4c53-9d1e-3f0f6a2b9c1"; }, "runId: a UUID"},
      {"attempt 0", [](json& r) { r["attempt"] = 0; }, "attempt: a whole number from 1"},
      {"attempt 1.5", [](json& r) { r["attempt"] = 1.5; }, "attempt: a whole number from 1"},
      {"attempt as text", [](json& r) { r["attempt"] = "2"; }, "attempt: a whole number from 1"},
      {"no station", [](json& r) { r.erase("station"); }, "station: missing"},
      {"an empty station", [](json& r) { r["station"] = ""; }, "station: a text that is not empty"},
      {"a run cannot be skipped", [](json& r) { r["outcome"] = "skipped"; }, "outcome: one of pass, fail, error, aborted"},
      {"29 February 2026", [](json& r) { r["start"] = "2026-02-29T10:00:00Z"; }, "start: an ISO 8601 time"},
      {"no time zone", [](json& r) { r["end"] = "2026-12-16T23:35:14"; }, "end: an ISO 8601 time"},
      {"hour 24", [](json& r) { r["steps"][0]["end"] = "2026-12-16T24:00:00Z"; }, "steps[0].end: an ISO 8601 time"},
      // A bound parameter ends at a NUL: "A\0B" would be stored as "A".
      {"a NUL in the unit id", [](json& r) { r["unit"] = std::string("A\0B", 3); }, "unit: a text without NUL"},
      {"a NUL in a text value", [](json& r) { r["steps"][0]["measurements"][0]["value"] = std::string("a\0", 2); },
       "steps[0].measurements[0].value: a text without NUL"},
      {"a value that is an object", [](json& r) { r["steps"][1]["measurements"][0]["value"] = json::object(); },
       "steps[1].measurements[0].value: a number, a text or null"},
      {"a value that is true", [](json& r) { r["steps"][1]["measurements"][1]["value"] = true; },
       "steps[1].measurements[1].value: a number, a text or null"},
      {"a limit that is a text", [](json& r) { r["steps"][1]["measurements"][2]["limits"]["low"] = "4"; },
       "steps[1].measurements[2].limits.low: a number"},
      {"limits as a list", [](json& r) { r["steps"][1]["measurements"][2]["limits"] = json::array({4, 6}); },
       "steps[1].measurements[2].limits: null or an object"},
      {"an unknown measurement outcome", [](json& r) { r["steps"][1]["measurements"][0]["outcome"] = "error"; },
       "steps[1].measurements[0].outcome: one of pass, fail, not measured"},
      {"a step that is no object", [](json& r) { r["steps"][2] = 5; }, "steps[2]: an object"},
      {"steps that are no list", [](json& r) { r["steps"] = json::object(); }, "steps: a list"},
      {"no plan", [](json& r) { r.erase("plan"); }, "plan: missing"},
      {"no plan hash", [](json& r) { r["plan"].erase("sha256"); }, "plan.sha256: missing"},
  };
  for (const Case& c : cases) {
    json record = json::parse(kRecord);
    c.change(record);
    const RunRecordReading reading = ReadRunRecord(record.dump());
    EXPECT_FALSE(reading.run) << c.what;
    EXPECT_EQ(reading.error.rfind(c.error, 0), 0u) << c.what << ": " << reading.error;
  }
  EXPECT_EQ(ReadRunRecord("{\"runId\": ").error, "not JSON");
  EXPECT_EQ(ReadRunRecord("[1, 2]").error, "not a JSON object");
  // The leap day of a leap year is a day.
  json leap = json::parse(kRecord);
  leap["start"] = "2028-02-29T10:00:00Z";
  EXPECT_TRUE(ReadRunRecord(leap.dump()).run);
}

}  // namespace
}  // namespace orvane::store
