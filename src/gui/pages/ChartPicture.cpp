/*
 * Names chart pictures after the local time and writes each as a new file, never replacing one.
 * When a name is taken, "_2", "_3" and so on up to "_999" are tried. The outcome and absolute path
 * come back as a PictureSaveResult, which PictureSaveText turns into a message in English or
 * Chinese.
 */
#include "gui/pages/ChartPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "core/settings/AppPaths.h"

namespace orvane {

namespace {

// Two pictures within one second share a time stamp; past this many the folder is
// surely not what the user meant to fill.
constexpr int kMaxSuffix = 999;

// n of 1 gives the plain name. From 2 on, the suffix goes before the last extension only:
// "a.b.png" with n 3 becomes "a.b_3.png".
QString WithSuffix(const QFileInfo& file, int n) {
  if (n < 2) return file.filePath();
  const QString name = file.completeBaseName() + QStringLiteral("_%1").arg(n) +
                       (file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix());
  return file.dir().filePath(name);
}

PictureSaveResult Failed(const QString& path, const QString& error) {
  return {PictureSaveResult::Outcome::WriteFailed, path, error};
}

std::string S(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace

// This form uses a relative folder, resolved against the working directory when the file is
// written.
std::string PictureFileName(const LocalTime& at) { return PictureFileName("../picture", at); }

std::string PictureFileName(const std::string& folder, const LocalTime& at) {
  char stamp[32];
  // Every field is zero-padded, so the fourteen digits sort in time order.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", at.year, at.month, at.day,
                at.hour, at.minute, at.second);
  return folder + "/ZOV714_Wave_shape_" + stamp + ".png";
}

PictureSaveResult WritePictureFile(const QString& name, const QByteArray& bytes, bool createFolder) {
  // The name is made absolute and cleaned, so the folder test and the reported path carry no ".."
  // segments.
  const QFileInfo file(QDir::cleanPath(QFileInfo(name).absoluteFilePath()));
  const QString folder = file.absolutePath();
  if (!QFileInfo(folder).isDir()) {
    if (!createFolder) return {PictureSaveResult::Outcome::NoFolder, folder, {}};
    std::string reason;
    if (!EnsureFolder(folder.toStdString(), &reason))
      return Failed(folder, QString::fromStdString(reason));
  }
  // This is tested after the folder, so a missing folder without createFolder is reported as
  // NoFolder first.
  if (bytes.isEmpty()) return Failed(file.filePath(), QStringLiteral("the picture could not be encoded"));

  for (int n = 1; n <= kMaxSuffix; ++n) {
    QFile out(WithSuffix(file, n));
    // NewOnly: a name taken in the meantime is never overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      // A name that already exists is skipped for the next suffix; any other open failure ends the
      // save.
      if (out.exists()) continue;
      return Failed(out.fileName(), out.errorString());
    }
    const bool written = out.write(bytes) == bytes.size() && out.flush();
    // The error text is kept before close, and the error is checked again after it, so a failure
    // while closing also counts.
    const QString error = out.errorString();
    out.close();
    if (!written || out.error() != QFileDevice::NoError) {
      // A partly written file is deleted, so no broken picture is left under the name.
      out.remove();
      return Failed(out.fileName(), error);
    }
    return {PictureSaveResult::Outcome::Saved, out.fileName(), {}};
  }
  // Reached only when all 999 names for this time stamp exist.
  return Failed(file.filePath(), QStringLiteral("too many pictures with this time stamp"));
}

std::string PictureSaveText(Language language, const PictureSaveResult& r) {
  const bool chinese = language == Language::Chinese;
  switch (r.outcome) {
    case PictureSaveResult::Outcome::Saved:
      return (chinese ? "图片已保存为\n" : "The chart picture was saved as\n") + S(r.path);
    case PictureSaveResult::Outcome::NoFolder:
      return chinese ? "无法保存图片：文件夹\n" + S(r.path) + "\n不存在。"
                     : "The chart picture could not be saved: the folder\n" + S(r.path) +
                           "\ndoes not exist.";
    case PictureSaveResult::Outcome::WriteFailed:
      // WriteFailed falls through to the shared message, which adds the error text.
      break;
  }
  return (chinese ? "无法写入图片\n" : "The chart picture could not be written to\n") +
         S(r.path) + "\n" + S(r.error);
}

}  // namespace orvane
