/*
 * Builds the session model's device page logic on its own headless control host, as the window
 * would, and registers itself as the session's page view. The constructor picks one of three page
 * logics from the model's page kind and keeps only that one, which Page() then returns. Click
 * sends radio clicks on the standard page to SelectCalMode and all other clicks to the page's
 * OnClick. The view overrides store the calibration results and sample counts that arrive through
 * the session, so commands can read them after they have awaited a reply.
 */
#include "CliPage.h"

#include <algorithm>
#include <array>

#include "core/pages/PageIds.h"

namespace orvane::cli {

namespace {

// The buttons and radios of each page.
constexpr std::array kStandardControls{
    showdata::kDeclinationGet, showdata::kThresholdSet, showdata::kInstallSet,
    showdata::kDefault,        showdata::kClear,        showdata::kCal,
    showdata::kSave,           showdata::kRadioHorizontal, showdata::kRadioUpward,
    showdata::kRadioDownward};
constexpr std::array kSamplingControls{caldlg::kDeclinationGet, caldlg::kInstallSet,
                                       caldlg::kInstallGet,     caldlg::kCalModeSet,
                                       caldlg::kSample,         caldlg::kStart,
                                       caldlg::kStop,           caldlg::kSave};
constexpr std::array kVnx660Controls{vnx660::kThresholdSet, vnx660::kWorkModeSet,
                                     vnx660::kDeclinationGet, vnx660::kStart, vnx660::kSave,
                                     vnx660::kRadioHorizontal};

// A linear search, since each list holds at most ten ids.
template <std::size_t N>
bool Contains(const std::array<int, N>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// kind_ is fixed from the model held at construction, so the session must already be configured; a
// later model change does not rebuild the page.
CCliPage::CCliPage(CCliSession& session)
    : session_(session),
      kind_(ModelInfoOf(session.State().deviceModel.load()).page),
      host_(session.Core().Context().ui.Loop()) {
  MainWindowContext& ctx = session.Core().Context();
  // The page logic works on the shared state, UI and strings of the core's context, but on this
  // object's own host rather than the window's.
  const PageContext page{ctx.state, ctx.ui, host_, ctx.strings};
  switch (kind_) {
    case PageKind::Standard:
      standard_ = std::make_unique<CShowDataLogic>(page);
      standard_->Initialise();
      // Only the standard page is told the model, because it shows or hides controls per model.
      standard_->ApplyModel(ctx.state.deviceModel.load());
      break;
    case PageKind::Sampling:
      sampling_ = std::make_unique<CCalDlgLogic>(page);
      sampling_->Initialise();
      break;
    case PageKind::Vnx660:
      vnx660_ = std::make_unique<CVNX660Logic>(page);
      vnx660_->Initialise();
      break;
  }
  // Registered only after the page logic is initialised; the destructor clears it again, so the
  // session keeps no pointer to a destroyed page.
  session_.SetPageView(this);
}

CCliPage::~CCliPage() { session_.SetPageView(nullptr); }

std::string CCliPage::Name() const {
  switch (kind_) {
    case PageKind::Standard: return "the standard settings page";
    case PageKind::Sampling: return "the sampling calibration page";
    case PageKind::Vnx660: return "the VNX660 page";
  }
  // Reached only for a kind value outside the three cases.
  return "the page";
}

bool CCliPage::Offers(int id) const {
  bool present = false;
  switch (kind_) {
    case PageKind::Standard: present = Contains(kStandardControls, id); break;
    case PageKind::Sampling: present = Contains(kSamplingControls, id); break;
    case PageKind::Vnx660: present = Contains(kVnx660Controls, id); break;
  }
  // Being listed is not enough: the host must also show the control for this model.
  return present && host_.IsShown(id);
}

// The constructor creates one of the three logics for each listed kind, so these checks find the
// one that exists.
CDevicePage& CCliPage::Page() {
  if (standard_) return *standard_;
  if (sampling_) return *sampling_;
  return *vnx660_;
}

void CCliPage::Click(int id) {
  // Horizontal selects mode 0, upward 1 and downward 2; SelectCalMode keeps the group exclusive
  // instead of clicking a single radio.
  if (standard_ && (id == showdata::kRadioHorizontal || id == showdata::kRadioUpward ||
                    id == showdata::kRadioDownward)) {
    // A click on a radio checks it and unchecks the others of its group.
    standard_->SelectCalMode(id == showdata::kRadioHorizontal ? 0
                             : id == showdata::kRadioUpward   ? 1
                                                              : 2);
    return;
  }
  Page().OnClick(id);
}

// A countdown request for the other kind of page is ignored.
void CCliPage::StartCalCountdown(bool vnx660) {
  if (vnx660 && vnx660_) vnx660_->StartCountdown();
  if (!vnx660 && standard_) standard_->StartCountdown();
}

// The results are kept whatever the page kind, so a calibrate stop can report them even without
// the sampling page.
void CCliPage::SetCalibrationResults(int x, int y, int z) {
  results_ = CalibrationResults{x, y, z};
  if (sampling_) sampling_->SetCalibrationResults(x, y, z);
}

void CCliPage::SelectInstallReadback(int entry) {
  if (sampling_) sampling_->SelectInstallReadback(entry);
}

// Each report raises the counter, even one with the same text, so a command can notice a new
// report by comparing counts taken before and after it sends.
void CCliPage::SetSampleText(const std::string& text) {
  sampleCount_ = text;
  ++sampleReports_;
  if (sampling_) sampling_->SetSampleText(text);
}

}  // namespace orvane::cli
