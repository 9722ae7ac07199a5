#pragma once
// The heading check: a compass swing at the bench. The user picks the headings, turns the
// module to each and presses Take (or Space); once a second of readings holds still, their
// means are taken. The table, the chart of deviation against heading and the coefficients
// fill as the swing goes; Save writes the deviation card (CSV and JSON) and the chart (PNG)
// into the picture folder. Esc closes without saving.

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

#include "core/protocol/ExchangeState.h"
#include "core/settings/StringTable.h"
#include "core/swing/HeadingSession.h"
#include "core/swing/SteadyReadings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orvane {

class CDeviationChart;

class CHeadingCheckDlg final : public QDialog {
  Q_OBJECT
 public:
  struct Services {
    const ExchangeState& exchange;  // the model's name and each reading
    const CStringTable& strings;    // in the interface language
    std::string pictureFolder;
    bool createFolder = false;      // make the picture folder when it is missing
  };

  /// The heading lists offered, evenly spaced from 0°; the last entry is a typed list.
  static constexpr int kEvenCounts[] = {4, 8, 12, 24};
  static constexpr int kDefaultCountIndex = 1;

  CHeadingCheckDlg(Services services, QWidget* parent);
  ~CHeadingCheckDlg() override;

  /// The main window hands on each reading it accepted (the exchange state holds it).
  void ReadingAccepted();

  /// Starts the swing again with the headings chosen.
  void Restart();
  /// Takes the current heading once the module holds still (Space does the same).
  void Take();
  void Skip();
  /// Turns back to the heading selected in the table.
  void RetakeSelected();
  /// Writes the card and the chart; the status line says where, or why not.
  void Save();

  // What the dialog shows, for its tests.
  const swing::CHeadingSession* Session() const { return session_.get(); }
  bool IsTaking() const { return taking_; }
  CDeviationChart* Chart() const { return chart_; }
  QTableWidget* Table() const { return table_; }
  QLabel* Instruction() const { return instruction_; }
  QLabel* Status() const { return status_; }
  QLabel* Coefficients() const { return coefficients_; }
  QLabel* Spread() const { return spread_; }
  QLabel* TiltWarning() const { return tilt_; }
  QComboBox* HeadingChoice() const { return choice_; }
  QLineEdit* HeadingList() const { return list_; }
  /// The files the last Save wrote: the card's CSV, its JSON, the chart's picture.
  const QStringList& SavedFiles() const { return saved_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Build();
  void Refresh();
  void RefreshTable(const swing::SwingFit& fit);
  void RefreshResults(const swing::SwingFit& fit);
  void RefreshInstruction();
  void OnWaitTick();
  QString Text(int id) const;
  static QString Degrees(double value, int decimals = 2);

  Services s_;
  std::unique_ptr<swing::CHeadingSession> session_;
  swing::CSteadyReadings steady_;
  bool taking_ = false;
  QElapsedTimer clock_;
  qint64 takeStarted_ = 0;
  std::optional<qint64> lastReadingMs_;
  QTimer waitTick_;
  QStringList saved_;

  QComboBox* choice_ = nullptr;
  QLineEdit* list_ = nullptr;
  QPushButton* restart_ = nullptr;
  QLabel* instruction_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* take_ = nullptr;
  QPushButton* skip_ = nullptr;
  QTableWidget* table_ = nullptr;
  QPushButton* retake_ = nullptr;
  CDeviationChart* chart_ = nullptr;
  QLabel* coefficients_ = nullptr;
  QLabel* spread_ = nullptr;
  QLabel* tilt_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace orvane
