/*
 * Parses INI text line by line without building a structure. ReadLine classifies one line as
 * comment, header, key or other and records byte offsets into the text, and Find and Set rescan
 * from the start on every call. Set checks the names and value first, so a stored item cannot
 * spill onto another line or change how its line is classified. It then edits through the recorded
 * offsets, changing only one value's bytes or inserting one key line, plus a header when the
 * section is new. ProfileInt turns a found value into an int.
 */
#include "core/settings/IniText.h"

#include <algorithm>
#include <climits>

namespace orvane {
namespace {

// '\n' is not blank here, because line breaks are found separately.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names compare like the profile calls compare them; bytes above 0x7F must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

enum class LineKind { Other, Comment, Section, Key };

// All offsets index the scanned text, and name and value are views into it, so a Line is valid
// only while that text is unchanged.
struct Line {
  std::size_t contentEnd = 0;  // end of the line without its line break
  std::size_t next = 0;        // start of the following line; the text's size after the last
  LineKind kind = LineKind::Other;
  std::string_view name;        // section or key name, trimmed
  std::string_view value;       // key value, trimmed
  std::size_t valueBegin = 0;   // where a new value goes: after '=' and the blanks after it

  // False only for a last line that has no trailing newline.
  bool HasBreak() const { return next > contentEnd; }
};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

Line ReadLine(std::string_view text, std::size_t pos) {
  Line line;
  const std::size_t newline = text.find('\n', pos);
  if (newline == std::string_view::npos) {
    line.next = line.contentEnd = text.size();
  } else {
    line.next = newline + 1;
    // For "a=1\r\n" at 0, newline is 4, contentEnd 3 and next 5. The newline > pos test keeps an
    // empty LF line from reading the previous line's byte.
    line.contentEnd = (newline > pos && text[newline - 1] == '\r') ? newline - 1 : newline;
  }
  // A byte-order mark (an editor's doing) must not hide the first header.
  std::size_t start = pos;
  // The mark is skipped only on the first line.
  if (pos == 0 && text.starts_with(kUtf8Bom)) start = kUtf8Bom.size();
  while (start < line.contentEnd && IsBlank(text[start])) ++start;
  const std::string_view content = text.substr(start, line.contentEnd - start);
  if (content.empty()) return line;

  if (content.front() == ';' || content.front() == '#') {
    line.kind = LineKind::Comment;
  } else if (content.front() == '[') {
    // A '[' with no ']' leaves the line as Other, neither header nor key; text after ']' is
    // ignored.
    const std::size_t close = content.find(']');
    if (close != std::string_view::npos) {
      line.kind = LineKind::Section;
      line.name = Trim(content.substr(1, close - 1));
    }
  } else if (const std::size_t equals = content.find('='); equals != std::string_view::npos) {
    // The name ends at the first '=', so a value may itself contain '='. A line "=x" has an empty
    // name and stays Other.
    line.name = Trim(content.substr(0, equals));
    if (!line.name.empty()) {
      line.kind = LineKind::Key;
      // equals counts from content, which starts at start. For "  k = v", start is 2 and equals is
      // 2, giving 5, and the blank skip moves it to 6.
      std::size_t valueBegin = start + equals + 1;
      while (valueBegin < line.contentEnd && IsBlank(text[valueBegin])) ++valueBegin;
      // Set writes from here, so the spacing in "k = old" survives as "k = new".
      line.valueBegin = valueBegin;
      line.value = Trim(text.substr(valueBegin, line.contentEnd - valueBegin));
    }
  }
  return line;
}

// New lines follow the file's own line ends; a file without any gets LF.
std::string_view LineBreakOf(std::string_view text) {
  const std::size_t newline = text.find('\n');
  // Only the first line break decides the style.
  if (newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r') return "\r\n";
  return "\n";
}

// "a=1\n\n" and "\n" give true; "a=1\n" gives false.
bool EndsWithBlankLine(std::string_view text) {
  if (!text.ends_with('\n')) return false;
  text.remove_suffix(1);
  if (text.ends_with('\r')) text.remove_suffix(1);
  return text.empty() || text.ends_with('\n');
}

bool HasLineBreakOrNul(std::string_view s) {
  // The length 3 is given explicitly because the embedded NUL would otherwise end the literal.
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

bool CIniText::IsValidSection(std::string_view section) {
  // Blank-edged names are refused because ReadLine trims names, so such a name could never match
  // on a later read.
  return !section.empty() && !IsBlank(section.front()) && !IsBlank(section.back()) &&
         !HasLineBreakOrNul(section) && section.find(']') == std::string_view::npos;
}

bool CIniText::IsValidKey(std::string_view key) {
  // A key starting with '[' would read as a header, and one starting with ';' or '#' as a comment.
  return !key.empty() && !IsBlank(key.front()) && !IsBlank(key.back()) &&
         !HasLineBreakOrNul(key) && key.find('=') == std::string_view::npos &&
         key.front() != '[' && key.front() != ';' && key.front() != '#';
}

bool CIniText::IsValidValue(std::string_view value) { return !HasLineBreakOrNul(value); }

std::optional<std::string_view> CIniText::Find(std::string_view section,
                                               std::string_view key) const {
  const std::string_view text = text_;
  bool inSection = false;
  // ReadLine always returns next greater than pos, so the scan always advances.
  for (std::size_t pos = 0; pos < text.size();) {
    const Line line = ReadLine(text, pos);
    pos = line.next;
    if (line.kind == LineKind::Section) {
      // For "[Config]\na=1\n[Config]\nb=2", looking up b gives nullopt.
      if (inSection) return std::nullopt;  // later sections of the same name are not read
      inSection = SameName(line.name, section);
    } else if (inSection && line.kind == LineKind::Key && SameName(line.name, key)) {
      return line.value;
    }
  }
  return std::nullopt;
}

bool CIniText::Set(std::string_view section, std::string_view key, std::string_view value) {
  if (!IsValidSection(section) || !IsValidKey(key) || !IsValidValue(value)) return false;
  // This view only scans; each branch edits text_ once and then returns, so no read goes through a
  // view of changed text.
  const std::string_view text = text_;
  const std::string_view lineBreak = LineBreakOf(text);

  bool inSection = false;
  // Because the anchor is the last key, not the last line, a new key goes before any comments or
  // blank lines that follow that key.
  std::optional<Line> insertAfter;  // the section's header or its last key line
  for (std::size_t pos = 0; pos < text.size();) {
    const Line line = ReadLine(text, pos);
    pos = line.next;
    if (line.kind == LineKind::Section) {
      // Stops at the next header, matching Find, so only the first section of the name is edited.
      if (inSection) break;
      inSection = SameName(line.name, section);
      if (inSection) insertAfter = line;
    } else if (inSection && line.kind == LineKind::Key) {
      if (SameName(line.name, key)) {
        // Replaces from valueBegin to contentEnd, keeping the key, '=', the blanks and the line
        // break; "k = old  \r\n" becomes "k = new\r\n".
        text_.replace(line.valueBegin, line.contentEnd - line.valueBegin, value);
        return true;
      }
      insertAfter = line;
    }
  }

  std::string added;
  if (insertAfter) {
    // When the anchor is a final line without a break, a break is added first so the new key gets
    // its own line.
    if (!insertAfter->HasBreak()) added += lineBreak;
    added.append(key).append("=").append(value).append(lineBreak);
    text_.insert(insertAfter->next, added);
    return true;
  }
  // Empty text gets only the header and key; other text gets them appended at the end.
  if (!text.empty()) {
    if (!text.ends_with('\n')) added += lineBreak;
    // "a=1" first gets "\n"; "a=1\n" does not end blank, so another is added, giving
    // "a=1\n\n[Config]\nk=v\n".
    if (!EndsWithBlankLine(text_ + added)) added += lineBreak;  // a blank line between sections
  }
  added.append("[").append(section).append("]").append(lineBreak);
  added.append(key).append("=").append(value).append(lineBreak);
  text_ += added;
  return true;
}

int ProfileInt(std::optional<std::string_view> value, int fallback) {
  // A value of only blanks is not empty here; it trims to nothing, the loop finds no digits, and
  // the result is 0.
  if (!value || value->empty()) return fallback;
  std::string_view digits = Trim(*value);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // kLimit is INT_MAX + 1 so that a negative value saturates at INT_MIN while a positive one caps
  // at INT_MAX. "99999999999" gives 2147483647, "-99999999999" gives -2147483648, "12abc" gives 12
  // and "abc" gives 0.
  constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
  long long magnitude = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    // Clamping on every digit keeps the product from overflowing long long.
    magnitude = std::min(magnitude * 10 + (c - '0'), kLimit);
  }
  if (negative) return static_cast<int>(-magnitude);
  return static_cast<int>(std::min(magnitude, kLimit - 1));
}

}  // namespace orvane
