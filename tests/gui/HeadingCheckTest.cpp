// The heading check in the real window against the simulated module turned on a turntable
// with a known heading deviation: the swing taken with Space, what the dialog shows, the card
// it saves compared with the deviation the module was given, the wait while the module
// moves, Esc, the keyboard, both languages, and the offer after a calibration's Save.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QtTest>

#include <cmath>
#include <numbers>

#include "core/pages/PageIds.h"
#include "gui/MainWindowHarness.h"
#include "gui/TextFit.h"
#include "gui/app/Skin.h"
#include "gui/pages/HeadingCheckDlg.h"
#include "gui/view/DeviationChart.h"

namespace orvane::test {

namespace {

constexpr int kWaitMs = 15000;

// A + B·sin φ + C·cos φ + D·sin 2φ + E·cos 2φ, in degrees.
const sim::HeadingDeviation kDeviation{0.6, 1.8, -1.1, 0.4, -0.7};
const double kExpected[] = {kDeviation.a, kDeviation.b, kDeviation.c, kDeviation.d, kDeviation.e};

sim::SimConfig TurnedModule() {
  sim::SimConfig module;
  module.still = true;  // on a turntable: it moves only when the test turns it
  module.attitude = {0.4, -0.3, 0};
  module.deviation = kDeviation;
  return module;
}

void ShowModelPage(MainWindowHarness& h) {
  h.state.hoverHalf = PageMode::Model;
  h.dialog->OnPageSelector();
}

/// The window shown and polling the module, the heading check opened from the page's button.
CHeadingCheckDlg* OpenCheck(MainWindowHarness& h) {
  h.dialog->show();
  if (!QTest::qWaitForWindowExposed(h.dialog.get())) return nullptr;
  ShowModelPage(h);
  h.OpenSimPort();
  if (!QTest::qWaitFor([&] { return h.state.pollingActive.load(); }, kWaitMs)) return nullptr;
  auto* button = qobject_cast<QPushButton*>(h.dialog->StandardPage()->Host().Control(pageids::kHeadingCheck));
  if (!button || !button->isVisible()) return nullptr;
  button->click();
  CHeadingCheckDlg* check = h.dialog->HeadingCheck();
  if (!check || !QTest::qWaitForWindowExposed(check)) return nullptr;
  QApplication::setActiveWindow(check);  // no window manager activates it
  return check;
}

std::size_t Taken(const CHeadingCheckDlg& check) {
  std::size_t n = 0;
  for (const auto& e : check.Session()->Entries()) n += e.state == swing::HeadingState::Taken;
  return n;
}

/// Turns the module to `heading` and takes it with Space, as the user does.
bool TurnAndTake(MainWindowHarness& h, CHeadingCheckDlg& check, double heading) {
  const std::size_t before = Taken(check);
  h.Module().HoldHeading(heading);
  QTest::keyClick(&check, Qt::Key_Space);
  return QTest::qWaitFor([&] { return Taken(check) == before + 1; }, kWaitMs);
}

QPushButton* Button(CHeadingCheckDlg& check, const QString& text) {
  for (auto* b : check.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

QStringList FilesIn(const std::filesystem::path& folder) {
  return QDir(QString::fromStdString(folder.string())).entryList(QDir::Files, QDir::Name);
}

}  // namespace

class HeadingCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qApp->setStyleSheet(LoadSkinFile(QStringLiteral(ORVANE_SOURCE_DIR "/config/Com.smf")));
    QVERIFY(!qApp->styleSheet().isEmpty());
  }

  void aSwingOfTheTurnedModuleGivesItsDeviationOnScreenAndOnTheCard() {
    MainWindowHarness h(Language::English, TurnedModule());
    CHeadingCheckDlg* check = OpenCheck(h);
    QVERIFY(check);
    QCOMPARE(check->Session()->Entries().size(), 8u);  // 8 evenly spaced unless chosen otherwise
    QVERIFY(check->Instruction()->text().contains(QStringLiteral("Turn the module to 0°")));

    for (int i = 0; i < 8; ++i) {
      QVERIFY2(TurnAndTake(h, *check, 45.0 * i), qPrintable(QStringLiteral("heading %1").arg(45 * i)));
      // Each heading shows at once: its row, its point, and from five on the curve.
      QCOMPARE(check->Chart()->Points().size(), static_cast<std::size_t>(i + 1));
      QCOMPARE(check->Chart()->HasCurve(), i >= 4);
    }
    QVERIFY(check->Instruction()->text().startsWith(QStringLiteral("Every heading is done")));

    QTableWidget* table = check->Table();
    QCOMPARE(table->rowCount(), 8);
    for (int row = 0; row < 8; ++row) {
      const double heading = 45.0 * row;
      QCOMPARE(table->item(row, 0)->text(), QString::number(heading) + QStringLiteral("°"));
      // What the module said on the wire at this heading: the true heading less its deviation.
      const double yaw = std::fmod(heading - kDeviation.At(heading) + 360, 360);
      const double shownYaw = table->item(row, 1)->text().chopped(1).toDouble();
      QVERIFY2(std::fabs(shownYaw - yaw) < 0.02, qPrintable(table->item(row, 1)->text()));
      QVERIFY2(std::fabs(table->item(row, 4)->text().chopped(1).toDouble() - kDeviation.At(heading)) < 0.02,
               qPrintable(table->item(row, 4)->text()));
      QCOMPARE(table->item(row, 2)->text(), QStringLiteral("0.40°"));
      QCOMPARE(table->item(row, 3)->text(), QStringLiteral("-0.30°"));
    }
    // Each name and its value on one line: a no-break space between them.
    const QString coefficients = QString(check->Coefficients()->text()).replace(QChar(0x00A0), QLatin1Char(' '));
    QVERIFY2(coefficients.startsWith(QStringLiteral("Coefficients: A 0.6")), qPrintable(coefficients));
    QVERIFY2(!coefficients.contains(QStringLiteral("not determined")), qPrintable(coefficients));
    QVERIFY(check->Spread()->text().startsWith(QStringLiteral("Maximum deviation ")));
    QVERIFY(check->TiltWarning()->isHidden());

    // Saved from the keyboard: Tab to Save, Enter.
    QPushButton* save = Button(*check, QStringLiteral("Save"));
    QVERIFY(save && save->isEnabled());
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    QCOMPARE(check->SavedFiles().size(), 3);
    const QStringList files = FilesIn(h.paths.pictureFolder);
    QCOMPARE(files.size(), 3);
    for (const QString& name : files)
      QVERIFY2(QRegularExpression(QStringLiteral("^TRX110_Deviation_card_\\d{14}\\.(csv|json|png)$")).match(name).hasMatch(),
               qPrintable(name));
    QVERIFY(check->Status()->text().startsWith(QStringLiteral("The deviation card was saved as")));

    QFile jsonFile(check->SavedFiles()[1]);
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    const QJsonObject card = QJsonDocument::fromJson(jsonFile.readAll()).object();
    QCOMPARE(card["model"].toString(), QStringLiteral("TRX110"));
    const QJsonObject k = card["coefficients"].toObject();
    const char* names[] = {"A", "B", "C", "D", "E"};
    for (int c = 0; c < 5; ++c) {
      QVERIFY2(k[names[c]].isDouble(), names[c]);
      QVERIFY2(std::fabs(k[names[c]].toDouble() - kExpected[c]) < 0.05,
               qPrintable(QStringLiteral("%1 = %2, the module's %3").arg(names[c]).arg(k[names[c]].toDouble()).arg(kExpected[c])));
    }
    QCOMPARE(card["headings"].toArray().size(), 8);
    QCOMPARE(card["card"].toArray().size(), 24);
    const QJsonObject at90 = card["card"].toArray()[6].toObject();
    QVERIFY(std::fabs(at90["correction"].toDouble() - kDeviation.At(90)) < 0.05);

    QFile csv(check->SavedFiles()[0]);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QString csvText = QString::fromUtf8(csv.readAll());
    QVERIFY(csvText.startsWith(QStringLiteral("model,TRX110\n")));
    QVERIFY(csvText.contains(QStringLiteral("\nheading,correction\n")));
    const QImage picture(check->SavedFiles()[2]);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), check->Chart()->size() * check->Chart()->devicePixelRatioF());
  }

  void itWaitsWhileTheModuleMovesAndRetakesAndSkips() {
    MainWindowHarness h(Language::English, TurnedModule());
    CHeadingCheckDlg* check = OpenCheck(h);
    QVERIFY(check);
    // Four headings, typed.
    check->HeadingChoice()->setCurrentIndex(check->HeadingChoice()->count() - 1);
    QVERIFY(check->HeadingList()->isEnabled());
    // Typed as the user types: Space is a space here, not Take.
    check->HeadingList()->setFocus();
    QTest::keyClicks(check->HeadingList(), QStringLiteral("0, 90 180;270"));
    QCOMPARE(check->HeadingList()->text(), QStringLiteral("0, 90 180;270"));
    QVERIFY(!check->IsTaking());
    QTest::keyClick(check->HeadingList(), Qt::Key_Return);
    QCOMPARE(check->Session()->Entries().size(), 4u);

    // Rocked back and forth by 3° for two seconds: nothing is taken, and the dialog says why.
    h.Module().HoldHeading(0);
    QTest::keyClick(check, Qt::Key_Space);
    QVERIFY(check->IsTaking());
    QElapsedTimer rocking;
    rocking.start();
    bool toldMoving = false;
    for (int step = 0; rocking.elapsed() < 2000; ++step) {
      h.Module().HoldHeading(step % 2 ? 3 : 0);
      QTest::qWait(100);
      toldMoving = toldMoving || check->Status()->text().startsWith(QStringLiteral("The module is moving"));
    }
    QCOMPARE(Taken(*check), 0u);
    QVERIFY2(toldMoving, qPrintable(check->Status()->text()));
    h.Module().HoldHeading(0);
    QTRY_COMPARE_WITH_TIMEOUT(Taken(*check), 1u, kWaitMs);

    // 90° skipped, 180° taken, then 90° taken after all: the table says which.
    QTest::mouseClick(Button(*check, QStringLiteral("Skip")), Qt::LeftButton);
    QCOMPARE(check->Table()->item(1, 1)->text(), QStringLiteral("skipped"));
    QVERIFY(TurnAndTake(h, *check, 180));
    check->Table()->setCurrentCell(1, 0);
    check->RetakeSelected();
    QVERIFY(check->Instruction()->text().contains(QStringLiteral("90°")));
    QVERIFY(TurnAndTake(h, *check, 90));
    QCOMPARE(check->Session()->Current(), std::optional<std::size_t>(3));

    // The four cardinal headings do not determine D: said so, and no curve is drawn.
    QVERIFY(TurnAndTake(h, *check, 270));
    QVERIFY2(check->Coefficients()->text().contains(QStringLiteral("D not determined")),
             qPrintable(check->Coefficients()->text()));
    QVERIFY(!check->Chart()->HasCurve());
    QCOMPARE(check->Chart()->Points().size(), 4u);

    // A tilted module at one heading is warned of.
    check->Table()->setCurrentCell(3, 0);
    check->RetakeSelected();
    h.Module().Hold({2.0, -0.3, 270});
    QTest::keyClick(check, Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(!check->IsTaking(), kWaitMs);
    QVERIFY(!check->TiltWarning()->isHidden());
    QVERIFY2(check->TiltWarning()->text().contains(QStringLiteral("1.6°")), qPrintable(check->TiltWarning()->text()));

    // Esc: closed, nothing saved.
    QPointer<CHeadingCheckDlg> open(check);
    QTest::keyClick(check, Qt::Key_Escape);
    QTRY_VERIFY(!open);
    QVERIFY(FilesIn(h.paths.pictureFolder).isEmpty());
    QVERIFY(h.dialog->isVisible());
  }

  void tabRunsInReadingOrder() {
    MainWindowHarness h(Language::English, TurnedModule());
    CHeadingCheckDlg* check = OpenCheck(h);
    QVERIFY(check);
    QTRY_VERIFY(check->isActiveWindow());
    check->HeadingChoice()->setCurrentIndex(check->HeadingChoice()->count() - 1);  // the list box takes Tab
    check->HeadingChoice()->setFocus();
    QStringList stops;
    for (int i = 0; i < 9; ++i) {
      QWidget* w = QApplication::focusWidget();
      stops << (qobject_cast<QPushButton*>(w) ? qobject_cast<QPushButton*>(w)->text() : QString::fromLatin1(w->metaObject()->className()));
      QTest::keyClick(w, Qt::Key_Tab);
    }
    // Save waits for a heading taken.
    QCOMPARE(stops, (QStringList{"QComboBox", "QLineEdit", "Restart", "Take", "Skip", "QTableWidget",
                                 "Retake selected", "Close", "QComboBox"}));
  }

  /// Both languages, each at the scale factor the test runs at: every text whole, nothing
  /// over another, the whole dialog on the screen, the texts in the window's language.
  void fitsInBothLanguages() {
    for (const Language language : {Language::English, Language::Chinese}) {
      MainWindowHarness h(language, TurnedModule());
      CHeadingCheckDlg* check = OpenCheck(h);
      QVERIFY(check);
      QVERIFY(TurnAndTake(h, *check, 0));
      const bool chinese = language == Language::Chinese;
      QCOMPARE(check->windowTitle(), chinese ? QStringLiteral("航向检查") : QStringLiteral("Heading check"));
      QVERIFY(check->Instruction()->text().startsWith(chinese ? QStringLiteral("请将模块转到 45°")
                                                             : QStringLiteral("Turn the module to 45°")));
      QCOMPARE(check->Table()->horizontalHeaderItem(4)->text(), chinese ? QStringLiteral("偏差") : QStringLiteral("Deviation"));
      const QStringList problems = CheckChildren(check, chinese ? "zh" : "en");
      QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
      const QRect screen = check->screen()->availableGeometry();
      QVERIFY2(screen.contains(check->frameGeometry()),
               qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(check->width()).arg(check->height()).arg(screen.width()).arg(screen.height())));
      // The page's own button fits its text too, among the page's controls.
      const QStringList page = CheckChildren(h.dialog->StandardPage(), "page");
      QVERIFY2(page.isEmpty(), qPrintable(page.join('\n')));
    }
  }

  void offeredAfterACalibrationSave() {
    MainWindowHarness h(Language::Chinese, TurnedModule());
    h.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
    ShowModelPage(h);
    h.OpenSimPort();
    QTRY_VERIFY_WITH_TIMEOUT(h.state.pollingActive.load(), kWaitMs);
    qobject_cast<QPushButton*>(h.dialog->StandardPage()->Host().Control(showdata::kSave))->click();
    QTRY_VERIFY_WITH_TIMEOUT(h.CountPrompts(h.strings->Load(IDS_SUCCESS)) == 1, kWaitMs);
    QMessageBox* offer = nullptr;
    QTRY_VERIFY((offer = h.dialog->findChild<QMessageBox*>(QStringLiteral("HeadingCheckOffer"))));
    QCOMPARE(offer->text(), QStringLiteral("校准已保存。现在检查航向吗？"));
    QVERIFY(!h.dialog->HeadingCheck());
    offer->defaultButton()->click();
    QTRY_VERIFY(h.dialog->HeadingCheck());
    QVERIFY(h.dialog->HeadingCheck()->isVisible());
  }
};

}  // namespace orvane::test

QTEST_MAIN(orvane::test::HeadingCheckTest)
#include "HeadingCheckTest.moc"
