/*
 * Draws every picture the interface asks for with QPainter: the main window's background, the
 * two-tab page selector and its masks, the toolbar strip and the application icon. LoadBitmap maps
 * a bitmap id to one of these painters, each given a device pixel ratio so the result stays sharp
 * on scaled screens. The background is laid out in dialog units of the main window's client area
 * and scaled through Frame, so its panels line up with the control groups at any size. An unknown
 * id gives a null image.
 */
#include "gui/res/Art.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "gui/base/DialogUnits.h"

namespace orvane {

const char* const kHomePageUrl = ORVANE_HOME_PAGE_URL;

namespace {

// Sizes used when a picture is asked for by id; BackgroundPicture and SelectorStrip also draw at
// any other size.
constexpr QSize kBackgroundSize(1830, 1009);
constexpr QSize kStripSize(530, 30);
// The background covers a client area of 674 × 331 dialog units. Its pens, radii and fonts
// were designed for the 1830 × 1009 picture and follow the height it is drawn at.
constexpr double kClientDluW = 674.0;
constexpr double kClientDluH = 331.0;

const QColor kInk(0x1f, 0x3a, 0x5f);
const QColor kPanelEdge(0x8a, 0xa4, 0xc4);
const QColor kPanelFill(0xf7, 0xfa, 0xfd);
const QColor kHeadingFill(0x2f, 0x5d, 0x8f);

// Dialog units of the client area to the coordinates of a picture of `size`.
struct Frame {
  QSizeF size;
  // Scales x and y separately: at 1830 × 1009 one unit is about 2.72 pixels across and 3.05 down,
  // so a box square in units is taller than wide in pixels.
  QRectF Dlu(double x, double y, double w, double h) const {
    const double sx = size.width() / kClientDluW, sy = size.height() / kClientDluH;
    return QRectF(x * sx, y * sy, w * sx, h * sy);
  }
  // A length designed for the 1009-pixel-high picture.
  double Px(double designed) const { return designed * size.height() / kBackgroundSize.height(); }
  // Fonts never fall below 6 pixels: a 22-pixel design drawn 252 pixels high rounds to 5 and is
  // raised to 6.
  int FontPx(double designed) const { return std::max(6, qRound(Px(designed))); }
};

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

void DrawPanel(QPainter& p, const Frame& f, const Panel& panel, Language language) {
  const QRectF r = f.Dlu(panel.rect.x(), panel.rect.y(), panel.rect.width(), panel.rect.height());
  QPainterPath path;
  // The radius and pen width follow the picture height; the pen stays at least one pixel wide so
  // the edge never vanishes on small pictures.
  path.addRoundedRect(r, f.Px(10), f.Px(10));
  p.fillPath(path, kPanelFill);
  p.setPen(QPen(kPanelEdge, std::max(1.0, f.Px(2))));
  p.drawPath(path);
  // Panels without a title stay plain rounded boxes.
  if (!panel.english) return;
  const QString title =
      QString::fromUtf8(language == Language::Chinese ? panel.chinese : panel.english);
  QFont font(InstalledFamily(language == Language::Chinese ? "微软雅黑" : "Times New Roman"));
  font.setPixelSize(f.FontPx(22));
  font.setBold(true);
  p.setFont(font);
  const QRectF heading(r.left() + f.Px(14), r.top() + f.Px(4), r.width() - f.Px(60), f.Px(30));
  p.setPen(kHeadingFill);
  p.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter, title);
}

void DrawLogo(QPainter& p, const QRectF& r) {
  // A compass rose in a ring: the program's own mark.
  const QPointF c = r.center();
  // Fits the largest circle into r, centred in it.
  const double radius = std::min(r.width(), r.height()) / 2;
  const double ring = std::max(1.0, radius / 8);
  p.setPen(QPen(kHeadingFill, ring));
  p.setBrush(Qt::NoBrush);
  // Drawn half a ring width inside the radius, so the whole stroke stays within r.
  p.drawEllipse(c, radius - ring / 2, radius - ring / 2);
  QPainterPath north, south;
  // Two needles meet at the centre, each reaching 80% of the radius from a base 44% of the radius
  // wide; the north one is red.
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

void PaintBackground(QPainter& p, QSizeF size, Language language) {
  const Frame f{size};
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(0xe3, 0xec, 0xf6));
  sky.setColorAt(1, QColor(0xf4, 0xf7, 0xfb));
  p.fillRect(QRectF(QPointF(0, 0), size), sky);

  // Title band, the logo on a white disc at its left.
  p.fillRect(f.Dlu(0, 0, kClientDluW, 20), kHeadingFill);
  // The 15 × 15 unit box is not square in pixels, so the disc uses its shorter side, centred in
  // the box.
  const QRectF logo = f.Dlu(6, 2.5, 15, 15);
  const double side = std::min(logo.width(), logo.height());
  const QRectF disc(logo.center() - QPointF(side, side) / 2, QSizeF(side, side));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(disc);
  // The logo is inset 8% on each side, which leaves a white rim of the disc around it.
  DrawLogo(p, disc.adjusted(side * 0.08, side * 0.08, -side * 0.08, -side * 0.08));
  const bool chinese = language == Language::Chinese;
  QFont titleFont(InstalledFamily(chinese ? "微软雅黑" : "Times New Roman"));
  titleFont.setPixelSize(f.FontPx(chinese ? 34 : 38));
  titleFont.setBold(true);
  p.setFont(titleFont);
  p.setPen(Qt::white);
  const QString title = chinese ? QString::fromUtf8("Orvane 电子罗盘测试软件")
                                : QStringLiteral("Orvane Compass Module Test");
  p.drawText(f.Dlu(26, 0, 480, 20), Qt::AlignLeft | Qt::AlignVCenter, title);

  // Panels are painted in array order, so where two overlap the later one covers the earlier.
  for (const Panel& panel : kPanels) DrawPanel(p, f, panel, language);

  // Web address, under the link area.
  QFont linkFont(InstalledFamily("Times New Roman"));
  linkFont.setPixelSize(f.FontPx(22));
  linkFont.setUnderline(true);
  p.setFont(linkFont);
  p.setPen(kInk);
  QString address = QString::fromUtf8(kHomePageUrl);
  // Only the scheme and page name are removed from the stored address; the rest is drawn as it is.
  address.remove(QStringLiteral("https://")).remove(QStringLiteral("/index.html"));
  p.drawText(f.Dlu(262, 312, 156, 14), Qt::AlignCenter, address);
}

// A picture of `size` logical pixels at `dpr` device pixels each.
QImage Canvas(QSize size, qreal dpr) {
  // A size below 1 × 1 is raised to it so the image is never null; the pixel size is the logical
  // size times dpr, rounded, so 127 × 17 at 1.5 gives 191 × 26. RGB32 has no alpha, so any
  // transparency is added later by whoever needs it.
  QImage image((QSizeF(size.expandedTo(QSize(1, 1))) * dpr).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(dpr);
  return image;
}

// Half `half` (0 left, 1 right) of a selector strip of `size`.
QRectF TabArea(int half, QSizeF size) {
  // Each tab owns exactly half of the width, and captions are centred in that half.
  const double width = size.width() / 2.0;
  return QRectF(half * width, 0, width, size.height());
}

// A tab with slanted sides over its half of the strip.
QPainterPath TabShape(int half, QSizeF size) {
  const QRectF area = TabArea(half, size);
  // For a 30-pixel strip the top corners move in 18 pixels and the bottom corners 2, giving a
  // trapezoid per half.
  const double slant = size.height() * 0.6;
  const double inset = std::max(1.0, size.height() / 15);
  QPainterPath shape;
  shape.moveTo(area.left() + inset, area.bottom());
  shape.lineTo(area.left() + slant, 0);
  shape.lineTo(area.right() - slant, 0);
  shape.lineTo(area.right() - inset, area.bottom());
  shape.closeSubpath();
  return shape;
}

// Six 18 × 17 images side by side (and one spare column): picture, abscissa axis, ordinate
// axis, roll, pitch, yaw. White is transparent.
QImage ToolbarImages(qreal dpr) {
  // Seven 18-pixel cells take 126 columns of the 127; the white fill matters because
  // ToolbarButtonImages turns white into transparency.
  QImage image = Canvas(QSize(127, 17), dpr);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Cells are in logical pixels; the painter scales them by the image's pixel ratio.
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
  // 6: pause, two bars.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x30, 0x30, 0x30));
  // Two bars, each 3 pixels wide with 2 pixels between them.
  p.drawRect(cell(6).adjusted(5, 3, -10, -3));
  p.drawRect(cell(6).adjusted(10, 3, -5, -3));
  return image;
}

}  // namespace

QImage BackgroundPicture(Language language, QSize size, qreal dpr) {
  QImage image = Canvas(size, dpr);
  QPainter p(&image);
  // The same 1 × 1 floor as Canvas, so the layout matches the image it is drawn on.
  PaintBackground(p, QSizeF(size.expandedTo(QSize(1, 1))), language);
  return image;
}

QImage SelectorStrip(int active, Language language, QSize size, qreal dpr) {
  QImage image = Canvas(size, dpr);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const char* captions[2][2] = {{"Real Time Curve", "Calibration settings"},
                                {"实时曲线", "校准设置"}};
  const int lang = language == Language::Chinese ? 1 : 0;
  // The captions as large as the tab's height allows, smaller only where the width needs it.
  QFont font(InstalledFamily(lang ? "微软雅黑" : "Times New Roman"));
  font.setBold(true);
  // The room for a caption is half the width less both slants, each 0.6 of the height; for 530 ×
  // 30 that is 265 − 36 = 229 pixels.
  const double room = size.width() / 2.0 - size.height() * 1.2;
  // Starts at 72% of the height, 22 pixels for a 30-pixel strip, and steps down one pixel at a
  // time until both captions fit or 6 is reached; the font keeps the size at which the loop
  // stopped.
  for (int pixels = std::max(6, qRound(size.height() * 0.72));; --pixels) {
    font.setPixelSize(pixels);
    const QFontMetricsF metrics(font);
    const double widest = std::max(metrics.horizontalAdvance(QString::fromUtf8(captions[lang][0])),
                                   metrics.horizontalAdvance(QString::fromUtf8(captions[lang][1])));
    if (widest <= room || pixels <= 6) break;
  }
  p.setFont(font);
  const QSizeF area(size);
  for (int tab = 0; tab < 2; ++tab) {
    // Only the active tab gets the heading colour and white text.
    const bool on = tab == active;
    p.fillPath(TabShape(tab, area), on ? kHeadingFill : QColor(0xc8, 0xcf, 0xd8));
    p.setPen(on ? Qt::white : QColor(0x4a, 0x55, 0x63));
    p.drawText(TabArea(tab, area), Qt::AlignCenter, QString::fromUtf8(captions[lang][tab]));
  }
  return image;
}

QImage SelectorMask(int half, QSize size, qreal dpr) {
  QImage image = Canvas(size, dpr);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Everything outside the chosen tab stays white, and the tab itself is grey.
  p.fillPath(TabShape(half, QSizeF(size)), QColor(0xd8, 0xd8, 0xd8));
  return image;
}

QImage LoadBitmap(int id, qreal dpr) {
  switch (id) {
    case IDB_TOOLBAR: return ToolbarImages(dpr);
    case IDB_SELECTOR_EN_LEFT: return SelectorStrip(0, Language::English, kStripSize, dpr);
    case IDB_SELECTOR_EN_RIGHT: return SelectorStrip(1, Language::English, kStripSize, dpr);
    case IDB_SELECTOR_CH_LEFT: return SelectorStrip(0, Language::Chinese, kStripSize, dpr);
    case IDB_SELECTOR_CH_RIGHT: return SelectorStrip(1, Language::Chinese, kStripSize, dpr);
    case IDB_SELECTOR_MASK_LEFT: return SelectorMask(0, kStripSize, dpr);
    case IDB_SELECTOR_MASK_RIGHT: return SelectorMask(1, kStripSize, dpr);
    case IDB_BACKGROUND_CH: return BackgroundPicture(Language::Chinese, kBackgroundSize, dpr);
    case IDB_BACKGROUND_EN: return BackgroundPicture(Language::English, kBackgroundSize, dpr);
    // A null image here becomes an empty list in ToolbarButtonImages, which makes CreateToolbar
    // fail.
    default: return {};
  }
}

QImage AppIconImage(int size) {
  // Unlike Canvas, this image has alpha, so the corners outside the disc stay transparent.
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::white);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(0, 0, size, size));
  DrawLogo(p, QRectF(0, 0, size, size));
  return image;
}

QIcon AppIcon() {
  QIcon icon;
  // Several sizes let QIcon pick the closest one for each place the icon appears.
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
  return icon;
}

}  // namespace orvane
