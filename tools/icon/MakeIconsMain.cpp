// Writes the program's drawn icon as a hicolor icon tree for the desktop:
// <folder>/hicolor/<n>x<n>/apps/<name>.png at the usual sizes.

#include <QDir>
#include <QImage>

#include <cstdio>

#include "gui/res/Art.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orvane-make-icons FOLDER NAME\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString apps = QStringLiteral("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
    const QString file = QStringLiteral("%1/%2.png").arg(apps, name);
    if (!QDir().mkpath(apps) || !orvane::AppIconImage(size).save(file, "PNG")) {
      std::fprintf(stderr, "orvane-make-icons: cannot write %s\n", file.toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
