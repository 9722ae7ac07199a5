/*
 * Turns the text of a database setting into a libpq connection string and refuses any that would
 * carry a password. ReadConnectionSetting drops comment lines and blanks, joins what is left into
 * one line, and decides whether it is a connection string or a service name. It wraps a service
 * name as service='…' and passes the result to PasswordRefusal, which parses it with libpq. Every
 * refusal message names only the source, never the setting's text.
 */
#include "core/store/ConnectionSetting.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <memory>
#include <sstream>

namespace orvane::store {
namespace {

constexpr const char* kPasswordHome =
    "put the password in ~/.pgpass (or the file PGPASSFILE names), where libpq reads it";

// rfind at position 0 is a starts-with test. Any '=' counts as the key=value form, so "host=db7"
// is a connection string and "line7" is a service name.
bool LooksLikeConnectionString(std::string_view text) {
  return text.find('=') != std::string_view::npos || text.rfind("postgresql://", 0) == 0 ||
         text.rfind("postgres://", 0) == 0;
}

// A service name as a connection string, quoted as libpq reads quoted values.
std::string ServiceConninfo(std::string_view name) {
  // Example: the name a'b becomes service='a\'b', so a quote in the name cannot end the value
  // early.
  std::string quoted = "service='";
  for (char c : name) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Empty when the text holds only spaces, tabs, CR and LF. The CR also covers files with CRLF
  // line ends.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

ConnectionSetting ReadConnectionSetting(std::string_view text, const std::string& source) {
  std::string kept;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    const std::string trimmed = Trimmed(line);
    // Kept lines are joined with one space: "host=db7\n# note\ndbname=line\n" becomes "host=db7
    // dbname=line".
    if (!trimmed.empty() && trimmed.front() != '#') kept += (kept.empty() ? "" : " ") + trimmed;
  }
  if (kept.empty()) return {{}, source + ": empty: a libpq connection string or a service name"};
  const bool connectionString = LooksLikeConnectionString(kept);
  // A service name is a single word; several words without '=' or a URI prefix fit neither form.
  if (!connectionString && kept.find_first_of(" \t") != std::string::npos)
    return {{}, source + ": not a libpq connection string (host=… dbname=…, postgresql://…) "
                         "nor a service name"};
  std::string conninfo = connectionString ? kept : ServiceConninfo(kept);
  if (std::string refusal = PasswordRefusal(conninfo, source); !refusal.empty()) return {{}, refusal};
  return {std::move(conninfo), {}};
}

std::string PasswordRefusal(const std::string& conninfo, const std::string& source) {
  char* parseError = nullptr;
  // The options array is freed by PQconninfoFree on every return path.
  const std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> options(
      PQconninfoParse(conninfo.c_str(), &parseError), PQconninfoFree);
  if (!options) {
    // libpq's message quotes pieces of the string, which may hold a password: not passed on.
    PQfreemem(parseError);
    return source + ": libpq cannot read this connection string (key=value pairs, or "
                    "postgresql://host/dbname)";
  }
  // libpq ends the options array with an entry whose keyword is null. An empty password value does
  // not count as a password.
  for (const PQconninfoOption* o = options.get(); o->keyword; ++o)
    if (std::string_view(o->keyword) == "password" && o->val && *o->val)
      return source + ": the connection string holds a password; " + kPasswordHome;
  // This is checked even when the string holds no password, because libpq would take the password
  // from PGPASSWORD.
  if (const char* env = std::getenv("PGPASSWORD"); env && *env)
    return std::string("PGPASSWORD is set, and any program of this user can read it there; ") +
           kPasswordHome + ", and unset PGPASSWORD";
  return {};
}

}  // namespace orvane::store
