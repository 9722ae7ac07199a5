// Every drop-down list of the window and its pages, opened under a real X server with the
// shipped skin: the entry under the mouse, and the current one, can be read — their text
// stands out from their background in the picture the screen shows.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QtTest>

#include <cmath>

#include "gui/MainWindowHarness.h"
#include "gui/app/Skin.h"
#include "gui/pages/CalDlgView.h"
#include "gui/pages/ShowDataView.h"
#include "gui/pages/Vnx660View.h"

namespace orvane::test {

using namespace mainwnd;

namespace {

double Luminance(QRgb c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The background of an entry is its commonest colour; its text is the pixel that stands out
// most from it (anti-aliased edges stand out less than the strokes).
double TextContrast(const QImage& entry) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < entry.height(); ++y)
    for (int x = 0; x < entry.width(); ++x) ++counts[entry.pixel(x, y) | 0xFF000000u];
  QRgb background = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) most = it.value(), background = it.key();
  double best = 1.0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) best = std::max(best, Contrast(background, it.key()));
  return best;
}

// An entry's frame (a focus or hover border) is no text: the measure keeps inside it.
constexpr int kFramePx = 3;
// Readable text: the contrast that guidelines ask of ordinary text.
constexpr double kReadableContrast = 4.5;

}  // namespace

class DropDownListTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qApp->setStyleSheet(LoadSkinFile(QStringLiteral(ORVANE_SOURCE_DIR "/config/Com.smf")));
  }

  void theHoveredAndTheCurrentEntryOfEveryListCanBeRead() {
    for (Language language : {Language::English, Language::Chinese}) {
      MainWindowHarness h(language);
      h.dialog->show();
      QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
      QList<QComboBox*> lists = h.dialog->findChildren<QComboBox*>();
      QVERIFY(lists.size() > 11);  // the main window's and the pages'
      QStringList unreadable;
      for (QComboBox* list : lists) {
        if (list->count() < 2) continue;
        list->setCurrentIndex(0);
        // Shown for the test even where the page is hidden: the list draws the same.
        QWidget* page = list->parentWidget();
        const bool wasHidden = page->isHidden();
        page->show();
        list->showPopup();
        QAbstractItemView* view = list->view();
        QTRY_VERIFY(view->isVisible());
        const QModelIndex current = view->model()->index(0, list->modelColumn());
        const QModelIndex hovered = view->model()->index(1, list->modelColumn());
        const auto entryContrast = [&](const QModelIndex& index) {
          const QImage shown = view->viewport()->grab().toImage();
          const QRect entry = view->visualRect(index).intersected(view->viewport()->rect());
          return TextContrast(shown.copy(entry.adjusted(kFramePx, kFramePx, -kFramePx, -kFramePx)));
        };
        const double currentContrast = entryContrast(current);
        QTest::mouseMove(view->viewport(), view->visualRect(hovered).center());
        QTRY_COMPARE(view->currentIndex(), hovered);
        const double hoveredContrast = entryContrast(hovered);
        list->hidePopup();
        if (wasHidden) page->hide();
        if (currentContrast < kReadableContrast || hoveredContrast < kReadableContrast)
          unreadable << QStringLiteral("%1/%2: current %3, hovered %4")
                            .arg(QString::fromLatin1(page->metaObject()->className()), list->objectName())
                            .arg(currentContrast, 0, 'f', 1)
                            .arg(hoveredContrast, 0, 'f', 1);
      }
      QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
    }
  }
};

}  // namespace orvane::test

QTEST_MAIN(orvane::test::DropDownListTest)
#include "DropDownListTest.moc"
