// The engine's box texts, the parity letters and its error table.

#include <gtest/gtest.h>

#include <cerrno>

#include "core/serial/SerialErrors.h"
#include "core/serial/SerialPort.h"

namespace orvane {
namespace {

// The layout is fixed to the byte: a double space after "WARNING:", a space before the first
// newline, and the port passed as text and written unchanged after "Port: ".
TEST(SerialTexts, ApiFailureHasTheFixedLayout) {
  EXPECT_EQ(
      FormatApiFailure("SetCommState()", "Invalid argument", "12"),
      "WARNING:  SetCommState() Failed with the following error: \nInvalid argument\nPort: 12\n");
}

TEST(SerialTexts, ALongSystemTextIsCutAt199Bytes) {
  const std::string longText(300, 'x');
  // The 199-byte limit applies to the whole result; the prefix for "ReadFile()" alone is 55 bytes,
  // so the 300-byte system text has to be cut.
  const std::string text = FormatApiFailure("ReadFile()", longText, "3");
  EXPECT_EQ(text.size(), 199u);
  EXPECT_EQ(text.rfind("WARNING:  ReadFile() Failed with the following error: \nxxx", 0), 0u);

  // Cut inside a two-byte character: the partial character goes, the text stays readable.
  std::string umlauts;
  // 100 repetitions make 200 bytes of two-byte characters, more than any cut can keep.
  for (int i = 0; i < 100; ++i) umlauts += "\xC3\xA4";
  const std::string cut = FormatApiFailure("ReadFile()", umlauts, "3");
  EXPECT_LE(cut.size(), 199u);
  // A cut that splits a character drops its lone lead byte, so one byte under 199 is allowed; a
  // trailing 0xC3 would mean half a character was left.
  EXPECT_GE(cut.size(), 198u);
  EXPECT_NE(static_cast<unsigned char>(cut.back()), 0xC3);
}

TEST(SerialTexts, AccessDeniedBoxesUseTheFullWidthComma) {
  const struct {
    SerialOperation operation;
    const char* text;
    const char* caption;
  } cases[] = {
      {SerialOperation::EventWait,
       "COM5 ERROR_ACCESS_DENIED\xEF\xBC\x8CWaitCommEvent() Error Code:13",
       "COM WaitCommEvent Error"},
      {SerialOperation::Read, "COM5 ERROR_ACCESS_DENIED\xEF\xBC\x8CReadFile() Error Code:13",
       "COM ReadFile Error"},
      {SerialOperation::Write, "COM5 ERROR_ACCESS_DENIED\xEF\xBC\x8CWriteFile() Error Code:13",
       "COM WriteFile Error"},
  };
  for (const auto& c : cases) {
    // Each text joins the port name, the error name, the separator named by the test, the call
    // with its parentheses and the code; the caption uses the call without parentheses.
    EXPECT_EQ(AccessDeniedText(c.operation, "COM5", 13), c.text);
    EXPECT_EQ(OperationCaption(c.operation), c.caption);
  }
}

TEST(SerialTexts, ParityLettersMapInEitherCaseAndOthersMeanNone) {
  using serialdev::Parity;
  const struct {
    char letter;
    Parity parity;
  } cases[] = {{'N', Parity::None},  {'O', Parity::Odd},   {'E', Parity::Even},
               {'M', Parity::Mark},  {'S', Parity::Space}, {'n', Parity::None},
               {'o', Parity::Odd},   {'e', Parity::Even},  {'m', Parity::Mark},
               {'s', Parity::Space}, {'X', Parity::None},  {'\0', Parity::None},
               {'1', Parity::None}};
  // Both cases of N, O, E, M and S map to a parity; any other letter, the null character and a
  // digit all fall back to None.
  for (const auto& c : cases) EXPECT_EQ(ParityFromLetter(c.letter), c.parity) << c.letter;
}

TEST(SerialTexts, ErrorCodesFallIntoTheEngineErrorTable) {
  using serialdev::ErrorClass;
  const struct {
    int error;
    ErrorClass kind;
  } cases[] = {{EINTR, ErrorClass::Retry},
               {EAGAIN, ErrorClass::WouldBlock},
               {EINVAL, ErrorClass::InvalidParameter},
               {EACCES, ErrorClass::AccessDenied},
               {EPERM, ErrorClass::AccessDenied},
               {EBADF, ErrorClass::BadHandle},
               {EIO, ErrorClass::DeviceGone},
               {ENXIO, ErrorClass::DeviceGone},
               {ENODEV, ErrorClass::DeviceGone},
               {ENOMEM, ErrorClass::Other}};
  // Several codes share a class (EACCES with EPERM, and the three device-gone codes); ENOMEM,
  // outside these, lands in Other.
  for (const auto& c : cases) EXPECT_EQ(serialdev::ClassifyError(c.error), c.kind) << c.error;
}

}  // namespace
}  // namespace orvane
