#pragma once
// Helpers of the recorder tests: files, rows and waiting for the writer thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/TempRoot.h"
#include "core/window/AppState.h"
#include "core/runtime/Clock.h"
#include "core/record/RecordNames.h"

namespace orvane::test {

/// The .csv files of `folder`, sorted by name.
inline std::vector<std::filesystem::path> CsvFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".csv") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

/// Display texts of reading number i: roll "i.00", pitch "-2.50", yaw "359.99".
inline DisplayTexts ReadingTexts(int i) {
  DisplayTexts texts;
  texts.roll = std::to_string(i) + ".00";
  texts.pitch = "-2.50";
  texts.yaw = "359.99";
  return texts;
}

/// The row the recorder makes for reading i at `at`.
inline std::string ExpectedRow(int i, const LocalTime& at) {
  std::string row;
  AppendRowText(row, ReadingTexts(i), FormatRowTime(at));
  return row;
}

/// Waits (real time, generous limit) until `done` holds; the writer runs on its own thread.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

/// Data lines (everything but the header) of a recording's text.
inline std::vector<std::string> DataLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (line + "\r\n" != kRecordHeader) lines.push_back(line);
    pos = end + 2;
  }
  return lines;
}

}  // namespace orvane::test
