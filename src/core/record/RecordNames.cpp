/*
 * Builds recording paths and row text as plain strings. The default folder is cut from the
 * executable path; a file name joins the normalized folder, the sanitized model name and a
 * zero-padded timestamp; a row joins the three display texts and an unpadded time.
 */
#include "core/record/RecordNames.h"

#include <charconv>

namespace orvane {

namespace {

// No slash gives an empty view, so "orvane" alone yields the folder "/data".
std::string_view CutAtLastSlash(std::string_view path) {
  const auto pos = path.rfind('/');
  return pos == std::string_view::npos ? std::string_view() : path.substr(0, pos);
}

void AppendPadded(std::string& out, int value, int width) {
  char digits[12];
  // Twelve characters hold any 32-bit int with its sign, so the conversion cannot run out of room.
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  // Zeros come first, up to width: 7 at width 2 becomes "07", 2021 at width 4 stays as it is.
  for (auto n = end - digits; n < width; ++n) out.push_back('0');
  out.append(digits, end);
}

char* PutInt(char* at, char* limit, int value) {
  return std::to_chars(at, limit, value).ptr;
}

}  // namespace

std::string DefaultDataFolder(std::string_view executablePath) {
  // Drop the file name, then the executable's own folder.
  return std::string(CutAtLastSlash(CutAtLastSlash(executablePath))) + "/data";
}

std::string NormalizeFolder(std::string_view folder) {
  std::string out(folder);
  for (char& c : out)
    if (c == '\\') c = '/';
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string SafeModelName(std::string_view modelName) {
  std::string out(modelName);
  for (char& c : out)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  // ".." could climb out of the folder once joined with other text, and a leading dot would
  // hide the file: neither belongs in a recording's name.
  for (auto pos = out.find(".."); pos != std::string::npos; pos = out.find("..", pos))
    out[pos] = out[pos + 1] = '_';
  if (!out.empty() && out.front() == '.') out.front() = '_';
  return out;
}

std::string MakeRecordFileName(std::string_view folder, std::string_view modelName,
                               const LocalTime& at) {
  std::string name(folder);
  // An empty folder becomes "/", so the file then lands in the root folder.
  if (name.empty() || name.back() != '/') name.push_back('/');
  name += SafeModelName(modelName);
  name.push_back('_');
  AppendPadded(name, at.year, 4);
  AppendPadded(name, at.month, 2);
  AppendPadded(name, at.day, 2);
  AppendPadded(name, at.hour, 2);
  AppendPadded(name, at.minute, 2);
  AppendPadded(name, at.second, 2);
  name += ".csv";
  return name;
}

// Each field is written without padding: 14:30:7 with 5 ms gives "14:30:7'5 ".
RowTime FormatRowTime(const LocalTime& at) {
  RowTime time;
  char* p = time.text;
  char* const limit = time.text + sizeof time.text;
  p = PutInt(p, limit, at.hour);
  *p++ = ':';
  p = PutInt(p, limit, at.minute);
  *p++ = ':';
  p = PutInt(p, limit, at.second);
  *p++ = '\'';
  p = PutInt(p, limit, at.millisecond);
  *p++ = ' ';
  // The length comes from the write pointer, because text holds no terminating zero.
  time.size = static_cast<std::size_t>(p - time.text);
  return time;
}

// The texts go in unquoted, so a comma inside one would add a column to the row.
void AppendRowText(std::string& out, const DisplayTexts& texts, const RowTime& time) {
  out += texts.roll;
  out.push_back(',');
  out += texts.pitch;
  out.push_back(',');
  out += texts.yaw;
  out.push_back(',');
  out += time.View();
  out += "\r\n";
}

}  // namespace orvane
