#pragma once
// The recorder's messages to the user, in the interface language.

#include <cstddef>
#include <string>

#include "core/settings/StringTable.h"

namespace orvane {

std::string RecordCaption(Language languageIndex);
/// The folder cannot take files.
std::string PathInvalidText(Language languageIndex);
/// A recording could not start: its file could not be created (not for a bad folder).
std::string StartFailedText(Language languageIndex, const std::string& path, int error);
/// The data folder was missing and could not be made; nothing was recorded.
std::string FolderNotMadeText(Language languageIndex, const std::string& folder,
                              const std::string& reason);
/// A write failed; the rows are kept and written once writing works again.
std::string WriteFailedText(Language languageIndex, const std::string& path, int error);
/// A stopped recording left rows that could not be written.
std::string RowsNotWrittenText(Language languageIndex, std::size_t rows, const std::string& path,
                               int error);

}  // namespace orvane
