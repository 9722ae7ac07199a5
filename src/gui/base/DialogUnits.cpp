/*
 * Turns template fonts and dialog units into Qt fonts and pixels; CDialogUnits scales units by the
 * font's mean letter width and its line height.
 */
#include "gui/base/DialogUnits.h"

#include <QFontMetrics>

#include <cmath>

namespace orvane {

namespace {
// MulDiv: a·b/c rounded half away from zero.
int MulDiv(int a, int b, int c) {
  return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}
}  // namespace

QString InstalledFamily(const std::string& templateFamily) {
  const QString name = QString::fromStdString(templateFamily);
  if (name == QStringLiteral("Times New Roman")) return QStringLiteral("Liberation Serif");
  if (name == QStringLiteral("Microsoft Sans Serif") || name == QStringLiteral("MS Shell Dlg"))
    return QStringLiteral("Liberation Sans");
  if (name == QStringLiteral("微软雅黑") || name == QStringLiteral("宋体"))
    return QStringLiteral("WenQuanYi Micro Hei");
  return name;
}

void InstallFontSubstitutions() {
  for (const char* family : {"Times New Roman", "Microsoft Sans Serif", "微软雅黑", "宋体"})
    QFont::insertSubstitution(QString::fromUtf8(family), InstalledFamily(family));
}

QFont TemplateFont(const std::string& family, int pointSize) {
  QFont font(InstalledFamily(family));
  // Points become pixels at 96 per 72, e.g. 8 pt gives lround(10.67) = 11 px.
  font.setPixelSize(MulDiv(pointSize, 96, 72));
  return font;
}

CDialogUnits::CDialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // width/26 is twice the mean width of the 52 letters, and (n+1)/2 rounds its half, e.g. 364 px
  // gives 14, then (14+1)/2 = 7.
  cx_ = (width / 26 + 1) / 2;
  cy_ = metrics.height();
}

// One horizontal unit is a quarter of cx_, e.g. with cx_ 7, 10 units give lround(17.5) = 18 px;
// vertically it is an eighth of cy_.
int CDialogUnits::X(int dlu) const { return MulDiv(dlu, cx_, 4); }
int CDialogUnits::Y(int dlu) const { return MulDiv(dlu, cy_, 8); }

QRect CDialogUnits::Rect(int x, int y, int w, int h) const {
  return QRect(X(x), Y(y), X(w), Y(h));
}

}  // namespace orvane
