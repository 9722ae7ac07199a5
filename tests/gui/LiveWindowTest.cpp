// The real window against simulated modules that stream, stall, hang up, answer late or are
// of another model: whether what it draws says the reading is live, why nothing comes, one
// notice at a time, and a chart that can be held still. Each check is on drawn pixels.

#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <fstream>

#include "core/window/MainWindowIds.h"
#include "gui/MainWindowHarness.h"
#include "gui/pages/ChartShow.h"
#include "gui/pages/ShowTool.h"
#include "gui/view/ChartControl.h"
#include "gui/view/CompassDial.h"
#include "gui/view/Model3DView.h"

namespace orvane::test {

using namespace mainwnd;

namespace {

int ColourCount(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return count;
}

enum class Drawn { Live, Faded, Neither };

// The dial's needle as drawn: its head in the live red, or in the faded one.
Drawn Needle(MainWindowHarness& h) {
  const QImage image = h.dialog->Dial()->grab().toImage();
  const int live = ColourCount(image, CCompassDial::kNeedleLive);
  const int faded = ColourCount(image, CCompassDial::kNeedleFaded);
  if (live > 20 && faded == 0) return Drawn::Live;
  if (faded > 20 && live == 0) return Drawn::Faded;
  return Drawn::Neither;
}

// The roll entry's red marker in the chart's legend: the values' colour, or none when faded.
int LegendRed(MainWindowHarness& h) {
  CChartControl* chart = h.dialog->ChartPage()->Chart();
  const QRect legend(chart->LegendPosition().toPoint(), QSize(chart->width(), 40));
  return ColourCount(chart->grab(legend).toImage(), qRgb(255, 0, 0));
}

// Pixels of the 3D view darker than the white veil lets any through; nullopt without OpenGL.
std::optional<int> DarkPixels(MainWindowHarness& h) {
  auto* view = static_cast<C3DModel*>(h.dialog->View3D());
  if (!view->HasOpenGL()) return std::nullopt;
  const QImage image = view->grab().toImage();
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += QColor(image.pixel(x, y)).lightnessF() < 0.55;
  return dark;
}

QString Text(MainWindowHarness& h, int id) { return QString::fromStdString(h.Host().Text(id)); }

sim::SimConfig Streaming(double hz) {
  sim::SimConfig module;
  module.autoRateHz = hz;
  return module;
}

}  // namespace

class LiveWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void aStallDimsAndTheNextReadingUndims() {
    MainWindowHarness h(Language::English, {}, "", ORVANE_MODEL_FILE);
    h.dialog->show();
    h.OpenSimPort();
    QTRY_COMPARE_WITH_TIMEOUT(Needle(h), Drawn::Live, 5000);
    QVERIFY(LegendRed(h) > 10);
    if (const std::optional<int> dark = DarkPixels(h)) QVERIFY(*dark > 100);
    QCOMPARE(Text(h, kNoDataLabel), QString());

    h.Stall();
    QTRY_COMPARE_WITH_TIMEOUT(Needle(h), Drawn::Faded, 5000);
    QCOMPARE(LegendRed(h), 0);
    if (const std::optional<int> dark = DarkPixels(h)) QCOMPARE(*dark, 0);
    QTRY_VERIFY_WITH_TIMEOUT(Text(h, kNoDataLabel).startsWith(QStringLiteral("No data for ")), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(Text(h, kRateLabel), QStringLiteral("0HZ"), 5000);  // its own text

    h.Resume();
    QTRY_COMPARE_WITH_TIMEOUT(Needle(h), Drawn::Live, 5000);
    QVERIFY(LegendRed(h) > 10);
    if (const std::optional<int> dark = DarkPixels(h)) QVERIFY(*dark > 100);
    QTRY_COMPARE_WITH_TIMEOUT(Text(h, kNoDataLabel), QString(), 1000);
  }

  void aModuleStreamingAtOneHertzIsNeverDimmed() {
    MainWindowHarness h(Language::English, Streaming(1));
    h.dialog->show();
    h.OpenSimPort();
    QTRY_VERIFY_WITH_TIMEOUT(h.dialog->Core().Receive().readingCount >= 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(Needle(h), Drawn::Live, 1000);
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 5000) {
      QCOMPARE(Needle(h), Drawn::Live);
      QVERIFY(LegendRed(h) > 10);
      QCOMPARE(Text(h, kNoDataLabel), QString());
      QTest::qWait(200);
    }
    QVERIFY(h.dialog->Core().Receive().readingCount >= 6);
  }

  // Close dims at once, and the chart, the numbers and the dial show one last reading.
  void closeDimsAtOnceAndEveryDisplayAgrees() {
    MainWindowHarness h(Language::English, Streaming(50));
    h.dialog->show();
    h.OpenSimPort();
    QTRY_COMPARE_WITH_TIMEOUT(Needle(h), Drawn::Live, 5000);
    QTest::qWait(300);
    h.Click(kOpenClose);
    QVERIFY(!h.state.portOpen);
    QCOMPARE(Needle(h), Drawn::Faded);
    QCOMPARE(LegendRed(h), 0);
    for (int look = 0; look < 2; ++look) {
      const QString yaw = QString::fromStdString(h.state.displayTexts.yaw);
      QCOMPARE(h.dialog->Dial()->HeadingText(), yaw);
      QCOMPARE(h.dialog->ChartPage()->Chart()->LegendLabels().back(), QStringLiteral("Y:") + yaw + QStringLiteral("°"));
      QTest::qWait(600);  // nothing moves on afterwards
    }
    QCOMPARE(Text(h, kNoDataLabel), QString());  // closed: nothing is awaited
  }

  void aPulledAdapterDimsAtOnce() {
    MainWindowHarness h(Language::English, Streaming(20));
    h.dialog->show();
    h.OpenSimPort();
    QTRY_COMPARE_WITH_TIMEOUT(Needle(h), Drawn::Live, 5000);
    QElapsedTimer sincePulled;
    sincePulled.start();
    h.Unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!h.state.portOpen, 5000);
    QCOMPARE(Needle(h), Drawn::Faded);
    QCOMPARE(LegendRed(h), 0);
    QVERIFY2(sincePulled.elapsed() < 1000, "dimmed by the threshold, not by the unplugging");
  }

  void framesOfAnotherModelNameIt() {
    const struct {
      Language language;
      const char* hint;
    } cases[] = {
        {Language::English, "Frames look like VNX440_445, VNX450_455 or VNX660_665: check the model"},
        {Language::Chinese, "数据帧像是 VNX440_445、VNX450_455或VNX660_665 的：请检查型号"},
    };
    for (const auto& c : cases) {
      sim::SimConfig module = Streaming(10);
      module.model = 13;  // the window keeps TRX110
      MainWindowHarness h(c.language, module);
      h.dialog->show();
      QLabel* label = qobject_cast<QLabel*>(h.Control(kModelHintLabel));
      const auto reddish = [label] {
        const QImage image = label->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            count += p.red() > 120 && p.green() < 90 && p.blue() < 90;
          }
        return count;
      };
      QCOMPARE(reddish(), 0);
      h.OpenSimPort();
      QTRY_COMPARE_WITH_TIMEOUT(label->text(), QString::fromUtf8(c.hint), 5000);
      QVERIFY(reddish() > 30);
      // The whole hint is drawn: it fits its label.
      QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
      QCOMPARE(Text(h, kMiscountValue), QStringLiteral("0"));
    }
  }

  // A module answering 10 s late, Start clicked nine times: one box at a time, and no
  // success box (its late acknowledgements) over the no-answer box.
  void aLateModuleGetsOneNoticeAtATime() {
    sim::SimConfig module;
    module.replyDelay = 10;
    MainWindowHarness h(Language::English, module);
    CQtControlHost::SetDefaultPromptHandler(nullptr);  // real boxes, which wait for the user
    h.dialog->show();
    h.OpenSimPort();
    int mostShown = 0;
    bool noAnswerSeen = false, successOverNoAnswer = false, closing = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      int shown = 0;
      bool noAnswer = false, success = false;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        if (closing) {
          box->reject();
          continue;
        }
        ++shown;
        noAnswer |= box->text().contains(QStringLiteral("did not answer"));
        success |= box->text() == QStringLiteral("Successful Operation!!");
      }
      mostShown = std::max(mostShown, shown);
      noAnswerSeen |= noAnswer;
      successOverNoAnswer |= noAnswer && success;
    });
    look.start(50);
    for (int i = 0; i < 9; ++i) QTimer::singleShot(300 + i * 250, [&h] { h.Click(kStartStop); });
    QTimer::singleShot(16000, [&closing] { closing = true; });
    QTest::qWait(17000);
    look.stop();
    QVERIFY(noAnswerSeen);
    QCOMPARE(mostShown, 1);
    QVERIFY(!successOverNoAnswer);
  }

  // Pause holds the picture while the readings go on into the history and the recording.
  void pauseHoldsThePictureWhileRecordingGoesOn() {
    MainWindowHarness h(Language::English, Streaming(20));
    h.dialog->show();
    h.OpenSimPort();
    QTRY_COMPARE_WITH_TIMEOUT(Needle(h), Drawn::Live, 5000);
    h.Click(kRecordStartStop);
    const std::string file = h.Host().Text(kRecordPathBox);
    const std::size_t recordedFrom = h.state.chartHistory.PushCount();
    QTest::qWait(500);
    auto* pause = qobject_cast<QToolButton*>(h.dialog->Toolbar()->Buttons().back());
    pause->click();
    QVERIFY(pause->isChecked());
    CChartControl* chart = h.dialog->ChartPage()->Chart();
    QTest::qWait(50);
    const QImage held = chart->grab().toImage();
    const std::size_t pausedAt = h.state.chartHistory.PushCount();
    QTest::qWait(1500);
    QCOMPARE(chart->grab().toImage(), held);
    QVERIFY(h.state.chartHistory.PushCount() >= pausedAt + 15);
    pause->click();  // Resume
    QVERIFY(!pause->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(chart->grab().toImage() != held, 2000);
    h.Click(kRecordStartStop);
    const std::size_t recordedTo = h.state.chartHistory.PushCount();
    const auto rows = [&file] {
      std::ifstream in(file);
      int count = 0;
      for (std::string line; std::getline(in, line);) count += !line.empty();
      return count;
    };
    // Every reading since Start is a row (the header aside), those of the pause included;
    // the writer writes the last ones after Stop.
    const int readings = static_cast<int>(recordedTo - recordedFrom);
    QTRY_VERIFY2_WITH_TIMEOUT(rows() - 1 >= readings - 2,
                              qPrintable(QStringLiteral("%1 rows for %2 readings").arg(rows()).arg(readings)), 10000);
  }
};

}  // namespace orvane::test

QTEST_MAIN(orvane::test::LiveWindowTest)
#include "LiveWindowTest.moc"
