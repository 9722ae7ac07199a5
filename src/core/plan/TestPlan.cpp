/*
 * Reads a JSON test plan into a TestPlan, stopping at the first problem and giving it as one error
 * line. CFieldReader reads the fields of one object, records every field it is asked for, and
 * Finish refuses whatever was never asked for; nested readers share the same error text and prefix
 * field names. ParseTestPlan refuses duplicate keys while parsing, reads the plan's own fields,
 * settles the model and protocol into a Context, then hands each step to the reader for its type.
 * The step readers check values against what the chosen model's page and protocol can send.
 */
#include "core/plan/TestPlan.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "core/device/PageCommands.h"
#include "core/device/PageOperations.h"
#include "core/device/RefusalMessage.h"
#include "core/device/SettingOperations.h"
#include "core/protocol/ModelTable.h"
#include "core/serial/BaudRates.h"
#include "core/swing/SwingFit.h"

namespace orvane::plan {

using nlohmann::json;

namespace {

// Upper bounds for plan values: readings per step, seconds of any wait or output run, calibration
// positions and swing headings.
constexpr int kMaxReadings = 100000;
constexpr double kMaxSeconds = 3600;
constexpr int kMaxPositions = 12;
constexpr int kMaxHeadings = 72;

struct SettingWord {
  const char* word;
  Setting setting;
};

constexpr SettingWord kSettings[] = {
    {"declination", Setting::Declination}, {"address", Setting::Address},
    {"baud", Setting::Baud},               {"frequency", Setting::Frequency},
    {"install-mode", Setting::InstallMode}, {"threshold", Setting::Threshold},
    {"work-mode", Setting::WorkMode},
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Whole values print without a fraction, so a range reads "0.1 to 3600" rather than "3600.0";
// other values print as the JSON library writes a double.
std::string NumberText(double value) {
  json number = value;
  if (value == std::floor(value) && std::fabs(value) < 1e15) number = static_cast<long long>(value);
  return number.dump();
}

/// Reads the fields of one JSON object. The first problem is kept in `error`, as
/// "<where>, field "<prefix><name>": <what is wanted>"; every later read then gives nothing.
class CFieldReader {
 public:
  // The error string is shared by reference, so a nested reader's failure stops its parent too.
  CFieldReader(const json& object, std::string where, std::string& error, std::string prefix = {})
      : object_(object), where_(std::move(where)), prefix_(std::move(prefix)), error_(error) {}

  bool Ok() const { return error_.empty(); }

  const json* Find(const std::string& field, bool required) {
    // A field is marked as read even when absent or after an error, so Finish reports only keys
    // that no code ever asked for.
    seen_.insert(field);
    if (!Ok()) return nullptr;
    const auto it = object_.find(field);
    if (it != object_.end()) return &*it;
    if (required) Fail(field, "missing");
    return nullptr;
  }

  std::optional<double> Number(const std::string& field, bool required, double low, double high) {
    const json* value = Find(field, required);
    if (!value) return std::nullopt;
    // Non-numbers, infinities and NaN are refused before the range check, so the bounds are
    // compared only with finite numbers.
    if (!value->is_number() || !std::isfinite(value->get<double>()) ||
        value->get<double>() < low || value->get<double>() > high) {
      Fail(field, "a number " + NumberText(low) + " to " + NumberText(high));
      return std::nullopt;
    }
    return value->get<double>();
  }

  std::optional<int> Whole(const std::string& field, bool required, int low, int high) {
    const json* value = Find(field, required);
    if (!value) return std::nullopt;
    // A number counts as whole when it has no fraction: 3.0 gives 3, while 2.5 or "3" fail.
    const bool whole = value->is_number() && std::isfinite(value->get<double>()) &&
                       value->get<double>() == std::floor(value->get<double>());
    if (!whole || value->get<double>() < low || value->get<double>() > high) {
      Fail(field, "a whole number " + std::to_string(low) + " to " + std::to_string(high));
      return std::nullopt;
    }
    return static_cast<int>(value->get<double>());
  }

  std::optional<std::string> Text(const std::string& field, bool required) {
    const json* value = Find(field, required);
    if (!value) return std::nullopt;
    // An empty string is refused as if the field were not text.
    if (!value->is_string() || value->get<std::string>().empty()) {
      Fail(field, "a text");
      return std::nullopt;
    }
    return value->get<std::string>();
  }

  std::optional<bool> Flag(const std::string& field) {
    const json* value = Find(field, false);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) {
      Fail(field, "true or false");
      return std::nullopt;
    }
    return value->get<bool>();
  }

  /// An object field, read by a nested reader that names it in its errors.
  const json* Object(const std::string& field, bool required) {
    const json* value = Find(field, required);
    if (value && !value->is_object()) {
      Fail(field, "an object");
      return nullptr;
    }
    return value;
  }
  CFieldReader Nested(const json& object, const std::string& field) {
    // The prefix grows with each level: a "low" read inside "rate" is reported as field
    // "rate.low".
    return CFieldReader(object, where_, error_, prefix_ + field + ".");
  }

  /// A limit object {"low": number, "high": number} with at least one side, low <= high.
  std::optional<Limit> LimitField(const std::string& field, bool required, double low, double high) {
    const json* object = Object(field, required);
    if (!object) return std::nullopt;
    CFieldReader r = Nested(*object, field);
    // Both sides are read against the same allowed range; the nested Finish then refuses any other
    // key in the limit object.
    Limit limit{r.Number("low", false, low, high), r.Number("high", false, low, high)};
    if (!r.Finish()) return std::nullopt;
    if (!limit.low && !limit.high) {
      Fail(field, "a limit with \"low\", \"high\" or both");
      return std::nullopt;
    }
    if (limit.low && limit.high && *limit.low > *limit.high) {
      Fail(field, "\"low\" above \"high\"");
      return std::nullopt;
    }
    return limit;
  }

  /// Refuses fields nobody read: a misspelt limit must not pass as no limit.
  bool Finish() {
    if (!Ok()) return false;
    for (const auto& [key, value] : object_.items())
      if (!seen_.count(key)) {
        Fail(key, "unknown field");
        return false;
      }
    return true;
  }

  void Fail(const std::string& field, const std::string& what) {
    // Only the first failure is kept; later calls change nothing.
    if (Ok()) error_ = where_ + ", field " + Quoted(prefix_ + field) + ": " + what;
  }

 private:
  const json& object_;
  std::string where_;
  std::string prefix_;
  std::set<std::string> seen_;
  std::string& error_;
};

// The plan's model index and protocol, used by the step readers; the protocol is settled after the
// plan's own fields are read.
struct Context {
  DeviceModel model = 0;
  ProtocolKind protocol = ProtocolKind::Frame68;
  std::string modelName;
};

/// The model's page offers `command` in the plan's protocol; else the reason.
std::string PageLacks(const Context& c, PageCommand command) {
  // An empty result means the command can be sent; the model's page is checked before the
  // protocol.
  if (!PageOffers(c.model, command)) return c.modelName + "'s page does not offer it";
  if (!SendsIn(command, c.protocol)) return "the text protocol does not send it";
  return {};
}

std::string RefusalText(Refusal why) { return RefusalMessageOf(why, Language::English).text; }

std::optional<SetStep> ReadSet(CFieldReader& r, const Context& c) {
  const auto word = r.Text("setting", true);
  if (!word) return std::nullopt;
  const SettingWord* found = nullptr;
  // The last matching word would win, but the words are distinct, so at most one matches.
  for (const SettingWord& s : kSettings)
    if (*word == s.word) found = &s;
  if (!found) {
    std::string names;
    // Builds "declination, address, …" from the table for the error message.
    for (const SettingWord& s : kSettings) names += std::string(names.empty() ? "" : ", ") + s.word;
    r.Fail("setting", "one of " + names);
    return std::nullopt;
  }
  SetStep step{found->setting, 0};
  const bool text = c.protocol == ProtocolKind::Text;
  // Reads "value" as a whole number in range into the step and reports whether it was valid.
  auto whole = [&](int low, int high) -> bool {
    const auto v = r.Whole("value", true, low, high);
    if (v) step.value = *v;
    return v.has_value();
  };
  // Refuses the setting against the "setting" field when the model's page or the protocol cannot
  // send its command.
  auto page = [&](PageCommand command) -> bool {
    if (const std::string why = PageLacks(c, command); !why.empty()) {
      r.Fail("setting", why);
      return false;
    }
    return true;
  };
  switch (step.setting) {
    case Setting::Declination: {
      // Fail returns nothing, so the comma operator yields std::nullopt as the function's result.
      if (text) return r.Fail("setting", "the text protocol has no declination setting"), std::nullopt;
      // The wide range only checks that a number is given; CheckDeclination then applies the
      // module's own limits.
      const auto v = r.Number("value", true, -1e9, 1e9);
      if (!v) return std::nullopt;
      if (const Refusal why = CSettingOperations::CheckDeclination(v); why != Refusal::None)
        return r.Fail("value", RefusalText(why)), std::nullopt;
      // The module keeps tenths: 12.36 would go out as 12.3 and never read back as set.
      if (std::fabs(*v * 10 - std::round(*v * 10)) > 1e-6)
        return r.Fail("value", "tenths of a degree, as the module keeps it (e.g. " +
                                   NumberText(std::round(*v * 10) / 10) + ")"),
               std::nullopt;
      step.value = *v;
      break;
    }
    case Setting::Address:
      if (text) return r.Fail("setting", "the text protocol has no address setting"), std::nullopt;
      if (!whole(0, kMaxModuleAddress)) return std::nullopt;
      break;
    case Setting::Baud: {
      const auto v = r.Whole("value", true, 0, 10'000'000);
      if (!v) return std::nullopt;
      // BaudIndexOf maps a rate to its table index; a rate outside the table is refused here, with
      // every rate of kBaudTable listed.
      if (const Refusal why = CSettingOperations::CheckModuleBaud(BaudIndexOf(*v), c.protocol);
          why != Refusal::None) {
        std::string rates;
        for (int b : kBaudTable) rates += (rates.empty() ? "" : ", ") + std::to_string(b);
        return r.Fail("value", RefusalText(why) + " (" + rates + ")"), std::nullopt;
      }
      step.value = *v;
      break;
    }
    case Setting::Frequency:
      // The value is an index into the model's frequency list for this protocol, from 0 to its
      // size minus one.
      if (!whole(0, static_cast<int>(FrequencyList(c.model, c.protocol).size()) - 1)) return std::nullopt;
      break;
    case Setting::InstallMode:
      if (!page(PageCommand::SetInstallMode) || !whole(0, 1)) return std::nullopt;
      break;
    case Setting::Threshold:
      if (!page(PageCommand::SetThreshold)) return std::nullopt;
      // A Vnx660 page takes a number 0 to 255 with its fraction cut off, so 12.7 becomes 12; other
      // pages take a whole 0 to 9.
      if (ModelInfoOf(c.model).page == PageKind::Vnx660) {
        const auto v = r.Number("value", true, 0, 255);
        if (!v) return std::nullopt;
        step.value = std::trunc(*v);  // as the page sends it
      } else if (!whole(0, 9)) {
        return std::nullopt;
      }
      break;
    case Setting::WorkMode:
      if (!page(PageCommand::SetWorkMode) || !whole(0, 2)) return std::nullopt;
      break;
  }
  return step;
}

std::optional<AxisLimits> ReadAxis(CFieldReader& r, const std::string& axis) {
  // An absent axis gives nothing without an error; the caller requires at least one axis.
  const json* object = r.Object(axis, false);
  if (!object) return std::nullopt;
  CFieldReader a = r.Nested(*object, axis);
  AxisLimits limits;
  const auto reference = a.Number("reference", true, -360, 360);
  limits.tolerance = a.Number("tolerance", false, 0, 360);
  limits.spread = a.Number("spread", false, 0, 360);
  // Finish runs before the reference is used: a missing reference has set the error, so Finish
  // fails first.
  if (!a.Finish()) return std::nullopt;
  limits.reference = *reference;
  if (!limits.tolerance && !limits.spread) {
    a.Fail("tolerance", "missing: a \"tolerance\", a \"spread\" or both");
    return std::nullopt;
  }
  return limits;
}

std::optional<ReadingsStep> ReadReadings(CFieldReader& r) {
  ReadingsStep step;
  // Every field is read even after an error so that all keys count as seen; once the error is set,
  // later reads give nothing.
  const auto count = r.Whole("count", true, 1, kMaxReadings);
  step.roll = ReadAxis(r, "roll");
  step.pitch = ReadAxis(r, "pitch");
  step.yaw = ReadAxis(r, "yaw");
  if (!r.Ok()) return std::nullopt;
  if (!step.roll && !step.pitch && !step.yaw) {
    // No axis at all is reported against "roll" as the first of the three.
    r.Fail("roll", "missing: limits for \"roll\", \"pitch\" or \"yaw\"");
    return std::nullopt;
  }
  step.count = *count;
  return step;
}

std::optional<OutputStep> ReadOutput(CFieldReader& r, const Context& c) {
  OutputStep step;
  step.frequency =
      r.Whole("frequency", false, 1, static_cast<int>(FrequencyList(c.model, c.protocol).size()) - 1);
  const auto seconds = r.Number("seconds", true, 0.1, kMaxSeconds);
  const auto rate = r.LimitField("rate", false, 0, 1e6);
  const auto bad = r.LimitField("badFrames", false, 0, 1e9);
  if (!r.Ok()) return std::nullopt;
  if (!rate && !bad) {
    r.Fail("rate", "missing: limits for \"rate\", \"badFrames\" or both");
    return std::nullopt;
  }
  step.seconds = *seconds;
  if (rate) step.rate = *rate;
  if (bad) step.badFrames = *bad;
  return step;
}

std::optional<HeadingsStep> ReadHeadings(CFieldReader& r) {
  HeadingsStep step;
  if (const json* headings = r.Find("headings", true)) {
    // Elements that are not numbers from 0 up to below 360 are skipped, and the count check after
    // the loop refuses the list: [0, 90, 360] keeps two of three and fails.
    const bool fits = headings->is_array() && !headings->empty() &&
                      headings->size() <= static_cast<std::size_t>(kMaxHeadings);
    if (fits)
      for (const json& h : *headings)
        if (h.is_number() && h.get<double>() >= 0 && h.get<double>() < 360) step.headings.push_back(h.get<double>());
    if (!fits || step.headings.size() != headings->size())
      r.Fail("headings", "a list of 1 to " + std::to_string(kMaxHeadings) + " headings, each 0 to below 360");
  }
  if (const auto samples = r.Whole("samples", false, 1, 1000)) step.samples = *samples;
  if (const auto wait = r.Number("wait", false, 0, kMaxSeconds)) step.waitSeconds = *wait;
  const auto maxDeviation = r.LimitField("maxDeviation", false, 0, 180);
  const auto rms = r.LimitField("rms", false, 0, 180);
  for (std::size_t i = 0; i < step.coefficients.size(); ++i)
    step.coefficients[i] = r.LimitField(std::string(swing::kCoefficientNames[i]), false, -180, 180);
  if (!r.Ok()) return std::nullopt;
  const bool anyCoefficient =
      std::any_of(step.coefficients.begin(), step.coefficients.end(), [](const auto& c) { return c.has_value(); });
  if (!maxDeviation && !rms && !anyCoefficient) {
    r.Fail("maxDeviation", "missing: limits for \"maxDeviation\", \"rms\" or a coefficient \"A\" … \"E\"");
    return std::nullopt;
  }
  if (maxDeviation) step.maxDeviation = *maxDeviation;
  if (rms) step.rms = *rms;
  return step;
}

std::optional<CalibrationStep> ReadCalibration(CFieldReader& r, const Context& c) {
  // The step needs a page that can stop a calibration, and is refused against "type" when it
  // cannot.
  if (const std::string why = PageLacks(c, PageCommand::StopCalibration); !why.empty()) {
    r.Fail("type", "the sampling calibration: " + why);
    return std::nullopt;
  }
  CalibrationStep step;
  if (const auto mode = r.Text("mode", false)) {
    // An unknown mode sets the error; automatic is still assigned but the step is refused at the
    // Ok check below.
    if (*mode != "manual" && *mode != "auto") r.Fail("mode", "\"manual\" or \"auto\"");
    step.automatic = *mode == "auto";
  }
  if (const json* positions = r.Find("positions", true)) {
    const bool fits = positions->is_array() && !positions->empty() &&
                      positions->size() <= static_cast<std::size_t>(kMaxPositions);
    if (fits)
      for (const json& p : *positions)
        if (p.is_string() && !p.get<std::string>().empty()) step.positions.push_back(p.get<std::string>());
    if (!fits || step.positions.size() != positions->size())
      r.Fail("positions", "a list of 1 to " + std::to_string(kMaxPositions) + " position names");
  }
  if (const auto samples = r.Whole("samples", false, 0, 255)) step.samples = *samples;
  if (const auto wait = r.Number("wait", false, 0, kMaxSeconds)) step.waitSeconds = *wait;
  const auto x = r.LimitField("x", false, 0, 100);
  const auto y = r.LimitField("y", false, 0, 100);
  const auto z = r.LimitField("z", false, 0, 100);
  if (const auto save = r.Flag("save")) step.save = *save;
  if (!r.Ok()) return std::nullopt;
  if (!x && !y && !z) {
    r.Fail("x", "missing: limits for \"x\", \"y\" or \"z\"");
    return std::nullopt;
  }
  if (x) step.x = *x;
  if (y) step.y = *y;
  if (z) step.z = *z;
  return step;
}

}  // namespace

std::string_view SettingName(Setting setting) {
  for (const SettingWord& s : kSettings)
    if (s.setting == setting) return s.word;
  // Every Setting value is in the table, so the fallback is reached only for a value outside it.
  return "setting";
}

std::optional<TestPlan> ParseTestPlan(std::string_view text, bool textByDefault, std::string& error) {
  error.clear();
  json document;
  // A field given twice would otherwise be read as its last value, in silence.
  std::vector<std::set<std::string>> keys;
  std::string duplicate;
  // Each object opened pushes a set of its keys and each closed object pops it, so a key is a
  // duplicate only within its own object; arrays push nothing, and only the first duplicate is
  // kept.
  const json::parser_callback_t noDuplicates = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) keys.emplace_back();
    if (event == json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
    if (event == json::parse_event_t::key && !keys.empty() &&
        !keys.back().insert(parsed.get<std::string>()).second && duplicate.empty())
      duplicate = parsed.get<std::string>();
    // Returning true keeps every value, so the whole document is parsed before the duplicate is
    // reported.
    return true;
  };
  try {
    document = json::parse(text, noDuplicates);
  } catch (const json::exception& e) {  // a syntax error, or a number too large for a double
    error = std::string("not JSON: ") + e.what();
    return std::nullopt;
  }
  if (!duplicate.empty()) {
    error = "field " + Quoted(duplicate) + " given twice";
    return std::nullopt;
  }
  if (!document.is_object()) {
    error = "not a plan: a JSON object is wanted";
    return std::nullopt;
  }
  TestPlan plan;
  CFieldReader r(document, "plan", error);
  const auto name = r.Text("name", true);
  const auto model = r.Text("model", true);
  Context c;
  if (model) {
    // -1 marks no match, since 0 is a valid model index.
    c.model = -1;
    for (int i = 0; i < kModelCount; ++i)
      if (ModelInfoOf(i).name == *model) c.model = i;
    if (c.model < 0) r.Fail("model", "one of the fourteen model names, e.g. VNX520");
  }
  if (const auto protocol = r.Text("protocol", false)) {
    if (*protocol != "68" && *protocol != "nmea") r.Fail("protocol", "\"68\" or \"nmea\"");
    plan.textProtocol = *protocol == "nmea";
  }
  if (const auto baud = r.Whole("baud", false, 0, 10'000'000)) {
    // The range check first refuses non-whole or huge numbers; BaudIndexOf then refuses any rate
    // outside the table.
    if (BaudIndexOf(*baud) < 0) r.Fail("baud", "one of 2400, 4800, 9600, 19200, 38400, 115200");
    plan.baud = *baud;
  }
  plan.address = r.Whole("address", false, 0, 255);
  if (const auto stop = r.Flag("stopOnFailure")) plan.stopOnFailure = *stop;
  plan.maxAttempts = r.Whole("maxAttempts", false, 1, 1000);
  if (const auto restore = r.Flag("restore")) plan.restore = *restore;
  const json* steps = r.Find("steps", true);
  if (steps && !steps->is_array()) r.Fail("steps", "a list of steps");
  // Finish passing means name, model and steps were all present and steps is an array, so the
  // dereferences below hold.
  if (!r.Finish()) return std::nullopt;

  plan.name = *name;
  plan.model = *model;
  plan.modelIndex = c.model;
  c.modelName = *model;
  // The plan's own protocol wins; without one, textByDefault decides, so a plan without "protocol"
  // can still end up in text and be refused below.
  c.protocol = plan.textProtocol.value_or(textByDefault) ? ProtocolKind::Text : ProtocolKind::Frame68;
  if (c.protocol == ProtocolKind::Text && !ModelInfoOf(c.model).otherProtocols) {
    error = "plan, field \"protocol\": " + *model + " speaks only the 68 protocol";
    return std::nullopt;
  }

  // An empty plan would pass every unit that answers.
  if (steps->empty()) {
    error = "plan, field \"steps\": a list of one step or more";
    return std::nullopt;
  }
  std::set<std::string> names;
  for (std::size_t i = 0; i < steps->size(); ++i) {
    const json& s = (*steps)[i];
    // Errors name the step by position from 1 and, when it has a text name, by that name too, as
    // in step 3 "warm".
    std::string where = "step " + std::to_string(i + 1);
    if (!s.is_object()) {
      error = where + ": an object is wanted";
      return std::nullopt;
    }
    if (const auto it = s.find("name"); it != s.end() && it->is_string())
      where += " " + Quoted(it->get<std::string>());
    CFieldReader step(s, where, error);
    PlanStep planStep;
    const auto stepName = step.Text("name", true);
    const auto type = step.Text("type", true);
    // Names must be unique across steps, and "probe" is taken by the first step.
    if (stepName && (*stepName == "probe" || !names.insert(*stepName).second))
      step.Fail("name", "a name no other step has (\"probe\" is the first step's)");
    // Returning here guarantees stepName and type hold values before they are dereferenced.
    if (!step.Ok()) return std::nullopt;
    planStep.name = *stepName;
    if (*type == "set") {
      if (auto body = ReadSet(step, c)) planStep.body = *body;
    } else if (*type == "readings") {
      if (auto body = ReadReadings(step)) planStep.body = *body;
    } else if (*type == "output") {
      if (auto body = ReadOutput(step, c)) planStep.body = *body;
    } else if (*type == "calibration") {
      if (auto body = ReadCalibration(step, c)) planStep.body = *body;
    } else if (*type == "headings") {
      if (auto body = ReadHeadings(step)) planStep.body = *body;
    } else {
      step.Fail("type", "\"set\", \"readings\", \"output\", \"calibration\" or \"headings\"");
    }
    // Finish also refuses fields of another type, such as a "count" on a set step; when the body
    // reader failed, the error is already set and Finish fails.
    if (!step.Finish()) return std::nullopt;
    plan.steps.push_back(std::move(planStep));
  }
  return plan;
}

}  // namespace orvane::plan
