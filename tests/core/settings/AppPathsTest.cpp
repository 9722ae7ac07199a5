/*
 * Checks how ResolveAppPaths picks a portable or installed layout from the program's path, a home
 * and an XDG_CONFIG_HOME value, and where each folder and named file lands. The fixture builds a
 * fake machine under a temporary folder, so no real home or config folder is read or touched.
 * UserDirFromText is tested on its own for reading user-dirs.dirs lines, and EnsureFolder for
 * creating folders and reporting why it cannot.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/settings/AppPaths.h"
#include "support/TempRoot.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using Layout = AppPaths::Layout;

// A fake machine under a temporary folder: program folders, a home and a config home.
class AppPathsTest : public ::testing::Test {
 protected:
  fs::path Make(const fs::path& relative) {
    fs::create_directories(top / relative);
    return top / relative;
  }
  void Write(const fs::path& relative, std::string_view text) {
    fs::create_directories((top / relative).parent_path());
    std::ofstream(top / relative) << text;
  }

  // Order matters: top is built from temp and home from top, so these three must stay declared in
  // this order.
  test::TempRoot temp;
  fs::path top = temp.Path() / "machine";
  fs::path home = top / "home/tech";
};

TEST_F(AppPathsTest, EachFolderLandsWhereItsLayoutPutsIt) {
  Make("portable/config");
  Make("portable/bin");
  Make("usr/bin");
  Make("usr/share/orvane");
  // Only this file sets pictures, and to an absolute path; the home file sets documents only, so
  // the cases that read it fall back to Pictures under home.
  Write("xdg/user-dirs.dirs",
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
        "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
        "XDG_PICTURES_DIR=\"/srv/bilder\"\n");
  Write("home/tech/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs from home\"\n");

  struct Case {
    const char* what;
    fs::path executable;
    std::string xdgConfigHome;
    AppPaths expected;
  };
  // Portable is chosen because portable/config exists beside portable/bin; the staged prefix has
  // no folders at all, yet resolves installed, with shared files in share/orvane beside its bin
  // and default Documents and Pictures.
  const Case cases[] = {
      {"a runtime root: everything beside the program, as in the build tree",
       top / "portable/bin/orvane", (top / "xdg").string(), AppPaths::Portable(top / "portable")},
      {"installed, XDG_CONFIG_HOME unset: ~/.config and its user-dirs.dirs",
       top / "usr/bin/orvane", "",
       {Layout::Installed, home / ".config/orvane", top / "usr/share/orvane",
        home / "Docs from home/Orvane", home / "Pictures/Orvane"}},
      {"installed, XDG_CONFIG_HOME set: its user-dirs.dirs, $HOME and absolute forms",
       top / "usr/bin/orvane-cli", (top / "xdg").string(),
       {Layout::Installed, top / "xdg/orvane", top / "usr/share/orvane",
        home / "Dokumente/Orvane", "/srv/bilder/Orvane"}},
      {"a relative XDG_CONFIG_HOME is ignored",
       top / "usr/bin/orvane", "relative/config",
       {Layout::Installed, home / ".config/orvane", top / "usr/share/orvane",
        home / "Docs from home/Orvane", home / "Pictures/Orvane"}},
      {"a staged or relocated prefix: shipped files relative to the program",
       top / "stage/opt/orvane/bin/orvane", (top / "nothing-here").string(),
       {Layout::Installed, top / "nothing-here/orvane", top / "stage/opt/orvane/share/orvane",
        home / "Documents/Orvane", home / "Pictures/Orvane"}},
  };
  for (const Case& c : cases) {
    const AppPaths paths = ResolveAppPaths(c.executable, {home, c.xdgConfigHome});
    EXPECT_EQ(paths, c.expected) << c.what;
    // CreatesFolders must be true exactly for the installed layout.
    EXPECT_EQ(paths.CreatesFolders(), c.expected.layout == Layout::Installed) << c.what;
  }
  // Nothing was created while deciding.
  EXPECT_FALSE(fs::exists(home / ".config/orvane"));
  EXPECT_FALSE(fs::exists(top / "xdg/orvane"));
  EXPECT_FALSE(fs::exists(home / "Documents"));
}

TEST_F(AppPathsTest, TheNamedFilesOfALayout) {
  const AppPaths portable = AppPaths::Portable("/r");
  EXPECT_EQ(portable.SettingsFile(), "/r/config/Config.ini");
  EXPECT_EQ(portable.PortLinkFolder(), "/r/config/ports");
  EXPECT_EQ(portable.SkinFile(), "/r/config/Com.smf");
  EXPECT_EQ(portable.ModelFile(), "/r/config/Mod.3DS");
  EXPECT_EQ(portable.dataFolder, "/r/data");
  EXPECT_EQ(portable.pictureFolder, "/r/picture");

  // The program path need not exist: with no config folder beside it the layout is installed, and
  // an empty XDG_CONFIG_HOME means home/.config.
  const AppPaths installed = ResolveAppPaths("/nonexistent/usr/bin/orvane", {"/home/t", ""});
  EXPECT_EQ(installed.SettingsFile(), "/home/t/.config/orvane/Config.ini");
  EXPECT_EQ(installed.PortLinkFolder(), "/home/t/.config/orvane/ports");
  EXPECT_EQ(installed.SkinFile(), "/nonexistent/usr/share/orvane/Com.smf");
  EXPECT_EQ(installed.ModelFile(), "/nonexistent/usr/share/orvane/Mod.3DS");
}

TEST(UserDirs, TheFileIsReadAsTheShellReadsIt) {
  const fs::path home = "/home/t";
  struct Case {
    std::string_view text;
    std::optional<fs::path> expected;
  };
  // Only double-quoted values count, absolute or starting with $HOME followed by a slash or the
  // end; braces, $HOMEX, unquoted or relative values, comments and a longer key give nothing,
  // while blanks, a CR and escaped quotes are handled.
  const Case cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", home / "Documents"},
      {"XDG_DOCUMENTS_DIR=\"/data/docs\"", "/data/docs"},
      {"  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"  \r\n", home / "My \"Docs\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", home / "b"},  // last wins
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", home},  // the folder switched off: home itself
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", home},
      {"# XDG_DOCUMENTS_DIR=\"$HOME/commented\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"${HOME}/braces\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"$HOMEX/other\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIRS=\"/x\"\nXDG_PICTURES_DIR=\"/p\"\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UserDirFromText(c.text, "DOCUMENTS", home), c.expected) << c.text;
}

TEST(EnsureFolder, MakesMissingFoldersAndSaysWhyItCannot) {
  test::TempRoot temp;
  std::string reason;
  const fs::path nested = temp.Path() / "a/b/c";
  ASSERT_TRUE(EnsureFolder(nested, &reason)) << reason;
  EXPECT_TRUE(fs::is_directory(nested));
  // A folder that already exists still counts as success.
  EXPECT_TRUE(EnsureFolder(nested, &reason));  // already there

  // A file where a folder should be stops even root.
  std::ofstream(temp.Path() / "file") << "x";
  // A regular file blocks both its own path and any path below it, and the reason must be filled
  // in.
  for (const fs::path& blocked : {temp.Path() / "file", temp.Path() / "file/below"}) {
    reason.clear();
    EXPECT_FALSE(EnsureFolder(blocked, &reason)) << blocked;
    EXPECT_FALSE(reason.empty()) << blocked;
  }
  reason.clear();
  EXPECT_FALSE(EnsureFolder("/proc/orvane-cannot-be-here", &reason));
  EXPECT_FALSE(reason.empty());
}

}  // namespace
}  // namespace orvane
