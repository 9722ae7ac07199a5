#pragma once
// Recordings made by the tests and read back from them: a CSV file as the tool writes it
// (the input of a replay), and the rows the tool wrote into a folder.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {

inline constexpr std::string_view kCsvHeader = "Roll(\xA1\xE3),Pitch(\xA1\xE3),Yaw(\xA1\xE3),Time\r\n";

/// Writes `rows` readings, one every `spacingMs` from 23:59:59'500 on (so a long one crosses
/// midnight), with the header unless `header` is false. Returns "roll,pitch,yaw" of each row.
inline std::vector<std::string> WriteRecording(const std::filesystem::path& path, int rows,
                                               int spacingMs, bool header = true) {
  std::ofstream out(path, std::ios::binary);
  if (header) out << kCsvHeader;
  std::vector<std::string> values;
  for (int i = 0; i < rows; ++i) {
    char row[96];
    std::snprintf(row, sizeof row, "%.2f,%.2f,%.2f", -179.5 + (i * 7) % 359, 45.25 - (i % 90),
                  (i * 13) % 36000 / 100.0);
    const long ms = (86399L * 1000 + 500 + static_cast<long>(i) * spacingMs) % (86400L * 1000);
    out << row << ',' << ms / 3600000 << ':' << ms / 60000 % 60 << ':' << ms / 1000 % 60 << '\''
        << ms % 1000 << " \r\n";
    values.push_back(row);
  }
  return values;
}

/// What the tool wrote into a folder: its files in name order, their headers and rows.
struct FolderRecordings {
  std::vector<std::filesystem::path> files;
  int headers = 0;
  std::vector<std::string> values;  // "roll,pitch,yaw" of every row, files in name order
  std::vector<long> times;          // milliseconds of the day of every row
  int malformed = 0;                // lines that are not a whole row
};

/// Adds the headers and rows of one file to `r`.
inline void ReadRecordingInto(const std::filesystem::path& file, FolderRecordings& r) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  std::size_t pos = 0;
  while (pos < all.size()) {
    const auto end = all.find("\r\n", pos);
    if (end == std::string::npos) {
      ++r.malformed;
      break;
    }
    const std::string line = all.substr(pos, end - pos);
    pos = end + 2;
    if (line + "\r\n" == kCsvHeader) {
      ++r.headers;
      continue;
    }
    const auto third = line.find(',', line.find(',', line.find(',') + 1) + 1);
    int h = 0, m = 0, s = 0, ms = 0;
    if (third == std::string::npos || line.back() != ' ' ||
        std::sscanf(line.c_str() + third + 1, "%d:%d:%d'%d", &h, &m, &s, &ms) != 4) {
      ++r.malformed;
      continue;
    }
    r.values.push_back(line.substr(0, third));
    r.times.push_back(((h * 60L + m) * 60 + s) * 1000 + ms);
  }
}

inline FolderRecordings ReadRecording(const std::filesystem::path& file) {
  FolderRecordings r;
  r.files.push_back(file);
  ReadRecordingInto(file, r);
  return r;
}

inline FolderRecordings ReadRecordings(const std::filesystem::path& folder) {
  FolderRecordings r;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".csv") r.files.push_back(entry.path());
  std::sort(r.files.begin(), r.files.end());
  for (const auto& file : r.files) ReadRecordingInto(file, r);
  return r;
}

/// Waits (up to `seconds`) until the file holds `needle`.
inline bool WaitForText(const std::filesystem::path& path, const std::string& needle, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find(needle) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace orvane::test
