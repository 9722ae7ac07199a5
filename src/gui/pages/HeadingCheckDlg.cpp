/*
 * Runs a heading check as a dialog: the user picks headings (an even spread from a list of counts,
 * or a typed list), turns to each one in turn and takes a reading there; the resulting swing fit
 * is shown as a table, a deviation chart and coefficient texts, and can be saved as a card.
 * Restart builds a new swing::CHeadingSession that every later step reads and changes. Take arms a
 * wait, ReadingAccepted feeds each incoming reading to the steadiness tracker until it yields a
 * mean, and the half-second OnWaitTick keeps the status text current in between. Refresh must run
 * after every change to the session, because it redraws all views from one Fit.
 */
#include "gui/pages/HeadingCheckDlg.h"

#include <QBuffer>
#include <QFile>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/swing/DeviationCard.h"
#include "gui/pages/ChartPicture.h"
#include "gui/view/DeviationChart.h"

namespace orvane {

namespace {

// Readings come several times a second; this long without one, the user is told to look
// at the port.
constexpr qint64 kNoReadingsMs = 3000;
constexpr int kWaitTickMs = 500;

// The order must match the header labels set in Build; kColumns (6) sizes each row's cell list and
// the width sum in showEvent.
enum Column { kHeadingColumn, kYawColumn, kPitchColumn, kRollColumn, kDeviationColumn, kResidualColumn, kColumns };

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Up to six significant digits with no trailing zeros, so 45 shows as "45", 22.5 as "22.5" and
// 123.4567 as "123.457".
QString HeadingText(double heading) { return QString::number(heading, 'g', 6); }

}  // namespace

// The clock starts before anything else because all wait times are measured from it. Build must
// come before Restart, since Restart reads choice_ and list_ and Refresh writes every widget.
CHeadingCheckDlg::CHeadingCheckDlg(Services services, QWidget* parent)
    : QDialog(parent), s_(std::move(services)) {
  setObjectName(QStringLiteral("HeadingCheck"));
  setWindowTitle(Text(IDS_HEADING_CHECK));
  clock_.start();
  Build();
  waitTick_.setInterval(kWaitTickMs);
  connect(&waitTick_, &QTimer::timeout, this, &CHeadingCheckDlg::OnWaitTick);
  Restart();
}

CHeadingCheckDlg::~CHeadingCheckDlg() = default;

QString CHeadingCheckDlg::Text(int id) const { return Q(s_.strings.Load(id)); }

QString CHeadingCheckDlg::Degrees(double value, int decimals) {
  // Values that would round to zero are set to exactly 0. With 2 decimals the threshold is 0.005,
  // so -0.004 shows as "0.00°".
  if (std::fabs(value) < 0.5 * std::pow(10, -decimals)) value = 0;  // never "-0.00"
  return QString::number(value, 'f', decimals) + QStringLiteral("°");
}

void CHeadingCheckDlg::Build() {
  auto* top = new QHBoxLayout;
  auto* choiceLabel = new QLabel(Text(IDS_HEADING_COUNT), this);
  choice_ = new QComboBox(this);
  // One item per even count, with the typed-list entry always last. Restart and the lambda below
  // rely on that by comparing the index with count() - 1, and kEvenCounts is indexed only for the
  // other items.
  for (int count : kEvenCounts) choice_->addItem(Text(IDS_HEADING_EVENLY).arg(count));
  choice_->addItem(Text(IDS_HEADING_LIST));
  choice_->setCurrentIndex(kDefaultCountIndex);
  choiceLabel->setBuddy(choice_);
  list_ = new QLineEdit(this);
  list_->setPlaceholderText(QStringLiteral("0, 45, 90, 135, 180, 225, 270, 315"));
  list_->setEnabled(false);
  restart_ = new QPushButton(Text(IDS_HEADING_RESTART), this);
  top->addWidget(choiceLabel);
  top->addWidget(choice_);
  top->addWidget(list_, 1);
  top->addWidget(restart_);
  connect(choice_, &QComboBox::currentIndexChanged, this, [this](int index) {
    list_->setEnabled(index == choice_->count() - 1);
  });
  connect(list_, &QLineEdit::returnPressed, this, &CHeadingCheckDlg::Restart);
  connect(restart_, &QPushButton::clicked, this, &CHeadingCheckDlg::Restart);

  instruction_ = new QLabel(this);
  instruction_->setObjectName(QStringLiteral("instruction"));
  instruction_->setWordWrap(true);
  QFont big = font();
  // 4/3 of the pixel size, so 12 px becomes 16 px. A font sized in points reports pixelSize() as
  // -1, so it falls back to 16 px.
  big.setPixelSize(font().pixelSize() > 0 ? font().pixelSize() * 4 / 3 : 16);
  big.setBold(true);
  instruction_->setFont(big);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* actions = new QHBoxLayout;
  take_ = new QPushButton(Text(IDS_HEADING_TAKE), this);
  skip_ = new QPushButton(Text(IDS_HEADING_SKIP), this);
  actions->addWidget(take_);
  actions->addWidget(skip_);
  actions->addStretch(1);
  connect(take_, &QPushButton::clicked, this, &CHeadingCheckDlg::Take);
  connect(skip_, &QPushButton::clicked, this, &CHeadingCheckDlg::Skip);
  // Space takes wherever the focus is, except while typing the list.
  auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
  // A press while a take is already waiting does nothing, because Take returns while taking_ is
  // set.
  connect(space, &QShortcut::activated, this, &CHeadingCheckDlg::Take);

  table_ = new QTableWidget(0, kColumns, this);
  table_->setHorizontalHeaderLabels({Text(IDS_HEADING_COL_HEADING), Text(IDS_HEADING_COL_YAW),
                                     Text(IDS_HEADING_COL_PITCH), Text(IDS_HEADING_COL_ROLL),
                                     Text(IDS_HEADING_COL_DEVIATION), Text(IDS_HEADING_COL_RESIDUAL)});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setTabKeyNavigation(false);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // its room kept, so nothing moves at row nine
  retake_ = new QPushButton(Text(IDS_HEADING_RETAKE), this);
  connect(retake_, &QPushButton::clicked, this, &CHeadingCheckDlg::RetakeSelected);
  // A double click or Enter on a row retakes that row, the same as the Retake button.
  connect(table_, &QTableWidget::cellActivated, this, [this] { RetakeSelected(); });

  chart_ = new CDeviationChart(this);
  chart_->setObjectName(QStringLiteral("deviationChart"));
  chart_->SetTitle(Text(IDS_HEADING_CHART_TITLE));
  coefficients_ = new QLabel(this);
  coefficients_->setObjectName(QStringLiteral("coefficients"));
  coefficients_->setWordWrap(true);
  spread_ = new QLabel(this);
  tilt_ = new QLabel(this);
  tilt_->setWordWrap(true);
  // The skin has no warning colour of its own: the orange of its focus frame, darkened to read.
  tilt_->setStyleSheet(QStringLiteral("QLabel { color: #b35900; font-weight: bold; }"));

  auto* tableColumn = new QVBoxLayout;
  tableColumn->addWidget(table_, 1);
  auto* retakeRow = new QHBoxLayout;
  retakeRow->addWidget(retake_);
  retakeRow->addStretch(1);
  tableColumn->addLayout(retakeRow);
  auto* chartColumn = new QVBoxLayout;
  chartColumn->addWidget(chart_, 1);
  chartColumn->addWidget(coefficients_);
  chartColumn->addWidget(spread_);
  chartColumn->addWidget(tilt_);
  auto* middle = new QHBoxLayout;
  middle->addLayout(tableColumn, 1);
  middle->addLayout(chartColumn, 1);

  auto* bottom = new QHBoxLayout;
  save_ = new QPushButton(Text(IDS_HEADING_SAVE), this);
  close_ = new QPushButton(Text(IDS_HEADING_CLOSE), this);
  bottom->addStretch(1);
  bottom->addWidget(save_);
  bottom->addWidget(close_);
  connect(save_, &QPushButton::clicked, this, &CHeadingCheckDlg::Save);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  // Enter presses the button with the focus (keyPressEvent), never a default one: Enter in
  // the table or the list must not start the swing again.
  for (QPushButton* b : {restart_, take_, skip_, retake_, save_, close_}) b->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(instruction_);
  layout->addLayout(actions);
  layout->addWidget(status_);
  layout->addLayout(middle, 1);
  layout->addLayout(bottom);

  // Tab in reading order.
  QWidget* order[] = {choice_, list_, restart_, take_, skip_, table_, retake_, save_, close_};
  // Chains each widget to the next, so the order runs choice_, list_, ... close_.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void CHeadingCheckDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Sized once the skin and the window's font apply: the skin's padding is not in the hints.
  const QFontMetrics fm(choice_->font());
  int widest = 0;
  for (int i = 0; i < choice_->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(choice_->itemText(i)));
  // Widest item plus three line heights, leaving room for the arrow and the skin's padding.
  choice_->setMinimumWidth(widest + 3 * fm.height());
  for (QPushButton* b : {restart_, take_, skip_, retake_, save_, close_})
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 2 * b->fontMetrics().height());
  for (QLabel* l : {coefficients_, tilt_}) l->setMinimumHeight(2 * l->fontMetrics().lineSpacing() + 4);
  // Every column as wide as the widest value it can hold, the rows as high as a line.
  const QFontMetrics cells(table_->font());
  // "-180.00°" stands for the widest cell value. A column gets that width plus two line heights of
  // padding, unless its header text needs more.
  const int column = cells.horizontalAdvance(QStringLiteral("-180.00°")) + 2 * cells.height();
  int width = 0;
  for (int c = 0; c < kColumns; ++c) {
    const int header = table_->horizontalHeader()->fontMetrics().horizontalAdvance(
                           table_->horizontalHeaderItem(c)->text()) + 2 * cells.height();
    table_->horizontalHeader()->resizeSection(c, std::max(column, header));
    width += std::max(column, header);
  }
  // Fixed sizes keep the widths computed above. With the horizontal scroll bar off, every column
  // has to fit.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(cells.height() + 8);
  // The sum of the columns, plus the always-on vertical scroll bar and the frame on both sides.
  table_->setMinimumWidth(width + table_->verticalScrollBar()->sizeHint().width() + 2 * table_->frameWidth() + 2);
  // Nine rows of line height plus 8 px (the same as the default section size) fit below the header
  // before the table scrolls.
  table_->setMinimumHeight(9 * (cells.height() + 8) + table_->horizontalHeader()->sizeHint().height());
  adjustSize();
}

void CHeadingCheckDlg::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on a focused push button clicks it. Enter anywhere else is swallowed so that QDialog's
  // own handling never runs, while other keys such as Escape still reach it.
  if (auto* button = qobject_cast<QPushButton*>(focusWidget()); enter && button) {
    button->click();
    return;
  }
  if (enter) return;  // handled where it was typed (the list, the table) or nowhere
  QDialog::keyPressEvent(event);
}

void CHeadingCheckDlg::Restart() {
  // When the typed list fails to parse, the old session and its takes are kept and only the status
  // changes. Otherwise the new session discards every taken entry and cancels any pending take.
  const bool typed = choice_->currentIndex() == choice_->count() - 1;
  std::optional<std::vector<double>> headings;
  if (typed) {
    headings = swing::ParseHeadings(list_->text().toStdString());
  } else {
    headings = swing::EvenHeadings(kEvenCounts[choice_->currentIndex()]);
  }
  if (!headings) {
    status_->setText(Text(IDS_HEADING_BAD_LIST));
    list_->setFocus();
    return;
  }
  session_ = std::make_unique<swing::CHeadingSession>(*headings);
  taking_ = false;
  waitTick_.stop();
  saved_.clear();
  status_->clear();
  Refresh();
  take_->setFocus();
}

void CHeadingCheckDlg::Take() {
  // Ignored when no heading is current or a take is already waiting. Clearing lastReadingMs_ makes
  // the no-readings timeout count from takeStarted_.
  if (!session_ || !session_->Current() || taking_) return;
  steady_.Restart();
  taking_ = true;
  lastReadingMs_.reset();
  waitTick_.start();
  takeStarted_ = clock_.elapsed();
  status_->setText(Text(IDS_HEADING_WAITING));
  Refresh();
}

void CHeadingCheckDlg::Skip() {
  // Cancels any pending take before skipping, so a late reading cannot be taken for the next
  // heading.
  if (!session_) return;
  taking_ = false;
  waitTick_.stop();
  session_->Skip();
  status_->clear();
  Refresh();
}

void CHeadingCheckDlg::RetakeSelected() {
  if (!session_ || table_->currentRow() < 0) return;
  taking_ = false;
  waitTick_.stop();
  // The row index is the entry index, because RefreshTable builds one row per entry in order.
  session_->Retake(static_cast<std::size_t>(table_->currentRow()));
  status_->clear();
  Refresh();
  take_->setFocus();
}

// Reads the reading from the shared exchange state, so it has to be called after that reading is
// stored there.
void CHeadingCheckDlg::ReadingAccepted() {
  if (!taking_) return;
  const AttitudeReading& r = s_.exchange.attitudeReading;
  lastReadingMs_ = clock_.elapsed();
  // The time is given in seconds since the dialog was created, so 2500 ms becomes 2.5.
  steady_.Add({static_cast<double>(*lastReadingMs_) / 1000, r.roll, r.pitch, r.yaw});
  if (const auto mean = steady_.Mean()) {
    taking_ = false;
    waitTick_.stop();
    session_->Take(*mean);
    status_->clear();
    Refresh();
    return;
  }
  // Updates the status at once rather than waiting up to 500 ms for the next tick.
  OnWaitTick();
}

void CHeadingCheckDlg::OnWaitTick() {
  if (!taking_) return;
  const qint64 since = lastReadingMs_.value_or(takeStarted_);
  // Checked in priority order. For example, with Take at 10000 ms and no reading since, the tick
  // at 13500 ms finds 3500 > 3000 and shows the no-readings text. "Collecting" appears only once a
  // reading has come; before that the waiting text stays.
  if (clock_.elapsed() - since > kNoReadingsMs) {
    status_->setText(Text(IDS_HEADING_NO_READINGS));
  } else if (steady_.State() == swing::Steadiness::Moving) {
    status_->setText(Text(IDS_HEADING_MOVING).arg(QString::number(steady_.YawSpread(), 'f', 2)));
  } else if (lastReadingMs_) {
    status_->setText(Text(IDS_HEADING_COLLECTING));
  }
}

void CHeadingCheckDlg::Refresh() {
  // Needs a session. The fit is computed once and shared by the table and the results, so both
  // show the same numbers.
  const swing::SwingFit fit = session_->Fit();
  RefreshTable(fit);
  RefreshResults(fit);
  RefreshInstruction();
  const bool anyTaken = !fit.points.empty();
  take_->setEnabled(session_->Current().has_value());
  skip_->setEnabled(session_->Current().has_value());
  retake_->setEnabled(!session_->Entries().empty());
  save_->setEnabled(anyTaken);
}

void CHeadingCheckDlg::RefreshInstruction() {
  if (const auto current = session_->Current()) {
    instruction_->setText(Text(IDS_HEADING_TURN_TO).arg(HeadingText(session_->Entries()[*current].reference)));
  } else {
    instruction_->setText(Text(IDS_HEADING_DONE));
  }
}

void CHeadingCheckDlg::RefreshTable(const swing::SwingFit& fit) {
  const auto& entries = session_->Entries();
  table_->setRowCount(static_cast<int>(entries.size()));
  std::size_t point = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const swing::HeadingEntry& e = entries[i];
    QStringList cells(kColumns);
    cells[kHeadingColumn] = HeadingText(e.reference) + QStringLiteral("°");
    if (e.state == swing::HeadingState::Taken) {
      // Takes fit.points in order, one per taken entry, so the k-th taken entry gets the k-th
      // point. Pending rows show only their heading, and skipped rows show the skipped text in the
      // yaw column.
      const swing::SwingPoint& p = fit.points[point++];
      cells[kYawColumn] = Degrees(e.taken.yaw);
      cells[kPitchColumn] = Degrees(e.taken.pitch);
      cells[kRollColumn] = Degrees(e.taken.roll);
      cells[kDeviationColumn] = Degrees(p.deviation);
      cells[kResidualColumn] = Degrees(p.residual);
    } else if (e.state == swing::HeadingState::Skipped) {
      cells[kYawColumn] = Text(IDS_HEADING_SKIPPED);
    }
    for (int c = 0; c < kColumns; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(static_cast<int>(i), c, item);
    }
  }
  // Keeps the heading to turn to selected and in view. Once all headings are done, the selection
  // is left as it is.
  if (const auto current = session_->Current()) {
    table_->selectRow(static_cast<int>(*current));
    table_->scrollToItem(table_->item(static_cast<int>(*current), 0));
  }
}

void CHeadingCheckDlg::RefreshResults(const swing::SwingFit& fit) {
  std::vector<CDeviationChart::Point> points;
  for (const swing::SwingPoint& p : fit.points) points.push_back({p.reference, p.deviation});
  // The curve starts as all-zero coefficients. The first undetermined coefficient drops it, and
  // the if (curve) check stops later ones from writing into it, so a curve is drawn only when
  // every coefficient is known.
  std::optional<CDeviationChart::Coefficients> curve = CDeviationChart::Coefficients{};
  QStringList determined, undetermined;
  for (std::size_t c = 0; c < fit.coefficients.size(); ++c) {
    const QString name = QString::fromLatin1(swing::kCoefficientNames[c].data(), 1);
    if (fit.coefficients[c]) {
      // The no-break space keeps each name next to its value when the label wraps.
      determined << name + QChar(0x00A0) + Degrees(*fit.coefficients[c], 3);  // kept on one line
      if (curve) (*curve)[c] = *fit.coefficients[c];
    } else {
      undetermined << name;
      curve.reset();
    }
  }
  if (!undetermined.isEmpty())
    determined << undetermined.join(QStringLiteral(", ")) + QStringLiteral(" ") + Text(IDS_HEADING_NOT_DETERMINED);
  chart_->SetData(std::move(points), curve);
  coefficients_->setText(fit.points.empty() ? Text(IDS_HEADING_NO_FIT)
                                            : Text(IDS_HEADING_COEFFICIENTS) + QStringLiteral(" ") +
                                                  determined.join(QStringLiteral(",  ")));
  // chopped(1) removes the degree sign that Degrees appends, leaving the units to the translated
  // text.
  spread_->setText(fit.deviation ? Text(IDS_HEADING_SPREAD).arg(Degrees(fit.deviation->maxAbs).chopped(1),
                                                                 Degrees(fit.deviation->rms).chopped(1))
                                 : QString());
  const auto tilt = session_->TiltSpan();
  // Shown only when the session warns. The text itself comes from TiltSpan with one decimal.
  tilt_->setVisible(session_->TiltWarning());
  tilt_->setText(tilt ? Text(IDS_HEADING_TILT_WARNING).arg(QString::number(*tilt, 'f', 1)) : QString());
}

void CHeadingCheckDlg::Save() {
  if (!session_ || session_->Fit().points.empty()) return;
  // One timestamp serves both the card header and the file name, so the two agree.
  const QDateTime now = QDateTime::currentDateTime();
  const swing::CardHeader header{s_.exchange.modelName,
                                 now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()};
  const QString base = QDir(Q(s_.pictureFolder))
                           .filePath(Q(swing::DeviationCardBaseName(
                               s_.exchange.modelName, now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString())));
  QByteArray picture;
  QBuffer buffer(&picture);
  buffer.open(QIODevice::WriteOnly);
  // The chart is encoded as PNG in memory, so all three files can be written the same way.
  chart_->grab().save(&buffer, "PNG");
  const std::pair<QString, QByteArray> files[] = {
      {base + QStringLiteral(".csv"), QByteArray::fromStdString(swing::DeviationCardCsv(header, *session_))},
      {base + QStringLiteral(".json"), QByteArray::fromStdString(swing::DeviationCardJson(header, *session_))},
      {base + QStringLiteral(".png"), picture},
  };
  QStringList written;
  for (const auto& [name, bytes] : files) {
    // Written in order: CSV, JSON, then PNG. On the first failure the files already written are
    // removed, and the message gives the path, plus the error text unless the folder was missing.
    const PictureSaveResult r = WritePictureFile(name, bytes, s_.createFolder);
    if (r.outcome != PictureSaveResult::Outcome::Saved) {
      for (const QString& path : written) QFile::remove(path);  // a card is saved whole or not at all
      const QString why = r.outcome == PictureSaveResult::Outcome::NoFolder ? r.path : r.path + QStringLiteral("\n") + r.error;
      status_->setText(Text(IDS_HEADING_SAVE_FAILED).arg(why));
      return;
    }
    written << r.path;
  }
  saved_ = written;
  status_->setText(Text(IDS_HEADING_SAVED).arg(written.join(QStringLiteral("\n"))));
}

}  // namespace orvane
