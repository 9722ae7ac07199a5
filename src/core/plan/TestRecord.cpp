/*
 * Turns a test run into its JSON record and writes it with an atomic replace. Step and unit
 * outcomes are weighed with Heavier, where NotMeasured counts as Pass. The same record yields the
 * list of failed names. Alongside are the helpers a run uses to name itself and its files: a
 * sanitised unit id, a random run id, the UTC time text and the station name.
 */
#include "core/plan/TestRecord.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <array>
#include <cstdio>
#include <random>

#include "core/yield/UtcTime.h"
#include "core/settings/AtomicFile.h"

namespace orvane::plan {

using json = nlohmann::ordered_json;

std::string_view OutcomeName(TestOutcome outcome) {
  switch (outcome) {
    case TestOutcome::Pass: return "pass";
    case TestOutcome::NotMeasured: return "not measured";
    case TestOutcome::Skipped: return "skipped";
    case TestOutcome::Fail: return "fail";
    case TestOutcome::Error: return "error";
    case TestOutcome::Aborted: return "aborted";
  }
  // Reached only for a value outside the enumerators.
  return "error";
}

// NotMeasured sits above Pass in the enum, so it is lifted to Pass before max; otherwise a step
// with an unreadable setting would outweigh a clean one. Heavier(Pass, NotMeasured) gives Pass,
// and so does Heavier(NotMeasured, NotMeasured).
TestOutcome Heavier(TestOutcome a, TestOutcome b) {
  if (a == TestOutcome::NotMeasured) a = TestOutcome::Pass;
  if (b == TestOutcome::NotMeasured) b = TestOutcome::Pass;
  return std::max(a, b);
}

void StepResult::Add(Measurement measurement) {
  outcome = Heavier(outcome, measurement.outcome);
  measurements.push_back(std::move(measurement));
}

void StepResult::Error(const std::string& why) {
  outcome = TestOutcome::Error;
  // Only the first reason is kept, so a later error cannot hide what ended the step.
  if (message.empty()) message = why;
}

TestOutcome RunRecord::Outcome() const {
  if (aborted) return TestOutcome::Aborted;
  // Every step skipped cannot happen: the probe always runs.
  TestOutcome outcome = TestOutcome::Pass;
  for (const StepResult& s : steps)
    if (s.outcome != TestOutcome::Skipped) outcome = Heavier(outcome, s.outcome);
  return outcome;
}

std::vector<std::string> RunRecord::Failures() const {
  std::vector<std::string> names;
  for (const StepResult& s : steps) {
    // Steps in error or aborted are named whole; otherwise only their failed measurements are
    // named, as "step/measurement".
    if (s.outcome == TestOutcome::Error || s.outcome == TestOutcome::Aborted) names.push_back(s.name);
    for (const Measurement& m : s.measurements)
      if (m.outcome == TestOutcome::Fail) names.push_back(s.name + "/" + m.name);
  }
  return names;
}

json RunRecord::ToJson() const {
  json steps_ = json::array();
  for (const StepResult& s : steps) {
    json measurements = json::array();
    for (const Measurement& m : s.measurements) {
      json entry = {{"name", m.name}, {"value", m.value}, {"outcome", OutcomeName(m.outcome)}};
      if (!m.unit.empty()) entry["unit"] = m.unit;
      // Written even when null, so every measurement in the record carries a "limits" key.
      entry["limits"] = m.limits;
      measurements.push_back(std::move(entry));
    }
    json step = {{"name", s.name},   {"type", s.type}, {"outcome", OutcomeName(s.outcome)},
                 {"start", s.start}, {"end", s.end},   {"measurements", std::move(measurements)}};
    if (!s.headings.is_null()) step["headings"] = s.headings;
    if (!s.message.empty()) step["message"] = s.message;
    steps_.push_back(std::move(step));
  }
  json cleanup_ = json::array();
  for (const CleanupAction& c : cleanup) {
    json entry = {{"action", c.action}, {"outcome", OutcomeName(c.outcome)}};
    if (!c.message.empty()) entry["message"] = c.message;
    cleanup_.push_back(std::move(entry));
  }
  return {
      {"runId", runId},
      {"attempt", attempt},
      {"station", station},
      {"unit", unitId.empty() ? json(nullptr) : json(unitId)},
      {"outcome", OutcomeName(Outcome())},
      {"plan", {{"name", planName}, {"file", planFile}, {"sha256", planSha256}}},
      {"tool", {{"name", "orvane-cli"}, {"version", toolVersion}}},
      {"port", {{"name", portName}, {"device", portDevice}, {"byId", portById}}},
      {"model", model},
      {"protocol", protocol},
      {"start", start},
      {"end", end},
      {"steps", std::move(steps_)},
      {"cleanup", std::move(cleanup_)},
  };
}

std::string SanitiseUnitId(const std::string& unitId) {
  std::string name;
  for (char c : unitId) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
    name += kept ? c : '_';
    // Checked after appending, so the name never exceeds 64 characters. For example, "A/B c"
    // becomes "A_B_c".
    if (name.size() == 64) break;
  }
  // "..x" becomes "_.x", so no name starts with a dot.
  if (!name.empty() && name.front() == '.') name.front() = '_';  // no hidden file, no ".."
  return name.empty() ? "unit" : name;
}

std::string NewRunId() {
  std::random_device random;
  std::array<std::uint8_t, 16> bytes;
  // Each random draw fills four bytes, low byte first. Four draws fill all 16.
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const std::uint32_t word = random();
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  static const char kDigits[] = "0123456789abcdef";
  std::string id;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Dashes go before bytes 4, 6, 8 and 10, which gives the 8-4-4-4-12 hex groups.
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += kDigits[bytes[i] >> 4];
    id += kDigits[bytes[i] & 15];
  }
  return id;
}

std::string UtcNowText() {
  using namespace std::chrono;
  // IsoTimeText is given microseconds since the epoch.
  return yield::IsoTimeText(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

std::string StationName(const std::string& portDevice, const std::string& portById) {
  char host[256] = {};
  // One byte short of the buffer is passed, so the zeroed last byte always ends the string even if
  // the name is cut. A failed or empty host name becomes "localhost".
  if (::gethostname(host, sizeof host - 1) != 0 || !*host) std::snprintf(host, sizeof host, "localhost");
  return std::string(host) + ":" + (portById.empty() ? portDevice : "/dev/serial/by-id/" + portById);
}

bool WriteRecord(const std::string& path, const RunRecord& record) {
  // The record is indented by two and ends with a newline.
  return ReplaceFileAtomically(path, record.ToJson().dump(2) + "\n");
}

}  // namespace orvane::plan
