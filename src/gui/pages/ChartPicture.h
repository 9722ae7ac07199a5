#pragma once
// Where chart pictures go and how they are written: one file per picture in the picture
// folder, named after the local time, never overwritten.

#include <QByteArray>
#include <QString>

#include <string>

#include "core/runtime/Clock.h"
#include "core/settings/StringTable.h"

namespace orvane {

/// "../picture/ZOV714_Wave_shape_20210416022413.png", relative to the working directory.
std::string PictureFileName(const LocalTime& at);
/// The same name in `folder`: "<folder>/ZOV714_Wave_shape_20210416022413.png".
std::string PictureFileName(const std::string& folder, const LocalTime& at);

struct PictureSaveResult {
  enum class Outcome { Saved, NoFolder, WriteFailed };
  Outcome outcome = Outcome::WriteFailed;
  QString path;   // absolute: the file written, or the folder or file that failed
  QString error;  // why the write failed
};

/// Writes `bytes` as a new file `name`; when that name is taken, as "<stem>_2.<ext>",
/// "<stem>_3.<ext>", … A missing folder is made only with `createFolder` (a failure to make
/// it names the folder and the reason). A partly written file is removed.
PictureSaveResult WritePictureFile(const QString& name, const QByteArray& bytes,
                                   bool createFolder = false);

/// What the user is told about a save, in the interface language.
std::string PictureSaveText(Language language, const PictureSaveResult& result);

}  // namespace orvane
