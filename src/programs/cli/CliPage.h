#pragma once
// The device page of the session's model, on a headless host of its own, prepared as the
// window shows it. The page commands click its buttons, so a script is offered exactly what
// the model's page offers, and the main window's writes into the page arrive here.

#include <memory>
#include <optional>
#include <string>

#include "CliSession.h"
#include "core/pages/CalDlgLogic.h"
#include "core/pages/ShowDataLogic.h"
#include "core/pages/Vnx660Logic.h"
#include "core/protocol/ModelTable.h"

namespace orvane::cli {

struct CalibrationResults {
  int x = 0, y = 0, z = 0;
};

class CCliPage final : public CMainWindowView {
 public:
  /// After the session is configured (the model chosen). Hooks itself into the session.
  explicit CCliPage(CCliSession& session);
  ~CCliPage() override;

  PageKind Kind() const { return kind_; }
  /// "the standard settings page" and so on, for messages.
  std::string Name() const;
  /// The page has control `id` and shows it for this model.
  bool Offers(int id) const;
  void Click(int id);

  CHeadlessControlHost& Host() { return host_; }
  CShowDataLogic* Standard() { return standard_.get(); }

  const std::optional<CalibrationResults>& Results() const { return results_; }
  /// The latest sample count the module reported, and how many reports arrived.
  const std::string& SampleCount() const { return sampleCount_; }
  int SampleReports() const { return sampleReports_; }

 private:
  CDevicePage& Page();
  void StartCalCountdown(bool vnx660) override;
  void SetCalibrationResults(int x, int y, int z) override;
  void SelectInstallReadback(int entry) override;
  void SetSampleText(const std::string& text) override;

  CCliSession& session_;
  PageKind kind_;
  CHeadlessControlHost host_;
  std::unique_ptr<CShowDataLogic> standard_;
  std::unique_ptr<CCalDlgLogic> sampling_;
  std::unique_ptr<CVNX660Logic> vnx660_;
  std::optional<CalibrationResults> results_;
  std::string sampleCount_;
  int sampleReports_ = 0;
};

}  // namespace orvane::cli
