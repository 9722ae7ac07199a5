/*
 * Builds inline SVG strings for yield pages: two small meters, a per-day bar chart of first-pass
 * and final yield, and a measurement histogram with limit and mean markers. Small helpers write
 * each element with one-decimal coordinates. Text handed to them must already be escaped, which
 * the callers do with HtmlEscaped.
 */
#include "YieldCharts.h"

#include <algorithm>
#include <cmath>

#include "HtmlText.h"

namespace orvane::cli {
namespace {

constexpr const char* kFirstPassColour = "#2f6db5";
constexpr const char* kFinalColour = "#6aa84f";
constexpr const char* kLimitColour = "#c0392b";
constexpr const char* kMeanColour = "#222";
constexpr const char* kBarColour = "#8da9c4";
constexpr const char* kFrameColour = "#bbb";

/// A coordinate with one decimal: enough for a screen and a printer.
std::string At(double v) { return FixedText(v, 1); }

// Negative sizes are clamped to zero because SVG rejects a negative width or height.
std::string Rect(double x, double y, double w, double h, const char* fill) {
  return "<rect x=\"" + At(x) + "\" y=\"" + At(y) + "\" width=\"" + At(std::max(w, 0.0)) + "\" height=\"" +
         At(std::max(h, 0.0)) + "\" fill=\"" + fill + "\"/>";
}

std::string Line(double x1, double y1, double x2, double y2, const char* stroke, const char* extra = "") {
  return "<line x1=\"" + At(x1) + "\" y1=\"" + At(y1) + "\" x2=\"" + At(x2) + "\" y2=\"" + At(y2) +
         "\" stroke=\"" + stroke + "\"" + extra + "/>";
}

// `escaped` is inserted as given, so callers escape it first.
std::string Text(double x, double y, const std::string& escaped, const char* anchor = "start",
                 const char* extra = "") {
  return "<text x=\"" + At(x) + "\" y=\"" + At(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" + escaped +
         "</text>";
}

std::string Svg(int width, int height, const std::string& label, const std::string& body, const char* cls) {
  return "<svg class=\"" + std::string(cls) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
         std::to_string(height) + "\" role=\"img\" aria-label=\"" + HtmlEscaped(label) +
         "\" xmlns=\"http://www.w3.org/2000/svg\">" + body + "</svg>";
}

// Passed over units, e.g. 45 of 50 gives 0.9; with no units the share is 0 rather than a division
// by zero.
double Share(const yield::Yield& y) { return y.units > 0 ? static_cast<double>(y.passed) / y.units : 0; }

}  // namespace

// The top track shows first-pass yield and the bottom one shows final yield; a 0.75 share fills 90
// of the 120 units.
std::string YieldMeter(const yield::GroupYield& g) {
  constexpr double kWidth = 120;
  return Svg(120, 14, "", Rect(0, 1, kWidth, 5, "#eee") + Rect(0, 1, kWidth * Share(g.firstPass), 5, kFirstPassColour) +
                              Rect(0, 8, kWidth, 5, "#eee") + Rect(0, 8, kWidth * Share(g.final), 5, kFinalColour),
             "meter");
}

std::string ShareMeter(double share) {
  // Clamping keeps a share outside 0..1 inside its 120-unit track.
  return Svg(120, 14, "", Rect(0, 3, 120, 8, "#eee") + Rect(0, 3, 120 * std::clamp(share, 0.0, 1.0), 8, kLimitColour),
             "meter");
}

std::string DayYieldChart(const std::vector<yield::GroupYield>& days, PageLanguage language) {
  constexpr int kWidth = 760, kHeight = 230;
  constexpr double kLeft = 44, kRight = 748, kTop = 28, kBottom = 196;
  std::string body;
  for (int percent : {0, 50, 100}) {
    // Gridlines fall at y 196 for 0 %, 112 for 50 % and 28 for 100 %.
    const double y = kBottom - (kBottom - kTop) * percent / 100;
    body += Line(kLeft, y, kRight, y, kFrameColour, percent == 0 ? "" : " stroke-dasharray=\"2 3\"");
    body += Text(kLeft - 6, y + 4, std::to_string(percent) + " %", "end");
  }
  // The max with 1 avoids a zero divisor when there are no days. With 30 days each slot is 704 /
  // 30 ≈ 23.5 wide.
  const double slot = (kRight - kLeft) / static_cast<double>(std::max<std::size_t>(days.size(), 1));
  // Bar width is 40 % of a slot, at most 24. For 30 days that gives 9.4; for a single day the cap
  // of 24 applies.
  const double bar = std::min(slot * 0.4, 24.0);
  // At most about 16 day labels, whatever the period's length.
  const std::size_t every = std::max<std::size_t>(1, (days.size() + 15) / 16);
  for (std::size_t i = 0; i < days.size(); ++i) {
    const double mid = kLeft + slot * (static_cast<double>(i) + 0.5);
    const double h1 = (kBottom - kTop) * Share(days[i].firstPass), h2 = (kBottom - kTop) * Share(days[i].final);
    // The first-pass bar sits just left of the slot's middle and the final bar just right of it.
    body += Rect(mid - bar, kBottom - h1, bar, h1, kFirstPassColour);
    body += Rect(mid, kBottom - h2, bar, h2, kFinalColour);
    // The label shows the key from its sixth character on.
    if (i % every == 0) body += Text(mid, kBottom + 16, HtmlEscaped(days[i].key.substr(5)), "middle");
  }
  body += Rect(kLeft, 8, 10, 10, kFirstPassColour) +
          Text(kLeft + 14, 17, HtmlEscaped(TextOf(language, PageText::FirstPassYield)));
  body += Rect(kLeft + 190, 8, 10, 10, kFinalColour) +
          Text(kLeft + 204, 17, HtmlEscaped(TextOf(language, PageText::FinalYield)));
  return Svg(kWidth, kHeight, std::string(TextOf(language, PageText::ByDay)), body, "chart");
}

std::string HistogramChart(const yield::MeasurementSummary& m, PageLanguage language) {
  constexpr int kWidth = 560, kHeight = 220;
  constexpr double kLeft = 44, kRight = 540, kTop = 30, kBottom = 180;
  const yield::Histogram& h = m.stats.histogram;
  std::string body;
  // With no bins the tallest count is 0 and no bar gets height.
  const std::int64_t tallest = h.counts.empty() ? 0 : *std::max_element(h.counts.begin(), h.counts.end());
  // Maps h.from..h.to linearly onto 44..540; with from 0 and to 10, a value of 5 lands at 292.
  // from and to must differ.
  auto xOf = [&](double v) { return kLeft + (kRight - kLeft) * (v - h.from) / (h.to - h.from); };
  // With 20 bins each one is 496 / 20 = 24.8 wide.
  const double bin = (kRight - kLeft) / static_cast<double>(std::max<std::size_t>(h.counts.size(), 1));
  for (std::size_t i = 0; i < h.counts.size(); ++i) {
    // Heights scale to the tallest count, so the tallest bar reaches y 30.
    const double height = tallest > 0 ? (kBottom - kTop) * static_cast<double>(h.counts[i]) / tallest : 0;
    // Shifting by 0.5 and narrowing by 1 leaves a gap between neighbouring bars.
    body += Rect(kLeft + bin * static_cast<double>(i) + 0.5, kBottom - height, bin - 1, height, kBarColour);
  }
  body += Line(kLeft, kBottom, kRight, kBottom, kFrameColour) + Line(kLeft, kTop, kLeft, kBottom, kFrameColour);
  body += Text(kLeft - 6, kTop + 4, std::to_string(tallest), "end") + Text(kLeft - 6, kBottom, "0", "end");
  body += Text(kLeft - 6, kTop - 12, HtmlEscaped(TextOf(language, PageText::Count)), "start");
  body += Text(kLeft, kBottom + 16, HtmlEscaped(SignificantText(h.from, 4)), "start");
  body += Text(kRight, kBottom + 16, HtmlEscaped(SignificantText(h.to, 4)), "end");
  auto marker = [&](double v, const char* colour, PageText label, double labelY, const char* dash) {
    const double x = xOf(v);
    body += Line(x, kTop - 6, x, kBottom, colour, dash);
    body += Text(x, labelY, HtmlEscaped(std::string(TextOf(language, label)) + " " + SignificantText(v, 4)), "middle",
                 (std::string(" fill=\"") + colour + "\"").c_str());
  };
  // Limit labels sit below the axis at y 212, while the mean's label sits above the plot at y 20.
  if (m.low) marker(*m.low, kLimitColour, PageText::LowLimit, kBottom + 32, " stroke-width=\"2\" stroke-dasharray=\"6 4\"");
  if (m.high) marker(*m.high, kLimitColour, PageText::HighLimit, kBottom + 32, " stroke-width=\"2\" stroke-dasharray=\"6 4\"");
  if (m.stats.mean) marker(*m.stats.mean, kMeanColour, PageText::Mean, kTop - 10, " stroke-width=\"1.5\"");
  // The accessible label names the step and the measurement.
  return Svg(kWidth, kHeight, m.step + " / " + m.name, body, "chart");
}

}  // namespace orvane::cli
