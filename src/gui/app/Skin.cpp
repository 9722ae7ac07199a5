#include "gui/app/Skin.h"

#include <QFile>
#include <QStyle>

namespace orvane {

QString LoadSkinFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  const QByteArray bytes = file.readAll();
  // A binary or oversized file is not a style sheet.
  if (bytes.size() > 1 << 20 || bytes.contains('\0')) return {};
  return QString::fromUtf8(bytes);
}

void SetSkin(QWidget* widget, const char* skinName) {
  if (!widget) return;
  widget->setProperty("skin", QString::fromLatin1(skinName));
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

}  // namespace orvane
