#pragma once
// A temporary runtime root (bin/, config/, data/, picture/) per test, removed afterwards,
// so tests that touch files or ports can run in parallel.

#include <filesystem>
#include <string>

namespace orvane::test {

class TempRoot {
 public:
  TempRoot();
  ~TempRoot();
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::filesystem::path& Path() const { return root_; }
  std::filesystem::path Bin() const { return root_ / "bin"; }
  std::filesystem::path Config() const { return root_ / "config"; }

 private:
  std::filesystem::path root_;
};

/// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

/// "68 04 00 04 08" → bytes; spaces optional.
std::string HexBytes(std::string_view hex);
/// bytes → "68 04 00 04 08".
std::string ToHex(std::string_view bytes);

}  // namespace orvane::test
