// The drawn art at the screen's scale (run with QT_SCALE_FACTOR 1, 1.5 and 2 under Xvfb): the
// background and the page selector are drawn for the size they are shown at, in device pixels,
// never a smaller picture scaled up; each is drawn once per size, not on every repaint.

#include <QtTest>

#include <cmath>

#include "gui/MainWindowHarness.h"
#include "gui/app/BmpButton.h"
#include "gui/res/Art.h"

namespace orvane::test {

namespace {

// A picture holds one device pixel for each pixel the widget covers on the screen.
bool DrawnForScreen(const QImage& image, const QWidget* w) {
  const qreal dpr = w->devicePixelRatioF();
  return image.devicePixelRatio() == dpr &&
         std::abs(image.width() - w->width() * dpr) <= 1 && std::abs(image.height() - w->height() * dpr) <= 1;
}

}  // namespace

class ArtScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void theArtIsDrawnForTheScreenOncePerSize() {
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    for (Language language : {Language::English, Language::Chinese}) {
      MainWindowHarness h(language);
      h.dialog->show();
      QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
      h.dialog->repaint();
      QCOMPARE(h.dialog->devicePixelRatioF(), scale);
      CBmpButton* selector = h.dialog->Selector();
      QVERIFY(DrawnForScreen(h.dialog->BackgroundPixmap().toImage(), h.dialog.get()));
      QVERIFY(DrawnForScreen(selector->Picture(), selector));

      // Repaints at the same size copy what was drawn.
      const int backgrounds = h.dialog->BackgroundPictureCount();
      const int strips = selector->PictureCount();
      h.dialog->repaint();
      h.dialog->update();
      QTest::qWait(50);
      QCOMPARE(h.dialog->BackgroundPictureCount(), backgrounds);
      QCOMPARE(selector->PictureCount(), strips);

      // A new size is drawn anew, for that size.
      const QSize larger = h.dialog->size() + QSize(90, 40);
      h.dialog->resize(larger);
      QTRY_COMPARE(h.dialog->size(), larger);
      h.dialog->repaint();
      QCOMPARE(h.dialog->BackgroundPictureCount(), backgrounds + 1);
      QVERIFY(DrawnForScreen(h.dialog->BackgroundPixmap().toImage(), h.dialog.get()));
      QVERIFY(DrawnForScreen(selector->Picture(), selector));
    }
  }

  void theSelectorCaptionsAreReadable() {
    // Tall enough to read: the captions' capitals at least 8 pixels high on a selector of the
    // window's first size (170 × 10 dialog units, 297 × 17 pixels in English at scale 1); a strip drawn
    // at 530 × 30 and shrunk to it gave 6.
    const QImage strip = SelectorStrip(0, Language::English, QSize(297, 17), 1);
    int inkTop = strip.height(), inkBottom = -1;
    for (int y = 0; y < strip.height(); ++y)
      for (int x = 0; x < strip.width() / 2; ++x)
        if (qGray(strip.pixel(x, y)) > 128 && x > 20 && x < 100) {  // white ink on the dark tab
          inkTop = std::min(inkTop, y);
          inkBottom = std::max(inkBottom, y);
        }
    QVERIFY2(inkBottom - inkTop + 1 >= 8, qPrintable(QString::number(inkBottom - inkTop + 1)));
  }
};

}  // namespace orvane::test

QTEST_MAIN(orvane::test::ArtScaleTest)
#include "ArtScaleTest.moc"
