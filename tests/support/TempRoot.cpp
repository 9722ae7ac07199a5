/*
 * Gives each test its own fresh directory tree under the system temp folder and deletes the whole
 * tree when the object is destroyed. It also has helpers for reading a file as raw bytes and for
 * converting between bytes and hex text.
 */
#include "support/TempRoot.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace orvane::test {

TempRoot::TempRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer in place, so afterwards `pattern` holds the name of
  // the directory it created.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  for (const char* sub : {"bin", "config", "data", "picture"})
    std::filesystem::create_directories(root_ / sub);
}

TempRoot::~TempRoot() {
  // Uses the error_code overload so the destructor never throws, even if the tree is already gone.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string HexBytes(std::string_view hex) {
  std::string out;
  int nibbles = 0, value = 0;
  // Skips any character that is not a hex digit, so "6 8" gives one byte, 0x68.
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else continue;
    value = value * 16 + v;
    // A byte is emitted only after a pair of digits, so a final lone digit is dropped: "abc" gives
    // only 0xAB.
    if (++nibbles == 2) {
      out.push_back(static_cast<char>(value));
      nibbles = value = 0;
    }
  }
  return out;
}

std::string ToHex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    // The separator goes only between bytes, so there is no leading or trailing space.
    if (!out.empty()) out.push_back(' ');
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

}  // namespace orvane::test
