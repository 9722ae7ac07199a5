#pragma once
// What names a line's database: ORVANE_DB, or the text of a --db-config file. The password
// never travels with it: libpq takes it from its own password file (~/.pgpass, PGPASSFILE),
// which no command line, setting or process list shows.

#include <string>
#include <string_view>

namespace orvane::store {

struct ConnectionSetting {
  std::string conninfo;  // for libpq; empty when refused
  std::string error;     // why it is refused; never repeats the setting's text
};

/// `text`, less lines starting with '#' and the blanks around it: a libpq connection string
/// ("host=db7 dbname=line", "postgresql://db7/line") or a service name from pg_service.conf
/// ("line7"). `source` ("ORVANE_DB", the file's path) names it in messages. Refused when
/// empty, when libpq cannot read it, and when it holds a password.
ConnectionSetting ReadConnectionSetting(std::string_view text, const std::string& source);

/// Why a connection with `conninfo` must not be tried, or empty: the string holds a password,
/// or PGPASSWORD is set in the environment. The message says where the password goes instead.
std::string PasswordRefusal(const std::string& conninfo, const std::string& source);

}  // namespace orvane::store
