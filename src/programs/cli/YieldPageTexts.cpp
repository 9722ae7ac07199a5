/*
 * Holds the page's fixed wording as one constant table, with one row per PageText giving its
 * English and Chinese text. A compile-time check requires row i to carry the enumerator whose
 * value is i. TextOf can therefore index the table directly by the enumerator and pick the column
 * for the language.
 */
#include "YieldPageTexts.h"

#include <array>

namespace orvane::cli {
namespace {

// One label in both languages; the string views point at string literals, so the table needs no
// storage of its own.
struct TextRow {
  PageText id;
  std::string_view english, chinese;
};

// Sized by kCount, so a surplus row will not compile. A missing row is value-initialized with id
// HtmlLang, and InOrder rejects it.
constexpr std::array<TextRow, static_cast<std::size_t>(PageText::kCount)> kTexts = {{
    {PageText::HtmlLang, "en", "zh-CN"},
    {PageText::Title, "Yield report", "良率报告"},
    {PageText::Period, "Period (UTC)", "时间段（UTC）"},
    {PageText::Since, "from the first run", "自第一次测试起"},
    {PageText::Until, "to the last run", "至最后一次测试"},
    {PageText::Plan, "Plan", "测试方案"},
    {PageText::Station, "Station", "工位"},
    {PageText::Any, "all", "全部"},
    {PageText::Source, "Source", "数据来源"},
    {PageText::Database, "the line's database", "产线数据库"},
    {PageText::RecordsFolder, "records folder", "记录文件夹"},
    {PageText::Made, "Made", "生成时间"},
    {PageText::FirstPassYield, "First-pass yield", "一次通过率"},
    {PageText::FinalYield, "Final yield", "最终通过率"},
    {PageText::FirstPassShort, "first pass", "一次通过"},
    {PageText::FinalShort, "final", "最终"},
    {PageText::Runs, "Runs", "测试次数"},
    {PageText::Units, "Units", "产品数"},
    {PageText::RunsWithoutUnit, "Runs without a unit id (each counted as a unit)",
     "无产品编号的测试（每次按一个产品计）"},
    {PageText::Outcomes, "Runs by outcome", "测试结果"},
    {PageText::Pass, "pass", "通过"},
    {PageText::Fail, "fail", "不合格"},
    {PageText::Error, "error", "出错"},
    {PageText::Aborted, "aborted", "中止"},
    {PageText::Definitions,
     "A unit's attempts are ordered by attempt number, then start time. First-pass yield: the units "
     "whose first attempt in the period passed, of the units tested. Final yield: those whose last "
     "attempt passed. Per station and per day, the same over that station's or that day's runs.",
     "产品的各次测试按测试序号排序，序号相同时按开始时间排序。一次通过率：时间段内第一次测试即通过的产品数"
     "占受测产品数的比例。最终通过率：最后一次测试通过的产品所占比例。按工位、按日期的数值只计该工位、该日的测试。"},
    {PageText::ByStation, "By station", "按工位"},
    {PageText::ByDay, "By day", "按日期"},
    {PageText::Day, "Day", "日期"},
    {PageText::FailuresByMeasurement, "Failures by measurement", "各测量项的不合格次数"},
    {PageText::Step, "Step", "步骤"},
    {PageText::Measurement, "Measurement", "测量项"},
    {PageText::Failures, "Failures", "不合格次数"},
    {PageText::Measured, "Measured", "测量次数"},
    {PageText::NoFailures, "No measurement failed.", "没有不合格的测量项。"},
    {PageText::Measurements, "Measurements", "测量值分布"},
    {PageText::NoMeasurements, "No numeric measurement in this period.", "此时间段内没有数值测量。"},
    {PageText::Values, "Values", "数值个数"},
    {PageText::Mean, "Mean", "平均值"},
    {PageText::StdDev, "Standard deviation", "标准差"},
    {PageText::LowLimit, "Low limit", "下限"},
    {PageText::HighLimit, "High limit", "上限"},
    {PageText::Cpk, "Cpk", "过程能力指数 Cpk"},
    {PageText::MarginalPasses, "Marginal passes", "临界通过"},
    {PageText::MarginalNote, "passes within 10 % of the tolerance band from a limit",
     "通过但距限值不到公差带宽度的 10 %"},
    {PageText::NoSpread, "none: no spread", "无：数值无离散"},
    {PageText::NoBand, "none: no tolerance band", "无：没有公差带"},
    {PageText::NoLimit, "none", "无"},
    {PageText::Count, "count", "个数"},
    {PageText::RetestedUnits, "Retested units", "复测产品"},
    {PageText::NoRetests, "No unit was tested more than once.", "没有产品被测试一次以上。"},
    {PageText::Unit, "Unit", "产品编号"},
    {PageText::Attempt, "Attempt", "第几次"},
    {PageText::Start, "Start (UTC)", "开始时间（UTC）"},
    {PageText::Outcome, "Outcome", "结果"},
    {PageText::MoreRetested, "{} more retested units are in the --json output.", "另有 {} 个复测产品，见 --json 输出。"},
    {PageText::NoRuns, "No runs in this period.", "此时间段内没有测试记录。"},
}};

// Checks at compile time that each row's id equals its index; a reordered, duplicated or missing
// row fails.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < kTexts.size(); ++i)
    if (static_cast<std::size_t>(kTexts[i].id) != i) return false;
  return true;
}
static_assert(InOrder(), "one row per PageText, in its order");

}  // namespace

// text must be a real label, not kCount, which would index past the table's end. Every language
// other than Chinese gets the English text.
std::string_view TextOf(PageLanguage language, PageText text) {
  const TextRow& row = kTexts[static_cast<std::size_t>(text)];
  return language == PageLanguage::Chinese ? row.chinese : row.english;
}

}  // namespace orvane::cli
