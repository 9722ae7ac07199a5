// The device pages as the user sees them, under a real X server with the shipped skin: each
// page in each language, in the main window at its first size with live data from the
// simulated module, has every control inside the page, no two controls over each other and
// no text cut off — also with the longest texts each control can be given. With
// ORVANE_SCREENSHOT_DIR set, the window is saved there as screenshot-page-<page>-<lang>.png.

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include "core/pages/CalCountdown.h"
#include "core/pages/PageIds.h"
#include "gui/MainWindowHarness.h"
#include "gui/app/Skin.h"
#include "gui/base/DialogUnits.h"
#include "gui/pages/CalDlgView.h"
#include "gui/pages/ShowDataView.h"
#include "gui/pages/Vnx660View.h"
#include "gui/res/DialogTemplates.h"

namespace orvane::test {

using namespace mainwnd;

namespace {

constexpr int kWaitMs = 10000;

struct PageCase {
  const char* name;
  int model;
};

constexpr PageCase kCases[] = {{"standard", 5}, {"sampling", 8}, {"vnx660", 13}};

const DialogTemplate& TemplateOf(int model, Language language) {
  if (model <= 7) return StandardPageTemplate(language);
  if (model <= 12) return SamplingPageTemplate(language);
  return Vnx660PageTemplate(language);
}

CDevicePageView* PageOf(COrvaneDlg& dialog, int model) {
  if (model <= 7) return dialog.StandardPage();
  if (model <= 12) return dialog.SamplingPage();
  return dialog.Vnx660Page();
}

void Click(CQtControlHost& host, int id) { qobject_cast<QAbstractButton*>(host.Control(id))->click(); }

// Room the text of a control needs, in pixels; 0 for controls without text of their own.
int TextWidthNeeded(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (label->wordWrap()) return 0;
    return label->fontMetrics().horizontalAdvance(label->text());
  }
  if (auto* radio = qobject_cast<QRadioButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(radio);
    const int indicator = radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, radio);
    return indicator + radio->fontMetrics().horizontalAdvance(radio->text());
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w))
    return button->fontMetrics().horizontalAdvance(button->text());
  return 0;
}

// Whether the text of `w` is shown whole: one line within the width, or a wrapped label
// within its height.
bool TextFits(QWidget* w) {
  auto* label = qobject_cast<QLabel*>(w);
  if (label && label->wordWrap()) return label->heightForWidth(label->width()) <= label->height();
  return TextWidthNeeded(w) <= w->width();
}

// The longest texts the page's refresh, countdown and main window put into its controls.
std::vector<std::pair<int, std::string>> LongestTexts(int model, const CStringTable& strings) {
  const std::string calibrating = strings.Load(IDS_CALIBRATING) + "41s";
  const std::string angle = "-179.99°";
  std::vector<std::pair<int, std::string>> texts = {{pageids::kRollValue, angle},
                                                    {pageids::kPitchValue, angle},
                                                    {pageids::kYawValue, "359.99°"},
                                                    {pageids::kDeclinationValue, "-179.9°"}};
  if (model == 8) {
    for (int id : {caldlg::kXValue, caldlg::kYValue, caldlg::kZValue}) texts.emplace_back(id, "100%");
    texts.emplace_back(caldlg::kSampleValue, "255");
    return texts;
  }
  texts.emplace_back(pageids::kCalTip, calibrating);
  const int lastTip = model == 13 ? IDS_TIP_PREPARE_HORIZONTAL : IDS_TIP_PREPARE_DOWNWARD;
  for (int tip = IDS_TIP_PREPARE_HORIZONTAL; tip <= lastTip; ++tip) {
    if (model != 13) texts.emplace_back(pageids::kCalTip, strings.Load(tip));
    texts.emplace_back(pageids::kCalTip, CompletionTip(strings, tip).value_or(""));
  }
  if (model == 13) {
    for (int mode : {IDS_WORK_ONLY_COMPASS, IDS_WORK_INTEGRATED_ANTI, IDS_WORK_INTEGRATED_NO_ANTI})
      for (int gyro : {IDS_GYRO_IN_RANGE, IDS_GYRO_OUT_OF_RANGE})
        texts.emplace_back(vnx660::kStateLabel, strings.Load(mode) + strings.Load(gyro));
  }
  return texts;
}

}  // namespace

class DevicePagesScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qApp->setStyleSheet(LoadSkinFile(QStringLiteral(ORVANE_SOURCE_DIR "/config/Com.smf")));
    QVERIFY(!qApp->styleSheet().isEmpty());
  }

  void pagesFitTheirAreaWithNothingCutOffOrOverlapping() {
    const QString folder = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR");
    QStringList problems;  // all of them, not only the first
    for (Language language : {Language::English, Language::Chinese}) {
      for (const PageCase& c : kCases) {
        sim::SimConfig module;
        module.model = c.model;
        module.workMode = 1;
        module.still = true;
        module.attitude = {-12.34, 105.67, 287.05};
        MainWindowHarness h(language, module);
        h.Choose(kModelList, c.model);
        h.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
        h.OpenSimPort();
        QTRY_VERIFY_WITH_TIMEOUT(h.state.pollingActive.load(), kWaitMs);
        h.state.hoverHalf = PageMode::Model;
        h.dialog->OnPageSelector();
        CDevicePageView* page = PageOf(*h.dialog, c.model);
        CQtControlHost& host = page->Host();
        QTRY_COMPARE_WITH_TIMEOUT(host.Text(pageids::kYawValue), std::string("287.05°"), kWaitMs);
        if (c.model == 8) {  // a sampling calibration with its results
          Click(host, caldlg::kStart);
          QTRY_VERIFY_WITH_TIMEOUT(h.CountPrompts(h.strings->Load(IDS_SUCCESS)) >= 1, kWaitMs);
          // Sample is sent once and never repeated, and the send path drops a command while a
          // poll's reply is awaited: stop polling first.
          h.Click(kStartStop);
          QTRY_VERIFY_WITH_TIMEOUT(!h.state.pollingActive.load(), kWaitMs);
          Click(host, caldlg::kSample);
          QTRY_COMPARE_WITH_TIMEOUT(host.Text(caldlg::kSampleValue), std::string("1"), kWaitMs);
          Click(host, caldlg::kStop);
          QTRY_COMPARE_WITH_TIMEOUT(host.Text(caldlg::kXValue), std::string("64%"), kWaitMs);
          Click(host, caldlg::kInstallGet);
          QTRY_VERIFY_WITH_TIMEOUT(host.Selected(caldlg::kInstallReadback) == 0, kWaitMs);
        } else {  // a running countdown on the other two
          Click(host, c.model == 13 ? vnx660::kStart : showdata::kCal);
          QTRY_VERIFY_WITH_TIMEOUT(host.Pos(pageids::kCalProgress) >= 3, kWaitMs);
        }
        QTest::qWait(300);  // one more refresh

        const QString where = QStringLiteral("%1 %2").arg(c.name).arg(
            language == Language::Chinese ? "zh" : "en");
        if (!folder.isEmpty()) {
          const QString file = QStringLiteral("%1/screenshot-page-%2-%3.png")
                                   .arg(folder, c.name, language == Language::Chinese ? "zh" : "en");
          QVERIFY(h.dialog->grab().save(file));
        }
        QCOMPARE(page->geometry(), h.Control(kPageArea)->geometry());
        auto check = [&](bool ok, const QString& what) {
          if (!ok) problems << where + " " + what;
        };
        std::vector<QWidget*> controls, groups;
        for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
          if (w->isHidden()) continue;
          (qobject_cast<QGroupBox*>(w) ? groups : controls).push_back(w);
        }
        for (QWidget* w : groups) {
          check(page->rect().contains(w->geometry()), w->objectName() + " outside the page");
          // A group's title ends before a group that starts further right on the same line.
          auto* group = qobject_cast<QGroupBox*>(w);
          const int titleEnd = w->x() + w->fontMetrics().horizontalAdvance(group->title()) + 8;
          for (QWidget* other : groups) {
            if (other != w && other->y() == w->y() && other->x() > w->x())
              check(titleEnd < other->x(), "title of " + w->objectName() + " runs into " + other->objectName());
          }
        }
        const DialogTemplate& t = TemplateOf(c.model, language);
        const QFont templateFont = TemplateFont(t.fontFamily, t.pointSize);
        auto same = [](const QFont& a, const QFont& b) {
          return a.families() == b.families() && a.pixelSize() == b.pixelSize() && a.weight() == b.weight();
        };
        for (QWidget* w : groups) check(same(w->font(), templateFont), w->objectName() + " lost its font");
        for (QWidget* w : controls) {
          const QString name = w->objectName();
          check(same(w->font(), templateFont) || same(w->font(), page->ValueFont()), name + " lost its font");
          check(page->rect().contains(w->geometry()), name + " outside the page");
          check(TextFits(w), QStringLiteral("%1 text cut off (%2 > %3)")
                                 .arg(name)
                                 .arg(TextWidthNeeded(w))
                                 .arg(w->width()));
          // Controls that touch in dialog units may share a pixel column: each edge is
          // rounded on its own, as the window system does it.
          for (QWidget* other : controls) {
            const QRect both = w->geometry().intersected(other->geometry());
            check(other == w || both.isEmpty() || std::min(both.width(), both.height()) <= 1,
                  name + " overlaps " + other->objectName());
          }
        }
        for (const auto& [id, text] : LongestTexts(c.model, *h.strings)) {
          host.SetText(id, text);
          check(TextFits(host.Control(id)), QStringLiteral("%1 cuts off \"%2\"").arg(id).arg(text.c_str()));
        }
        // The values are blue and the labels black, whatever the skin gives labels.
        const QImage image = page->grab().toImage();
        auto has = [&](int id, QRgb colour) {
          const QRect r = host.Control(id)->geometry();
          for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
              if ((image.pixel(x, y) & 0xFFFFFF) == colour) return true;
          return false;
        };
        check(has(pageids::kRollValue, 0x2C3ED2) && !has(pageids::kRollValue, 0x000000),
              "roll value not blue");
        check(has(c.model == 8 ? caldlg::kRollLabel : showdata::kRollLabel, 0x000000), "roll label not black");
      }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
  }
};

}  // namespace orvane::test

QTEST_MAIN(orvane::test::DevicePagesScreenTest)
#include "DevicePagesScreenTest.moc"
