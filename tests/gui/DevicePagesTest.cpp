// The three device page views on their own, offscreen: templates in both languages, what the
// views add to the page logic (value font and colours, clicks, the proportional layout).

#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QtTest>

#include <memory>
#include <set>
#include <vector>

#include "core/device/DeviceStack.h"
#include "core/pages/PageIds.h"
#include "core/window/AppState.h"
#include "gui/base/QtEventLoop.h"
#include "gui/pages/CalDlgView.h"
#include "gui/pages/ShowDataView.h"
#include "gui/pages/Vnx660View.h"
#include "gui/res/DialogBuilder.h"
#include "gui/res/DialogTemplates.h"
#include "support/FakeLink.h"

namespace orvane::test {

namespace {

// The three page kinds this file tests; each case loops over kPages in this order.
enum class Page { Standard, Sampling, Vnx660 };

// A short label for each page, used only in failure messages so a failing case names its page. The
// Vnx660 case breaks out of the switch, so any value not handled above also gets that page's
// label.
const char* Name(Page page) {
  switch (page) {
    case Page::Standard: return "102";
    case Page::Sampling: return "105";
    case Page::Vnx660: break;
  }
  return "106";
}

// Picks the dialog template the page kind is built from, in the given language, with the same
// fall-through to the Vnx660 template as Name.
const DialogTemplate& TemplateOf(Page page, Language language) {
  switch (page) {
    case Page::Standard: return StandardPageTemplate(language);
    case Page::Sampling: return SamplingPageTemplate(language);
    case Page::Vnx660: break;
  }
  return Vnx660PageTemplate(language);
}

// Puts a control's template box into a QRect in dialog units, not pixels, so template checks
// compare the template's own numbers.
QRect Dlu(const ControlTemplate& c) { return QRect(c.x, c.y, c.w, c.h); }

// What a page needs around it: state, a device stack on an open fake link that keeps what is
// sent, the texts of one language and a loop for the timers.
struct PageFixture {
  // The initializer list sets strings, and the other members are set by their own initializers.
  // The port is opened in the body, after the stack is built over the fake link, so clicks that
  // send commands reach the link instead of being refused on a closed port.
  explicit PageFixture(Language language) : strings(language) {
    state.languageIndex = language;
    stack.Control().OpenPort({3, 9600, 'N'});
  }
  // The same AppState fills both of the first two service slots. Each call builds a fresh bundle
  // over this fixture's members, so the fixture must outlive every view it makes.
  PageServices Services() { return {state, state, stack.Pages(), strings, loop}; }
  // Builds the concrete view for a page kind: CShowData, CCalDlg or CVNX660. Ownership passes to
  // the caller.
  std::unique_ptr<CDevicePageView> Make(Page page) {
    switch (page) {
      case Page::Standard: return std::make_unique<CShowData>(Services());
      case Page::Sampling: return std::make_unique<CCalDlg>(Services());
      case Page::Vnx660: break;
    }
    return std::make_unique<CVNX660>(Services());
  }
  /// The last click left `kind` waiting for its acknowledgement.
  bool Reported(CommandKind kind) const {
    // Reads the shared pending command once, so state and kind come from the same snapshot. A
    // state of 0 means nothing is awaited, and a wrong kind also fails.
    const PendingCommand pending = state.pending.load();
    return pending.state != 0 && pending.kind == kind;
  }

  // Members are initialized in declaration order, and that order matters. The loop needs the
  // clock, and the stack needs state, loop, events and link. Moving one of them below the member
  // that uses it would hand it a member that is not yet built.
  AppState state;
  CRealClock clock;
  CQtEventLoop loop{clock};
  test::FakeLink link;
  CDeviceEvents events;
  CDeviceStack stack{state, state, loop, events, link};
  CStringTable strings;
};

constexpr Page kPages[] = {Page::Standard, Page::Sampling, Page::Vnx660};
constexpr Language kLanguages[] = {Language::English, Language::Chinese};

}  // namespace

class DevicePagesTest : public QObject {
  Q_OBJECT

 private slots:
  // Checks the raw templates in dialog units, with no widgets built. Every control that is not a
  // group box must lie wholly inside some group, and no two such controls may intersect. Group
  // boxes themselves may overlap each other.
  void templatesKeepEveryControlInsideItsGroupWithoutOverlap() {
    for (Page page : kPages) {
      for (Language language : kLanguages) {
        const DialogTemplate& t = TemplateOf(page, language);
        const QString where = QStringLiteral("template %1 %2")
                                  .arg(Name(page))
                                  .arg(language == Language::Chinese ? "zh" : "en");
        std::vector<const ControlTemplate*> groups, controls;
        for (const auto& c : t.controls)
          (c.kind == ControlKind::GroupBox ? groups : controls).push_back(&c);
        for (const ControlTemplate* c : controls) {
          // Closed drop-down lists are one line high; their height is the open list.
          QRect r = Dlu(*c);
          // A drop-down's template height is its opened list. It is cut to 13 units, one closed
          // line. Without this a list would seem to spill out of its group or cover the controls
          // below it.
          if (c->kind == ControlKind::DropList || c->kind == ControlKind::EditList)
            r.setHeight(std::min(r.height(), 13));
          bool inside = false;
          // Being inside any single group is enough. Nested or adjacent groups each count.
          for (const ControlTemplate* g : groups) inside |= Dlu(*g).contains(r);
          QVERIFY2(inside, qPrintable(where + QStringLiteral(": %1 outside every group").arg(c->id)));
          for (const ControlTemplate* other : controls) {
            if (other == c) continue;
            QRect o = Dlu(*other);
            if (other->kind == ControlKind::DropList || other->kind == ControlKind::EditList)
              o.setHeight(std::min(o.height(), 13));
            QVERIFY2(!r.intersects(o), qPrintable(where + QStringLiteral(": %1 overlaps %2")
                                                             .arg(c->id)
                                                             .arg(other->id)));
          }
        }
      }
    }
  }

  // Builds each view and compares chosen controls with the template: their text, and their
  // placement after the first layout. Each row gives the expected text, or nullptr when text is
  // not checked, and the box in dialog units.
  void pagesShowTheirTemplatesTextsAndPlacesInBothLanguages() {
    const struct {
      Page page;
      Language language;
      int id;
      const char* text;  // nullptr: not checked
      QRect dlu;         // empty: not checked
    } cases[] = {
        {Page::Standard, Language::English, 1084, " Geomagnetic Judgment Threshold", {7, 47, 351, 32}},
        {Page::Standard, Language::English, 1045, nullptr, {57, 61, 69, 13}},
        {Page::Standard, Language::English, 1046, "Set", {126, 61, 14, 12}},
        {Page::Standard, Language::English, 1031, "Horizontol", {23, 101, 48, 8}},
        {Page::Standard, Language::English, 1029, "Cal", {229, 114, 37, 13}},
        {Page::Standard, Language::English, 1012, "Tip: Calibration progress indicator...", {63, 135, 194, 8}},
        {Page::Standard, Language::Chinese, 1083, "姿态角", {7, 6, 351, 32}},
        {Page::Standard, Language::Chinese, 1045, nullptr, {55, 56, 80, 13}},
        {Page::Standard, Language::Chinese, 1046, "Set", {135, 56, 13, 12}},
        {Page::Standard, Language::Chinese, 1036, "出厂值", {23, 104, 37, 11}},
        {Page::Standard, Language::Chinese, 1034, "垂直向下", {281, 91, 73, 8}},
        {Page::Standard, Language::Chinese, 1012, "提示: 校准进度指示条....", {63, 125, 194, 8}},
        {Page::Sampling, Language::English, 1097, "Setting Install mode  ", {7, 45, 351, 30}},
        {Page::Sampling, Language::English, 1040, "Sample", {170, 93, 31, 13}},
        {Page::Sampling, Language::English, 1080, "0%", {331, 125, 24, 17}},
        {Page::Sampling, Language::Chinese, 1089, "获取安装模式", {149, 40, 209, 30}},
        {Page::Sampling, Language::Chinese, 1031, "停止", {268, 85, 31, 11}},
        {Page::Sampling, Language::Chinese, 1091, "结果", {7, 106, 351, 31}},
        {Page::Sampling, Language::Chinese, 1073, "Sample:", {21, 114, 41, 17}},
        {Page::Vnx660, Language::English, 1088, "Current state", {7, 87, 351, 64}},
        {Page::Vnx660, Language::English, 1049, "only Compass mode，gyro not exceeding range", {15, 102, 109, 39}},
        {Page::Vnx660, Language::English, 1045, nullptr, {57, 60, 43, 12}},
        {Page::Vnx660, Language::English, 1031, "Horizontol", {151, 101, 48, 8}},
        {Page::Vnx660, Language::Chinese, 1047, "阀值:", {20, 64, 34, 8}},
        {Page::Vnx660, Language::Chinese, 1049, "仅罗盘模式，陀螺未超量程。", {21, 102, 104, 40}},
        {Page::Vnx660, Language::Chinese, 1012, "提示: 校准进度指示条....", {133, 135, 143, 8}},
        {Page::Vnx660, Language::Chinese, 1031, "水平", {149, 101, 48, 8}},
    };
    for (const auto& c : cases) {
      // Each row gets its own fixture and view, so no case sees another's state or layout.
      PageFixture f(c.language);
      auto view = f.Make(c.page);
      const auto units = CDialogBuilder::Units(TemplateOf(c.page, c.language));
      const QString where = QStringLiteral("%1/%2").arg(Name(c.page)).arg(c.id);
      // Every page is 362 by 160 dialog units, turned into pixels by the template's own units.
      QCOMPARE(view->size(), QSize(units.X(362), units.Y(160)));
      if (c.text) QVERIFY2(view->Host().Text(c.id) == c.text, qPrintable(where));
      const QWidget* w = view->Host().Control(c.id);
      QVERIFY2(w, qPrintable(where));
      // The expected pixel rectangle comes from the same units, so rounding matches what the
      // builder did.
      const QRect expected = units.Rect(c.dlu.x(), c.dlu.y(), c.dlu.width(), c.dlu.height());
      const QRect actual = w->geometry();
      // The first layout stretched the registered groups to the page's right edge and moved
      // the other registered controls right by half the page's margin; nothing moved down.
      int flags = LAYOUT_ANCHOR_TOP | LAYOUT_ANCHOR_LEFT;
      for (const LayoutRegistration& item : view->Logic().LayoutItems())
        if (item.id == c.id) flags = item.flags;
      QVERIFY2(actual.y() == expected.y() && actual.height() == expected.height(), qPrintable(where));
      // Right-anchored controls keep their left edge and stretch to the page edge. Height and top
      // were checked just above for every case.
      if ((flags & LAYOUT_ANCHOR_RIGHT) != 0) {
        // Each edge is rounded on its own, so a group may end a pixel short of the page.
        QVERIFY2(actual.x() == expected.x() && std::abs(actual.right() + 1 - view->width()) <= 1,
                 qPrintable(where));
      } else if ((flags & LAYOUT_ANCHOR_LEFT) != 0) {
        QVERIFY2(actual == expected, qPrintable(where));
      } else {
        // Controls registered without a left or right anchor keep their width and move right. The
        // shift must be positive and smaller than the page's pixel width minus the pixel width of
        // 358 units.
        QVERIFY2(actual.width() == expected.width() && actual.x() > expected.x() &&
                     actual.x() - expected.x() < view->width() - units.X(358),
                 qPrintable(where));
      }
    }
  }

  // The pages' starting contents in both languages: list sizes and selections, the calibration
  // tip, and the progress bar's range. On the Vnx660 page, the state text after one refresh is
  // checked too.
  void pagesStartWithTheirListsAndTips() {
    for (Language language : kLanguages) {
      const bool zh = language == Language::Chinese;
      PageFixture f(language);
      auto standard = f.Make(Page::Standard);
      CQtControlHost& s = standard->Host();
      QCOMPARE(s.ItemCount(showdata::kThresholdList), 10);
      QCOMPARE(s.Text(showdata::kThresholdList), std::string("0.44/1.4~ 0.44*1.4"));
      QCOMPARE(s.Text(showdata::kInstallList), std::string(zh ? "水平安装" : "Horizontol"));
      QVERIFY(s.IsChecked(showdata::kRadioHorizontal));
      QCOMPARE(s.Text(pageids::kCalTip),
               std::string(zh ? "提示: 校准进度指示条...." : "Tip: Calibration progress indicator..."));
      auto* bar = qobject_cast<QProgressBar*>(s.Control(pageids::kCalProgress));
      QCOMPARE(bar->maximum(), 40);
      QCOMPARE(bar->value(), 0);

      auto sampling = f.Make(Page::Sampling);
      CQtControlHost& c = sampling->Host();
      QCOMPARE(c.Text(caldlg::kCalModeList), std::string(zh ? "手动校准" : "Manual"));
      QCOMPARE(c.ItemCount(caldlg::kInstallReadback), 2);
      // -1 means nothing is selected in the read-back list until the module answers.
      QCOMPARE(c.Selected(caldlg::kInstallReadback), -1);

      auto vnx = f.Make(Page::Vnx660);
      CQtControlHost& v = vnx->Host();
      QCOMPARE(v.Text(vnx660::kWorkModeList), std::string(zh ? "仅罗盘" : "Only compass"));
      QCOMPARE(v.ItemCount(vnx660::kWorkModeList), 3);
      QVERIFY(qobject_cast<QComboBox*>(v.Control(vnx660::kThresholdBox))->isEditable());
      // The first refresh replaces the template's state text with the module's state.
      vnx->Logic().OnTimer(pageids::TIMER_REFRESH);
      QCOMPARE(v.Text(vnx660::kStateLabel),
               std::string(zh ? "仅罗盘模式, 陀螺未超量程" : "Only compass mode , gyro is not out of range."));
      QCOMPARE(v.Text(pageids::kRollValue), std::string("0.000°"));
    }
  }

  // The value font is Black weight and 16 to 18 pixels high. Each listed control is heavy. Only
  // the listed blue ones show the value blue, and the rest show black.
  void valuesAreHeavyAndBlueOnWhiteAndLabelsBlack() {
    const QFont font = PageValueFont();
    QVERIFY(QFontMetrics(font).height() <= 18);
    QVERIFY(QFontMetrics(font).height() >= 16);
    QCOMPARE(font.weight(), QFont::Black);

    const struct {
      Page page;
      std::vector<int> heavy, blue;
    } cases[] = {
        {Page::Standard, {1043, 1035, 1042, 1037, 1041, 1038}, {1035, 1037, 1038}},
        {Page::Sampling,
         {1075, 1077, 1079, 1076, 1078, 1080, 1074, 1073, 1037, 1042, 1035, 1043, 1038, 1041},
         {1035, 1037, 1038, 1074, 1076, 1078, 1080}},
        {Page::Vnx660, {1043, 1035, 1042, 1037, 1041, 1038}, {1035, 1037, 1038}},
    };
    for (const auto& c : cases) {
      PageFixture f(Language::English);
      auto view = f.Make(c.page);
      // One refresh fills the values, so there is coloured text to find in the grab.
      view->Logic().OnTimer(pageids::TIMER_REFRESH);
      // The view is shown before grabbing so the grab has a laid-out, painted widget to sample.
      view->show();
      const QImage image = view->grab().toImage();
      for (int id : c.heavy) {
        QWidget* w = view->Host().Control(id);
        QCOMPARE(w->font().weight(), QFont::Black);
      }
      // A control not in the list keeps the template font.
      QVERIFY(view->Host().Control(pageids::kDeclinationValue)->font().weight() != QFont::Black);
      // Gathers every RGB value inside the control's rectangle, with alpha masked off. The
      // geometry is in page coordinates, which match the page's grab.
      auto colours = [&](int id) {
        std::set<QRgb> found;
        const QRect r = view->Host().Control(id)->geometry();
        for (int y = r.top(); y <= r.bottom(); ++y)
          for (int x = r.left(); x <= r.right(); ++x) found.insert(image.pixel(x, y) & 0xFFFFFF);
        return found;
      };
      for (int id : c.heavy) {
        const bool blue = std::find(c.blue.begin(), c.blue.end(), id) != c.blue.end();
        const std::set<QRgb> found = colours(id);
        const QString where = QStringLiteral("%1/%2").arg(Name(c.page)).arg(id);
        // On the page's white (the group box may tint it by a shade).
        QVERIFY2(std::any_of(found.begin(), found.end(), [](QRgb rgb) { return qGray(rgb) >= 250; }),
                 qPrintable(where));
        // The set holds each colour once, so a count of 1 means the expected text colour appears
        // somewhere in the control.
        QVERIFY2(found.count(blue ? 0x2C3ED2u : 0x000000u) == 1, qPrintable(where));
        // The other colour must not appear at all. A blue value with black edges, or a black label
        // with blue, fails.
        QVERIFY2(found.count(blue ? 0x000000u : 0x2C3ED2u) == 0, qPrintable(where));
      }
    }
  }

  // Real mouse clicks on each page reach its logic. That shows through the chosen mode, the tip
  // text, and the command left awaiting acknowledgement. On the Vnx660 page, a rejected threshold
  // gives a prompt and nothing is written.
  void clicksReachThePageLogic() {
    PageFixture f(Language::English);
    auto standard = f.Make(Page::Standard);
    // Make builds a CShowData for Page::Standard, so the downcast matches the object.
    auto& page = static_cast<CShowData&>(*standard);
    standard->show();
    QTest::mouseClick(page.Host().Control(showdata::kRadioDownward), Qt::LeftButton);
    // Clicking the downward radio button sets calibration mode 2 and clears the horizontal one.
    QCOMPARE(page.Logic().CalMode(), 2);
    QVERIFY(!page.Host().IsChecked(showdata::kRadioHorizontal));
    QCOMPARE(page.Host().Text(pageids::kCalTip),
             std::string("Tip: Preparing Vertical downward mode calibration"));
    QTest::mouseClick(page.Host().Control(showdata::kCal), Qt::LeftButton);
    QVERIFY(f.Reported(CommandKind::StartDownwardCal));
    QTest::mouseClick(page.Host().Control(pageids::kDeclinationGet), Qt::LeftButton);
    QVERIFY(f.Reported(CommandKind::QueryDeclination));

    // The device model in shared state is set to the page's model before that page is built and
    // clicked.
    f.state.deviceModel = 8;
    auto sampling = f.Make(Page::Sampling);
    sampling->show();
    QTest::mouseClick(sampling->Host().Control(caldlg::kStop), Qt::LeftButton);
    QVERIFY(f.Reported(CommandKind::StopCal));
    QTest::mouseClick(sampling->Host().Control(caldlg::kInstallGet), Qt::LeftButton);
    QVERIFY(f.Reported(CommandKind::QueryInstallMode));

    f.state.deviceModel = 13;
    auto vnx = f.Make(Page::Vnx660);
    vnx->show();
    // The typed threshold is checked before anything is sent.
    std::vector<std::string> prompts;
    // The handler records prompts instead of showing a dialog, so the test neither blocks nor
    // needs a user.
    vnx->Host().SetPromptHandler(
        [&](const std::string& text, const std::string&, PromptIcon) { prompts.push_back(text); });
    vnx->Host().SetText(vnx660::kThresholdBox, "300");
    // Counts writes to the fake link before the click. An equal count afterwards proves the
    // rejected value sent nothing.
    const std::size_t before = f.link.writes.size();
    QTest::mouseClick(vnx->Host().Control(vnx660::kThresholdSet), Qt::LeftButton);
    QCOMPARE(prompts.size(), std::size_t{1});
    QCOMPARE(f.link.writes.size(), before);
    QTest::mouseClick(vnx->Host().Control(vnx660::kStart), Qt::LeftButton);
    QVERIFY(f.Reported(CommandKind::StartHorizontalCal));
  }

  // Growing the page stretches the groups by the whole growth and moves registered controls right
  // by half of it. Unregistered controls stay put, and nothing moves down.
  void resizingStretchesTheGroupsAndMovesTheRegisteredControlsByHalf() {
    PageFixture f(Language::English);
    auto view = f.Make(Page::Standard);
    view->show();
    // Processing events lets the show's first layout finish before the starting rectangles are
    // recorded.
    QCoreApplication::processEvents();
    CQtControlHost& h = view->Host();
    // The first layout stretched the groups to the page's right edge.
    QVERIFY(std::abs(h.Control(showdata::kAttitudeGroup)->geometry().right() + 1 - view->width()) <= 1);
    const QRect group = h.Control(showdata::kCalibrationGroup)->geometry();
    const QRect cal = h.Control(showdata::kCal)->geometry();
    const QRect fixed = h.Control(showdata::kDefault)->geometry();
    const QRect roll = h.Control(pageids::kRollValue)->geometry();
    // 101 pixels of width gives 50.5, and a further pixel gives 0.5. If the half pixels were
    // dropped at each step the total move would be 50, not 51. Height grows by 40 in all, and no
    // control may move for it.
    for (int step : {101, 1}) {  // 50.5 then 0.5: the half pixels add up
      view->resize(view->width() + step, view->height() + 20);
      QCoreApplication::processEvents();
    }
    // The group widened by the full 102 pixels and kept its place.
    QCOMPARE(h.Control(showdata::kCalibrationGroup)->geometry(), group.adjusted(0, 0, 102, 0));
    QCOMPARE(h.Control(showdata::kCal)->geometry(), cal.translated(51, 0));
    // The default button and the roll value are not moved by the resize.
    QCOMPARE(h.Control(showdata::kDefault)->geometry(), fixed);
    QCOMPARE(h.Control(pageids::kRollValue)->geometry(), roll);
  }
};

}  // namespace orvane::test

QTEST_MAIN(orvane::test::DevicePagesTest)
#include "DevicePagesTest.moc"
