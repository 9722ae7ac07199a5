#include "gui/res/Art.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "gui/res/DialogUnits.h"

namespace orvane {

const char* const kHomePageUrl = ORVANE_HOME_PAGE_URL;

namespace {

constexpr QSize kBackgroundSize(1830, 1009);
constexpr QSize kStripSize(530, 30);
// The background is stretched over a client area of 674 × 331 dialog units.
constexpr double kDluX = 1830.0 / 674.0;
constexpr double kDluY = 1009.0 / 331.0;

const QColor kInk(0x1f, 0x3a, 0x5f);
const QColor kPanelEdge(0x8a, 0xa4, 0xc4);
const QColor kPanelFill(0xf7, 0xfa, 0xfd);
const QColor kHeadingFill(0x2f, 0x5d, 0x8f);

QRectF Dlu(double x, double y, double w, double h) {
  return QRectF(x * kDluX, y * kDluY, w * kDluX, h * kDluY);
}

struct Panel {
  QRectF rect;  // dialog units
  const char* english;
  const char* chinese;
};

// The panels sit behind the control groups of the main window's template.
const Panel kPanels[] = {
    {{8, 36, 160, 46}, "Serial port", "串口设置"},
    {{170, 36, 202, 46}, "Device", "设备选择"},
    {{374, 36, 150, 46}, "Device settings", "设备设置"},
    {{526, 36, 131, 46}, "Data save", "数据保存"},
    {{18, 80, 379, 170}, nullptr, nullptr},  // the page selector is its heading
    {{393, 80, 129, 170}, "Attitude", "姿态显示"},
    {{524, 80, 133, 82}, "3D view", "3D显示"},
    {{524, 161, 133, 131}, "Serial data", "串口数据"},
    {{18, 264, 504, 24}, nullptr, nullptr},
};

void DrawPanel(QPainter& p, const Panel& panel, Language language) {
  const QRectF r = Dlu(panel.rect.x(), panel.rect.y(), panel.rect.width(), panel.rect.height());
  QPainterPath path;
  path.addRoundedRect(r, 10, 10);
  p.fillPath(path, kPanelFill);
  p.setPen(QPen(kPanelEdge, 2));
  p.drawPath(path);
  if (!panel.english) return;
  const QString title =
      QString::fromUtf8(language == Language::Chinese ? panel.chinese : panel.english);
  QFont font(InstalledFamily(language == Language::Chinese ? "微软雅黑" : "Times New Roman"));
  font.setPixelSize(22);
  font.setBold(true);
  p.setFont(font);
  const QRectF heading(r.left() + 14, r.top() + 4, r.width() - 60, 30);
  p.setPen(kHeadingFill);
  p.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter, title);
}

void DrawLogo(QPainter& p, const QRectF& r) {
  // A compass rose in a ring: the program's own mark.
  const QPointF c = r.center();
  const double radius = std::min(r.width(), r.height()) / 2;
  p.setPen(QPen(kHeadingFill, 6));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, radius - 4, radius - 4);
  QPainterPath north, south;
  north.moveTo(c.x(), c.y() - radius * 0.8);
  north.lineTo(c.x() + radius * 0.22, c.y());
  north.lineTo(c.x() - radius * 0.22, c.y());
  north.closeSubpath();
  south.moveTo(c.x(), c.y() + radius * 0.8);
  south.lineTo(c.x() + radius * 0.22, c.y());
  south.lineTo(c.x() - radius * 0.22, c.y());
  south.closeSubpath();
  p.setPen(Qt::NoPen);
  p.fillPath(north, QColor(0xd0, 0x3b, 0x2f));
  p.fillPath(south, kHeadingFill);
}

QImage Background(Language language) {
  QImage image(kBackgroundSize, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, kBackgroundSize.height());
  sky.setColorAt(0, QColor(0xe3, 0xec, 0xf6));
  sky.setColorAt(1, QColor(0xf4, 0xf7, 0xfb));
  p.fillRect(image.rect(), sky);

  // Title band.
  p.fillRect(QRectF(0, 0, kBackgroundSize.width(), 20 * kDluY), kHeadingFill);
  DrawLogo(p, Dlu(6, 2, 16, 16));
  QFont titleFont(InstalledFamily("Times New Roman"));
  titleFont.setPixelSize(38);
  titleFont.setBold(true);
  p.setFont(titleFont);
  p.setPen(Qt::white);
  const QString title = language == Language::Chinese
                            ? QString::fromUtf8("Orvane 电子罗盘测试软件")
                            : QStringLiteral("Orvane Compass Module Test");
  if (language == Language::Chinese) {
    QFont cn(InstalledFamily("微软雅黑"));
    cn.setPixelSize(34);
    cn.setBold(true);
    p.setFont(cn);
  }
  p.drawText(Dlu(26, 0, 480, 20), Qt::AlignLeft | Qt::AlignVCenter, title);

  for (const Panel& panel : kPanels) DrawPanel(p, panel, language);

  // Web address, under the link area.
  QFont linkFont(InstalledFamily("Times New Roman"));
  linkFont.setPixelSize(22);
  linkFont.setUnderline(true);
  p.setFont(linkFont);
  p.setPen(kInk);
  QString address = QString::fromUtf8(kHomePageUrl);
  address.remove(QStringLiteral("https://")).remove(QStringLiteral("/index.html"));
  p.drawText(Dlu(262, 312, 156, 14), Qt::AlignCenter, address);
  return image;
}

// Half `half` (0 left, 1 right) of the selector strip.
QRectF TabArea(int half) {
  const double width = kStripSize.width() / 2.0;
  return QRectF(half * width, 0, width, kStripSize.height());
}

// A tab with slanted sides over its half of the strip.
QPainterPath TabShape(int half) {
  const QRectF area = TabArea(half);
  QPainterPath shape;
  shape.moveTo(area.left() + 2, area.bottom());
  shape.lineTo(area.left() + 18, 1);
  shape.lineTo(area.right() - 18, 1);
  shape.lineTo(area.right() - 2, area.bottom());
  shape.closeSubpath();
  return shape;
}

// A strip of two slanted tabs; `active` (0 left, 1 right) is dark, the other grey.
QImage SelectorStrip(int active, Language language) {
  QImage image(kStripSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const char* captions[2][2] = {{"Real Time Curve", "Calibration settings"},
                                {"实时曲线", "校准设置"}};
  const int lang = language == Language::Chinese ? 1 : 0;
  QFont font(InstalledFamily(lang ? "微软雅黑" : "Times New Roman"));
  font.setPixelSize(21);
  font.setBold(true);
  p.setFont(font);
  for (int tab = 0; tab < 2; ++tab) {
    const bool on = tab == active;
    p.fillPath(TabShape(tab), on ? kHeadingFill : QColor(0xc8, 0xcf, 0xd8));
    p.setPen(on ? Qt::white : QColor(0x4a, 0x55, 0x63));
    p.drawText(TabArea(tab), Qt::AlignCenter, QString::fromUtf8(captions[lang][tab]));
  }
  return image;
}

// Light grey over one tab's area, white elsewhere: ANDed with a strip it darkens that half.
QImage SelectorMask(int half) {
  QImage image(kStripSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.fillPath(TabShape(half), QColor(0xd8, 0xd8, 0xd8));
  return image;
}

// Six 18 × 17 images side by side (and one spare column): picture, abscissa axis, ordinate
// axis, roll, pitch, yaw. White is transparent.
QImage ToolbarImages() {
  QImage image(109, 17, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  auto cell = [](int i) { return QRectF(i * 18, 0, 18, 17); };
  // 0: camera.
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(0x50, 0x50, 0x50));
  p.drawRoundedRect(cell(0).adjusted(2, 5, -2, -3), 2, 2);
  p.setBrush(Qt::white);
  p.drawEllipse(cell(0).center() + QPointF(0, 1), 3, 3);
  // 1: abscissa axis, 2: ordinate axis.
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(QPointF(cell(1).left() + 2, 13), QPointF(cell(1).right() - 2, 13));
  p.drawLine(QPointF(cell(2).left() + 5, 2), QPointF(cell(2).left() + 5, 15));
  // 3–5: the three series in their chart colours.
  const QColor colours[3] = {QColor(255, 0, 0), QColor(0, 139, 0), QColor(0, 0, 0)};
  for (int i = 0; i < 3; ++i) {
    const QRectF r = cell(3 + i);
    p.setPen(QPen(colours[i], 2));
    QPainterPath wave;
    wave.moveTo(r.left() + 2, 9);
    wave.cubicTo(r.left() + 6, 1, r.left() + 11, 16, r.right() - 2, 8);
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
  }
  return image;
}

}  // namespace

QImage LoadBitmap(int id) {
  switch (id) {
    case IDB_TOOLBAR: return ToolbarImages();
    case IDB_SELECTOR_EN_LEFT: return SelectorStrip(0, Language::English);
    case IDB_SELECTOR_EN_RIGHT: return SelectorStrip(1, Language::English);
    case IDB_SELECTOR_CH_LEFT: return SelectorStrip(0, Language::Chinese);
    case IDB_SELECTOR_CH_RIGHT: return SelectorStrip(1, Language::Chinese);
    case IDB_SELECTOR_MASK_LEFT: return SelectorMask(0);
    case IDB_SELECTOR_MASK_RIGHT: return SelectorMask(1);
    case IDB_BACKGROUND_CH: return Background(Language::Chinese);
    case IDB_BACKGROUND_EN: return Background(Language::English);
    default: return {};
  }
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(0, 0, size, size));
    DrawLogo(p, QRectF(0, 0, size, size));
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace orvane
