/*
 * Writes one heading check out as a CSV text and as a JSON text, and builds a file base name for
 * them. Both writers call the session's Fit once and lay out the same sections in the same order:
 * header, coefficients, spreads, tilt span, one row per heading in list order, then the card.
 * Every number goes through Number, and a value the fit leaves empty goes through CsvValue or
 * JsonValue, so both files agree digit for digit.
 */
#include "DeviationCard.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <optional>

namespace orvane::swing {

namespace {

/// Three decimals, "C" locale whatever the program's; -0.000 is 0.000.
std::string Number(double value) {
  // Values that would round to zero are zeroed first, so -0.0004 prints as 0.000 rather than
  // -0.000.
  if (std::fabs(value) < 0.0005) value = 0;
  std::array<char, 32> text{};
  // to_chars ignores the locale, so the decimal separator is always a point: 12.3456 gives
  // "12.346".
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::fixed, 3);
  return std::string(text.data(), result.ptr);
}

// An empty optional becomes an empty CSV cell, and null in JSON.
std::string CsvValue(const std::optional<double>& value) { return value ? Number(*value) : ""; }
std::string JsonValue(const std::optional<double>& value) { return value ? Number(*value) : "null"; }

/// The user types model names nowhere, but a quote or a control character is escaped all the same.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // A quote or backslash gets a backslash before it; other printable bytes pass through
    // unchanged.
    if (c == '"' || c == '\\') {
      out += '\\', out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      std::array<char, 8> hex{};
      std::snprintf(hex.data(), hex.size(), "\\u%04x", c);
      out += hex.data();
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string CsvField(const std::string& text) {
  // A field is quoted only when it holds a comma, a quote or a newline, and any inner quote is
  // doubled: a"b,c becomes "a""b,c".
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + '"';
}

// When there is no spread, its max and rms are both empty too.
std::optional<double> MaxOf(const std::optional<SwingSpread>& s) {
  return s ? std::optional(s->maxAbs) : std::nullopt;
}
std::optional<double> RmsOf(const std::optional<SwingSpread>& s) {
  return s ? std::optional(s->rms) : std::nullopt;
}

}  // namespace

std::string DeviationCardCsv(const CardHeader& header, const CHeadingSession& session) {
  // Fit is called only once, so the spreads, the point rows and the card all come from the same
  // fit.
  const SwingFit fit = session.Fit();
  std::string csv = "model," + CsvField(header.model) + "\ntime," + CsvField(header.time) + "\n";
  csv += "\ncoefficient,value\n";
  for (std::size_t c = 0; c < fit.coefficients.size(); ++c)
    csv += std::string(kCoefficientNames[c]) + "," + CsvValue(fit.coefficients[c]) + "\n";
  csv += "\nspread,max,rms\n";
  csv += "deviation," + CsvValue(MaxOf(fit.deviation)) + "," + CsvValue(RmsOf(fit.deviation)) + "\n";
  csv += "residual," + CsvValue(MaxOf(fit.residual)) + "," + CsvValue(RmsOf(fit.residual)) + "\n";
  csv += "tilt_span," + CsvValue(session.TiltSpan()) + "\n";
  csv += "\nreference,yaw,pitch,roll,deviation,residual\n";
  std::size_t point = 0;
  // Fit passes the taken entries in list order, so the running index walks fit.points in step with
  // the entries whose state is Taken.
  for (const HeadingEntry& e : session.Entries()) {
    csv += Number(e.reference);
    if (e.state == HeadingState::Taken) {
      const SwingPoint& p = fit.points[point++];
      csv += "," + Number(e.taken.yaw) + "," + Number(e.taken.pitch) + "," + Number(e.taken.roll) +
             "," + Number(p.deviation) + "," + Number(p.residual);
    } else {
      csv += ",,,,,";  // skipped (or never reached)
    }
    csv += "\n";
  }
  csv += "\nheading,correction\n";
  for (const CardLine& line : fit.card) csv += Number(line.heading) + "," + CsvValue(line.correction) + "\n";
  return csv;
}

std::string DeviationCardJson(const CardHeader& header, const CHeadingSession& session) {
  const SwingFit fit = session.Fit();
  std::string json = "{\n  \"model\": " + JsonString(header.model) + ",\n  \"time\": " +
                     JsonString(header.time) + ",\n  \"coefficients\": {";
  // The comma goes before every name but the first, so the object never ends with a trailing
  // comma.
  for (std::size_t c = 0; c < fit.coefficients.size(); ++c)
    json += std::string(c ? ", " : "") + "\"" + std::string(kCoefficientNames[c]) +
            "\": " + JsonValue(fit.coefficients[c]);
  const auto spread = [](const std::optional<SwingSpread>& s) {
    return "{\"max\": " + JsonValue(MaxOf(s)) + ", \"rms\": " + JsonValue(RmsOf(s)) + "}";
  };
  json += "},\n  \"deviation\": " + spread(fit.deviation) + ",\n  \"residual\": " +
          spread(fit.residual) + ",\n  \"tilt_span\": " + JsonValue(session.TiltSpan()) +
          ",\n  \"headings\": [";
  std::size_t point = 0;
  bool first = true;
  for (const HeadingEntry& e : session.Entries()) {
    // Each heading object opens a new line; a separating comma is put in front of each one after
    // the first.
    json += std::string(first ? "\n" : ",\n") + "    {\"reference\": " + Number(e.reference);
    first = false;
    if (e.state == HeadingState::Taken) {
      const SwingPoint& p = fit.points[point++];
      json += ", \"yaw\": " + Number(e.taken.yaw) + ", \"pitch\": " + Number(e.taken.pitch) +
              ", \"roll\": " + Number(e.taken.roll) + ", \"deviation\": " + Number(p.deviation) +
              ", \"residual\": " + Number(p.residual) + "}";
    } else {
      json += ", \"skipped\": true}";
    }
  }
  json += "\n  ],\n  \"card\": [";
  first = true;
  for (const CardLine& line : fit.card) {
    json += std::string(first ? "\n" : ",\n") + "    {\"heading\": " + Number(line.heading) +
            ", \"correction\": " + JsonValue(line.correction) + "}";
    first = false;
  }
  return json + "\n  ]\n}\n";
}

std::string DeviationCardBaseName(const std::string& model, const std::string& stamp) {
  std::string name;
  for (const char c : model) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    name += plain ? c : '_';
  }
  // Every byte outside letters, digits, '-' and '_' becomes '_', so "a b/c" gives
  // "a_b_c_Deviation_card_" plus the stamp. An empty model name falls back to "module".
  return (name.empty() ? std::string("module") : name) + "_Deviation_card_" + stamp;
}

}  // namespace orvane::swing
