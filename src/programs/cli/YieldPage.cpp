/*
 * Writes the yield report as one HTML page string. CPageWriter appends to a single buffer in page
 * order: head and style, scope header, summary tiles, then the station, day, failure, measurement
 * and retest sections, and finally the footer. Those later sections appear only when the period
 * has runs. Every record text passes through Esc, and the translated labels pass through T. Rows
 * and cells carry data-group, data-key, data-count and data-yield attributes that name what each
 * value is. YieldPage builds a temporary writer for each call.
 */
#include "YieldPage.h"

#include <algorithm>

#include "HtmlText.h"
#include "OrvaneVersion.h"
#include "YieldCharts.h"

namespace orvane::cli {
namespace {

// The print rules stack the measurement cards in one column and keep each section, card, table row
// and tile from splitting across pages.
constexpr const char* kStyle = R"(
:root { color-scheme: light; }
body { font-family: "Liberation Sans", "DejaVu Sans", "WenQuanYi Micro Hei", sans-serif; color: #1b1b1b;
       margin: 24px auto; max-width: 1100px; padding: 0 16px; line-height: 1.4; }
h1 { font-size: 1.7em; margin: 0 0 6px; }
h2 { font-size: 1.25em; border-bottom: 2px solid #2f6db5; padding-bottom: 3px; margin-top: 28px; }
h3 { font-size: 1.05em; margin: 0 0 6px; }
dl.scope { display: grid; grid-template-columns: max-content 1fr; gap: 2px 14px; margin: 0; color: #444; }
dl.scope dt { font-weight: bold; }
dl.scope dd { margin: 0; word-break: break-all; }
.tiles { display: flex; flex-wrap: wrap; gap: 12px; margin: 16px 0 8px; }
.tile { border: 1px solid #ccc; border-radius: 6px; padding: 8px 14px; min-width: 150px; }
.tile .label { color: #555; font-size: 0.9em; }
.tile .value { font-size: 1.5em; font-weight: bold; white-space: nowrap; }
.tile.main .value { font-size: 2em; color: #2f6db5; }
.note { color: #555; font-size: 0.88em; }
table { border-collapse: collapse; width: 100%; margin: 8px 0; font-size: 0.95em; }
th, td { border-bottom: 1px solid #ddd; padding: 4px 8px; text-align: left; vertical-align: top; }
th { background: #f3f5f8; }
td.num, th.num { text-align: right; white-space: nowrap; }
td.name { word-break: break-all; }
svg.chart { width: 100%; max-width: 760px; height: auto; font-size: 12px; display: block; }
svg.chart text { fill: #333; }
svg.meter { width: 120px; height: 14px; vertical-align: middle; }
.measurements { display: grid; grid-template-columns: repeat(auto-fill, minmax(480px, 1fr)); gap: 18px; }
article.measurement { border: 1px solid #ddd; border-radius: 6px; padding: 10px; }
article.measurement table { font-size: 0.9em; }
.outcome-fail, .outcome-error, .outcome-aborted { color: #c0392b; font-weight: bold; }
.outcome-pass { color: #38761d; }
footer { margin-top: 32px; color: #777; font-size: 0.85em; }
@page { size: A4; margin: 14mm; }
@media print {
  body { margin: 0; max-width: none; padding: 0; font-size: 9.5pt; }
  h2 { break-after: avoid; }
  section, article.measurement, tr, .tile { break-inside: avoid; }
  .measurements { display: block; }
  article.measurement { margin-bottom: 10px; }
  th { background: none; }
}
)";

using yield::GroupYield;

// Record texts are placed in markup only through this function.
std::string Esc(std::string_view text) { return HtmlEscaped(text); }

// Holds references to the header and the report, so it must not outlive them. It builds its result
// in out_.
class CPageWriter {
 public:
  CPageWriter(const YieldPageHeader& header, const yield::YieldReport& report)
      : h_(header), r_(report), lang_(header.language) {}

  // Page moves out_ away when it returns, so each writer produces one page; YieldPage uses a fresh
  // temporary for this reason.
  std::string Page() {
    out_ += "<!DOCTYPE html>\n<html lang=\"" + T(PageText::HtmlLang) + "\">\n<head>\n<meta charset=\"utf-8\">\n";
    out_ += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n";
    out_ += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out_ += "<title>" + T(PageText::Title) + " " + PeriodText() + "</title>\n<style>" + kStyle + "</style>\n";
    out_ += "</head>\n<body>\n";
    Header();
    Summary();
    // With no runs, the summary's no-runs notice is the only body content between the header and
    // the footer.
    if (r_.overall.runs > 0) {
      Groups("stations", PageText::ByStation, PageText::Station, "station", r_.stations, "");
      // Only the day section gets a chart above its table; the station section passes an empty
      // string.
      Groups("days", PageText::ByDay, PageText::Day, "day", r_.days, DayYieldChart(r_.days, lang_));
      Failures();
      Measurements();
      Retested();
    }
    // ORVANE_VERSION must be a string literal, because it is joined to the literals around it at
    // compile time.
    out_ += "<footer>orvane-cli " ORVANE_VERSION "</footer>\n</body>\n</html>\n";
    return std::move(out_);
  }

 private:
  // Looks up the label in the page's language and escapes it, ready for markup.
  std::string T(PageText text) const { return Esc(TextOf(lang_, text)); }

  // An open end of the period shows a word instead of a date: with only until given, it reads
  // "from the first run – <until>" in English.
  std::string PeriodText() const {
    const ReportRequest& q = h_.request;
    return Esc(q.since.value_or(std::string(TextOf(lang_, PageText::Since)))) + " \u2013 " +
           Esc(q.until.value_or(std::string(TextOf(lang_, PageText::Until))));
  }

  void Header() {
    const ReportRequest& q = h_.request;
    out_ += "<header>\n<h1>" + T(PageText::Title) + "</h1>\n<dl class=\"scope\">\n";
    // value is inserted unescaped, so every call passes text that is already escaped or
    // translated.
    auto item = [&](PageText label, const std::string& value) {
      out_ += "<dt>" + T(label) + "</dt><dd>" + value + "</dd>\n";
    };
    item(PageText::Period, PeriodText());
    item(PageText::Plan, q.plan ? Esc(*q.plan) : T(PageText::Any));
    item(PageText::Station, q.station ? Esc(*q.station) : T(PageText::Any));
    // The label says which kind of source was read, and the escaped source setting follows it in
    // brackets.
    item(PageText::Source, T(h_.fromDatabase ? PageText::Database : PageText::RecordsFolder) + " (" +
                               Esc(h_.source) + ")");
    item(PageText::Made, Esc(h_.made));
    out_ += "</dl>\n</header>\n";
  }

  // attribute and value go into the markup raw; callers pass fixed attribute text and values that
  // are escaped or numeric.
  void Tile(PageText label, const std::string& attribute, const std::string& value, bool main = false) {
    out_ += std::string("<div class=\"tile") + (main ? " main" : "") + "\"><div class=\"label\">" + T(label) +
            "</div><div class=\"value\" " + attribute + ">" + value + "</div></div>\n";
  }

  // Returns the attribute together with the closing ">" of its tag and the number, e.g.
  // data-count="runs">42. Callers therefore leave their opening tag unclosed before appending
  // this.
  static std::string Count(const char* name, std::int64_t n) {
    return std::string("data-count=\"") + name + "\">" + std::to_string(n);
  }

  void Summary() {
    const GroupYield& all = r_.overall;
    // The overall summary uses an empty data-key, because it has no group key.
    out_ += "<section id=\"summary\" data-group=\"overall\" data-key=\"\">\n<div class=\"tiles\">\n";
    Tile(PageText::FirstPassYield, "data-yield=\"first-pass\"", Esc(yield::YieldText(all.firstPass)), true);
    Tile(PageText::FinalYield, "data-yield=\"final\"", Esc(yield::YieldText(all.final)), true);
    Tile(PageText::Runs, "data-count=\"runs\"", std::to_string(all.runs));
    Tile(PageText::Units, "data-count=\"units\"", std::to_string(all.units));
    // Counts all retested units, including those past the page's cap in the retest table.
    Tile(PageText::RetestedUnits, "data-count=\"retested\"", std::to_string(r_.retested.size()));
    out_ += "</div>\n";
    const auto& o = r_.outcomes;
    out_ += "<p>" + T(PageText::Outcomes) + ": ";
    const std::pair<PageText, std::pair<const char*, std::int64_t>> outcomes[] = {
        {PageText::Pass, {"pass", o.pass}},
        {PageText::Fail, {"fail", o.fail}},
        {PageText::Error, {"error", o.error}},
        {PageText::Aborted, {"aborted", o.aborted}}};
    // Pass is the first entry, so it is the only one without the leading " · " separator.
    for (const auto& [label, count] : outcomes)
      out_ += std::string(label == PageText::Pass ? "" : " \u00b7 ") + T(label) + " <b " +
              Count(count.first, count.second) + "</b>";
    out_ += "</p>\n";
    // This line appears only when some runs had no unit id.
    if (r_.runsWithoutUnit > 0)
      out_ += "<p>" + T(PageText::RunsWithoutUnit) + ": <b " + Count("without-unit", r_.runsWithoutUnit) + "</b></p>\n";
    if (all.runs == 0) out_ += "<p class=\"empty\"><b>" + T(PageText::NoRuns) + "</b></p>\n";
    out_ += "<p class=\"note\">" + T(PageText::Definitions) + "</p>\n</section>\n";
  }

  void Groups(const char* id, PageText heading, PageText keyLabel, const char* group,
              const std::vector<GroupYield>& groups, const std::string& chart) {
    out_ += std::string("<section id=\"") + id + "\">\n<h2>" + T(heading) + "</h2>\n" + chart;
    out_ += "<table>\n<thead><tr><th>" + T(keyLabel) + "</th><th class=\"num\">" + T(PageText::Runs) +
            "</th><th class=\"num\">" + T(PageText::Units) + "</th><th class=\"num\">" + T(PageText::FirstPassYield) +
            "</th><th class=\"num\">" + T(PageText::FinalYield) + "</th><th></th></tr></thead>\n<tbody>\n";
    // Each row carries its group name and escaped key as data attributes, and a two-bar meter in
    // the last cell.
    for (const GroupYield& g : groups)
      out_ += std::string("<tr data-group=\"") + group + "\" data-key=\"" + Esc(g.key) + "\"><td class=\"name\">" +
              Esc(g.key) + "</td><td class=\"num\" " + Count("runs", g.runs) + "</td><td class=\"num\" " +
              Count("units", g.units) + "</td><td class=\"num\" data-yield=\"first-pass\">" +
              Esc(yield::YieldText(g.firstPass)) + "</td><td class=\"num\" data-yield=\"final\">" +
              Esc(yield::YieldText(g.final)) + "</td><td>" + YieldMeter(g) + "</td></tr>\n";
    out_ += "</tbody>\n</table>\n</section>\n";
  }

  void Failures() {
    out_ += "<section id=\"failures\">\n<h2>" + T(PageText::FailuresByMeasurement) + "</h2>\n";
    if (r_.failures.empty()) {
      out_ += "<p>" + T(PageText::NoFailures) + "</p>\n</section>\n";
      return;
    }
    out_ += "<table>\n<thead><tr><th>" + T(PageText::Step) + "</th><th>" + T(PageText::Measurement) +
            "</th><th class=\"num\">" + T(PageText::Failures) + "</th><th class=\"num\">" + T(PageText::Measured) +
            "</th><th></th></tr></thead>\n<tbody>\n";
    // The early return above guarantees at least one failure, so front() exists. Each meter shows
    // its row's failures as a share of the first row's count: with 40 in the first row, a row of
    // 10 gets 0.25.
    const double most = static_cast<double>(r_.failures.front().failures);
    for (const auto& f : r_.failures)
      out_ += "<tr data-group=\"failure\" data-key=\"" + Esc(f.step + "/" + f.name) + "\"><td class=\"name\">" +
              Esc(f.step) + "</td><td class=\"name\">" + Esc(f.name) + "</td><td class=\"num\" " +
              Count("failures", f.failures) + "</td><td class=\"num\" " + Count("measured", f.measured) +
              "</td><td>" + ShareMeter(static_cast<double>(f.failures) / most) + "</td></tr>\n";
    out_ += "</tbody>\n</table>\n</section>\n";
  }

  // A limit shows with 6 significant digits; a missing limit shows the "none" label.
  std::string Limit(const std::optional<double>& v) const {
    return v ? Esc(SignificantText(*v, 6)) : T(PageText::NoLimit);
  }

  void Measurements() {
    out_ += "<section id=\"measurements\">\n<h2>" + T(PageText::Measurements) + "</h2>\n";
    if (r_.measurements.empty()) {
      out_ += "<p>" + T(PageText::NoMeasurements) + "</p>\n</section>\n";
      return;
    }
    out_ += "<p class=\"note\">" + T(PageText::MarginalPasses) + ": " + T(PageText::MarginalNote) + ".</p>\n";
    out_ += "<div class=\"measurements\">\n";
    for (const auto& m : r_.measurements) {
      const auto& s = m.stats;
      // data-key joins step and name with "/", as the failure rows do.
      out_ += "<article class=\"measurement\" data-group=\"measurement\" data-key=\"" + Esc(m.step + "/" + m.name) +
              "\">\n<h3>" + Esc(m.step) + " / " + Esc(m.name) + (m.unit ? " (" + Esc(*m.unit) + ")" : "") +
              "</h3>\n" + HistogramChart(m, lang_) + "\n<table>\n";
      auto row = [&](PageText label, const std::string& attribute, const std::string& value) {
        out_ += "<tr><th>" + T(label) + "</th><td class=\"num\" " + attribute + ">" + value + "</td></tr>\n";
      };
      row(PageText::Values, "data-count=\"values\"", std::to_string(s.count));
      row(PageText::Mean, "", s.mean ? Esc(SignificantText(*s.mean, 6)) : "\u2014");
      row(PageText::StdDev, "", s.stdDev ? Esc(SignificantText(*s.stdDev, 4)) : "\u2014");
      row(PageText::LowLimit, "", Limit(m.low));
      row(PageText::HighLimit, "", Limit(m.high));
      std::string cpk = "\u2014";
      // Cpk shows with two decimals when known. Without it, a zero standard deviation with at
      // least one limit shows "no spread"; every other case shows a dash.
      if (s.cpk)
        cpk = Esc(FixedText(*s.cpk, 2));
      else if (s.stdDev && *s.stdDev == 0 && (m.low || m.high))
        cpk = T(PageText::NoSpread);
      row(PageText::Cpk, "data-value=\"cpk\"", cpk);
      // Shown as marginal over all passes, e.g. "3 / 120". With no marginal count, it shows the
      // no-band label instead.
      row(PageText::MarginalPasses, "data-count=\"marginal\"",
          m.marginalPasses ? std::to_string(*m.marginalPasses) + " / " + std::to_string(m.passes)
                           : T(PageText::NoBand));
      out_ += "</table>\n</article>\n";
    }
    out_ += "</div>\n</section>\n";
  }

  void Retested() {
    out_ += "<section id=\"retested\">\n<h2>" + T(PageText::RetestedUnits) + "</h2>\n";
    if (r_.retested.empty()) {
      out_ += "<p>" + T(PageText::NoRetests) + "</p>\n</section>\n";
      return;
    }
    out_ += "<table>\n<thead><tr><th>" + T(PageText::Unit) + "</th><th class=\"num\">" + T(PageText::Attempt) +
            "</th><th>" + T(PageText::Station) + "</th><th>" + T(PageText::Start) + "</th><th>" +
            T(PageText::Outcome) + "</th></tr></thead>\n";
    // Caps the table at kRetestedOnPage units: with 620 retested, 500 are listed and the note
    // below reports 120 more.
    const std::size_t shown = std::min(r_.retested.size(), kRetestedOnPage);
    for (std::size_t u = 0; u < shown; ++u) {
      const auto& unit = r_.retested[u];
      // Each unit gets its own tbody, so its rows stay together and carry the unit's key once.
      out_ += "<tbody data-group=\"retested\" data-key=\"" + Esc(unit.unit) + "\">\n";
      for (std::size_t i = 0; i < unit.attempts.size(); ++i) {
        const auto& a = unit.attempts[i];
        // The outcome's text is appended to "outcome-" to form the cell's class, which the style
        // sheet's outcome rules colour.
        const std::string outcome(yield::RunOutcomeText(a.outcome));
        out_ += "<tr>";
        // Only the first attempt row holds the unit cell, spanning as many rows as the unit has
        // attempts.
        if (i == 0)
          out_ += "<td class=\"name\" rowspan=\"" + std::to_string(unit.attempts.size()) + "\">" + Esc(unit.unit) +
                  "</td>";
        out_ += "<td class=\"num\">" + std::to_string(a.attempt) + "</td><td class=\"name\">" + Esc(a.station) +
                "</td><td>" + Esc(yield::IsoTimeText(a.start)) + "</td><td class=\"outcome-" + outcome + "\">" +
                T(OutcomeText(a.outcome)) + "</td></tr>\n";
      }
      out_ += "</tbody>\n";
    }
    out_ += "</table>\n";
    if (shown < r_.retested.size()) {
      std::string more(TextOf(lang_, PageText::MoreRetested));
      // Both language versions of this text contain "{}", which is replaced here by the count of
      // units not listed.
      more.replace(more.find("{}"), 2, std::to_string(r_.retested.size() - shown));
      out_ += "<p class=\"note\">" + Esc(more) + "</p>\n";
    }
    out_ += "</section>\n";
  }

  // Maps a run outcome to its translated label. The return after the switch covers any value
  // outside the four enumerators.
  static PageText OutcomeText(yield::RunOutcome outcome) {
    switch (outcome) {
      case yield::RunOutcome::Pass: return PageText::Pass;
      case yield::RunOutcome::Fail: return PageText::Fail;
      case yield::RunOutcome::Error: return PageText::Error;
      case yield::RunOutcome::Aborted: return PageText::Aborted;
    }
    return PageText::Error;
  }

  const YieldPageHeader& h_;
  const yield::YieldReport& r_;
  PageLanguage lang_;
  std::string out_;
};

}  // namespace

// Builds a fresh writer for each page, because Page hands over its buffer when it finishes.
std::string YieldPage(const YieldPageHeader& header, const yield::YieldReport& report) {
  return CPageWriter(header, report).Page();
}

}  // namespace orvane::cli
