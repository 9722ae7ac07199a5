#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "support/TempRoot.h"
#include "core/settings/IniStore.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

void Spit(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::set<std::string> FolderEntries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class IniStoreTest : public ::testing::Test {
 protected:
  test::TempRoot root;
  fs::path file = root.Config() / "Config.ini";
  CIniStore store{file.string()};
};

// A file a user has edited by hand, with Windows line ends.
constexpr std::string_view kHandEdited =
    "; Orvane settings\r\n"
    "# kept by hand\r\n"
    "\r\n"
    "[Config]\r\n"
    "LANGUAGE = EN\r\n"
    "MyNote=keep me\r\n"
    "COM=3 ; the adapter\r\n"
    "\r\n"
    "[Extra]\r\n"
    "COM=99\r\n";

TEST_F(IniStoreTest, WritingOneKeyKeepsEveryOtherByte) {
  struct Case {
    std::string_view key, value;
    std::string expected;
  };
  const std::string head(kHandEdited.substr(0, kHandEdited.find("COM=3")));
  const std::string tail(kHandEdited.substr(kHandEdited.find("\r\n\r\n[Extra]")));
  const Case cases[] = {
      {"com", "4", head + "COM=4" + tail},
      {"LANGUAGE", "CH",
       "; Orvane settings\r\n# kept by hand\r\n\r\n[Config]\r\nLANGUAGE = CH\r\nMyNote=keep me\r\n"
       "COM=3 ; the adapter\r\n\r\n[Extra]\r\nCOM=99\r\n"},
      {"BAUD", "2", head + "COM=3 ; the adapter\r\nBAUD=2" + tail},
  };
  for (const Case& c : cases) {
    Spit(file, kHandEdited);
    ASSERT_TRUE(store.WriteString("Config", c.key, c.value)) << c.key;
    EXPECT_EQ(test::ToHex(test::ReadFile(file)), test::ToHex(c.expected)) << c.key;
    EXPECT_EQ(store.ReadString("CONFIG", c.key, "?"), c.value) << c.key;
  }
  EXPECT_EQ(store.ReadString("Extra", "COM", ""), "99");
  EXPECT_EQ(store.ReadInt("Config", "COM", -1), 3);  // "3 ; the adapter"
}

TEST_F(IniStoreTest, AWriteReplacesTheFileAtomicallyAndLeavesNoTemporaryFile) {
  Spit(file, "[Config]\nCOM=1\n");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  // A reader that opened the old file keeps reading the old bytes: the new file was renamed
  // over it, not rewritten in place.
  const int oldReader = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(oldReader, 0);

  ASSERT_TRUE(store.WriteString("Config", "COM", "2"));

  char buffer[64] = {};
  const ssize_t got = ::pread(oldReader, buffer, sizeof buffer - 1, 0);
  ::close(oldReader);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0))),
            "[Config]\nCOM=1\n");
  EXPECT_EQ(test::ReadFile(file), "[Config]\nCOM=2\n");
  EXPECT_EQ(FolderEntries(root.Config()), std::set<std::string>{"Config.ini"});
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(IniStoreTest, WritingIntoAMissingFolderFailsAndCreatesNothing) {
  fs::remove_all(root.Config());
  EXPECT_FALSE(store.Exists());
  EXPECT_FALSE(store.WriteString("Config", "LANGUAGE", "CH"));
  EXPECT_FALSE(fs::exists(root.Config()));
  EXPECT_EQ(store.ReadString("Config", "LANGUAGE", "missing"), "missing");
  EXPECT_EQ(store.ReadInt("Config", "BAUD", 0), 0);
}

TEST_F(IniStoreTest, AFailedWriteLeavesTheOriginalAndNoTemporaryFile) {
  const std::string original = "[Config]\nPATH=/old\n";
  Spit(file, original);
  // The disk "fills up" in a child process: writes beyond 64 bytes fail with EFBIG.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    _exit(store.WriteString("Config", "PATH", std::string(200, 'x')) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must report its failure";
  EXPECT_EQ(test::ReadFile(file), original);
  EXPECT_EQ(FolderEntries(root.Config()), std::set<std::string>{"Config.ini"});
}

TEST_F(IniStoreTest, AFileThatCannotBeReadIsNeitherReadNorReplaced) {
  // Too large to be a settings file.
  std::string huge = "[Config]\nCOM=5\n";
  huge.resize(CIniStore::kMaxFileBytes + 1, ';');
  Spit(file, huge);
  EXPECT_TRUE(store.Exists());
  EXPECT_EQ(store.ReadInt("Config", "COM", 1), 1);
  EXPECT_FALSE(store.WriteString("Config", "COM", "6"));
  EXPECT_EQ(test::ReadFile(file).size(), huge.size());

  // A FIFO must not block the reader, and is not renamed over.
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_FALSE(store.Exists());
  EXPECT_EQ(store.ReadString("Config", "COM", "none"), "none");
  EXPECT_FALSE(store.WriteString("Config", "COM", "6"));
  EXPECT_TRUE(fs::is_fifo(file));
}

TEST_F(IniStoreTest, ALinkedSettingsFileStaysALink) {
  const fs::path real = root.Path() / "data" / "mine.ini";
  Spit(real, "[Config]\nCOM=1\n");
  fs::create_symlink(real, file);
  ASSERT_TRUE(store.WriteString("Config", "COM", "8"));
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(test::ReadFile(real), "[Config]\nCOM=8\n");
  EXPECT_EQ(FolderEntries(root.Path() / "data"), std::set<std::string>{"mine.ini"});
}

TEST_F(IniStoreTest, BinaryGarbageReadsAsMissingKeysAndTakesAWrite) {
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  garbage.erase(std::remove(garbage.begin(), garbage.end(), '['), garbage.end());
  Spit(file, garbage);
  EXPECT_EQ(store.ReadInt("Config", "COM", 1), 1);
  ASSERT_TRUE(store.WriteString("Config", "COM", "4"));
  const std::string after = test::ReadFile(file);
  EXPECT_EQ(after.substr(0, garbage.size()), garbage);
  EXPECT_EQ(store.ReadInt("Config", "COM", 1), 4);
}

}  // namespace
}  // namespace orvane
