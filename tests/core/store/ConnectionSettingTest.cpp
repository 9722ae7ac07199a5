// What names the database: a connection string or a service name, never a password.

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/store/ConnectionSetting.h"

namespace orvane::store {
namespace {

TEST(ConnectionSetting, AConnectionStringOrAServiceNameBecomesAConnectionString) {
  struct Case {
    const char* setting;
    const char* conninfo;
  };
  const Case cases[] = {
      {"host=db7 dbname=line", "host=db7 dbname=line"},
      {"  postgresql://station@db7/line?connect_timeout=3\n", "postgresql://station@db7/line?connect_timeout=3"},
      {"line7", "service='line7'"},
      {"# the line's server\nhost=db7\n  dbname=line  \n", "host=db7 dbname=line"},
      {"it's", "service='it\\'s'"},
  };
  for (const Case& c : cases) {
    const ConnectionSetting s = ReadConnectionSetting(c.setting, "ORVANE_DB");
    EXPECT_EQ(s.conninfo, c.conninfo) << c.setting;
    EXPECT_EQ(s.error, "") << c.setting;
  }
}

TEST(ConnectionSetting, APasswordIsRefusedWithoutBeingRepeated) {
  struct Case {
    const char* setting;
    const char* error;
  };
  const Case cases[] = {
      {"host=db7 dbname=line password=Sesame-42", "line.conf: the connection string holds a password; put the password in ~/.pgpass"},
      {"postgresql://station:Sesame-42@db7/line", "line.conf: the connection string holds a password; put the password in ~/.pgpass"},
      {"host=db7 password='Sesame-42", "line.conf: libpq cannot read this connection string"},
      {"", "line.conf: empty"},
      {"# only a comment\n", "line.conf: empty"},
      {"line 7", "line.conf: not a libpq connection string"},
  };
  for (const Case& c : cases) {
    const ConnectionSetting s = ReadConnectionSetting(c.setting, "line.conf");
    EXPECT_EQ(s.conninfo, "") << c.setting;
    EXPECT_EQ(s.error.rfind(c.error, 0), 0u) << s.error;
    EXPECT_EQ(s.error.find("Sesame"), std::string::npos) << s.error;
  }
}

TEST(ConnectionSetting, APasswordInTheEnvironmentIsRefused) {
  ::setenv("PGPASSWORD", "Sesame-42", 1);
  const std::string refusal = PasswordRefusal("host=db7", "ORVANE_DB");
  ::unsetenv("PGPASSWORD");
  EXPECT_EQ(refusal.rfind("PGPASSWORD is set", 0), 0u) << refusal;
  EXPECT_EQ(refusal.find("Sesame"), std::string::npos);
  EXPECT_EQ(PasswordRefusal("host=db7", "ORVANE_DB"), "");
}

}  // namespace
}  // namespace orvane::store
