#pragma once
// The recorder's messages to the user, in the interface language (0 Chinese, 1 English).

#include <cstddef>
#include <string>

namespace orvane {

std::string RecordCaption(int languageIndex);
/// The folder cannot take files.
std::string PathInvalidText(int languageIndex);
/// A write failed; the rows are kept and written once writing works again.
std::string WriteFailedText(int languageIndex, const std::string& path, int error);
/// A stopped recording left rows that could not be written.
std::string RowsNotWrittenText(int languageIndex, std::size_t rows, const std::string& path,
                               int error);

}  // namespace orvane
