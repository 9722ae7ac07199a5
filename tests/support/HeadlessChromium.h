#pragma once
// A page opened in Debian's headless Chromium, driven through its DevTools pipe (file
// descriptors 3 and 4): what went wrong while it loaded — console errors, uncaught exceptions,
// the browser's own error log (a refused resource, a policy violation), any request beyond the
// page itself — and the value of an expression evaluated in it afterwards.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvane::test {

struct BrowserPage {
  bool loaded = false;                // the load event came
  std::vector<std::string> problems;  // what went wrong, one line each
  nlohmann::json value;               // what the expression evaluated to
  std::string failure;                // why the browser could not be driven; empty if it could
};

class CHeadlessChromium {
 public:
  static constexpr const char* kBinary = "/usr/bin/chromium";

  /// True when Chromium is not installed: the test skips.
  static bool Missing();

  /// Opens `page` (a file), waits for its load event, then evaluates `expression` in it.
  static BrowserPage Open(const std::filesystem::path& page, const std::string& expression);
};

}  // namespace orvane::test

#define ORVANE_REQUIRE_CHROMIUM()                                                                     \
  do {                                                                                                \
    if (::orvane::test::CHeadlessChromium::Missing())                                                 \
      GTEST_SKIP() << "Chromium is not installed (" << ::orvane::test::CHeadlessChromium::kBinary      \
                   << "); scripts/setup.sh test installs it";                                         \
  } while (false)
