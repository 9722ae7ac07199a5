#pragma once
// One connection to PostgreSQL through libpq. Every value goes to the server as a bound
// parameter, never inside the SQL text. Nothing here waits without a limit: connecting ends
// after the connect timeout, a statement after its own limit.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;

namespace orvane::store {

/// A bound parameter: its text as the server reads it, or nullopt for NULL.
using SqlValue = std::optional<std::string>;

struct SqlResult {
  bool ok = false;
  std::string error;     // one line; with the SQLSTATE when the server gave one
  std::string sqlState;  // "42P01" …; empty when the connection failed instead
  std::vector<std::vector<SqlValue>> rows;
};

/// A row as the server sent it: each column's text, nullopt for NULL. Valid during the call only.
using SqlRowView = std::span<const std::optional<std::string_view>>;

struct ConnectionOptions {
  std::string conninfo;          // a libpq connection string (ReadConnectionSetting)
  std::string source;            // names it in messages ("ORVANE_DB")
  int connectTimeoutSeconds = 5;  // unless the string sets connect_timeout itself
  double statementSeconds = 30;   // 0: no limit (schema changes on a large table)
};

class CDatabase {
 public:
  CDatabase() = default;
  ~CDatabase();
  CDatabase(const CDatabase&) = delete;
  CDatabase& operator=(const CDatabase&) = delete;

  /// Connects, refusing a connection string that holds a password (PasswordRefusal). False
  /// with Error() when it cannot; libpq's messages never hold the password.
  bool Connect(const ConnectionOptions& options);
  bool Connected() const { return conn_ != nullptr; }
  const std::string& Error() const { return error_; }

  /// Runs `sql` with `params` as $1, $2 …; without params the text may hold several
  /// statements. A statement that outlasts the limit closes the connection (the server then
  /// rolls its transaction back) and fails.
  SqlResult Execute(const std::string& sql, const std::vector<SqlValue>& params = {});

  /// Execute, handing each row to `row` as it is read instead of keeping it (the result's rows
  /// stay empty): for results too large to hold twice. All statements' rows go to `row`.
  SqlResult ExecuteEach(const std::string& sql, const std::vector<SqlValue>& params,
                        const std::function<void(SqlRowView)>& row);

 private:
  void Close();
  /// Execute's work; `row` takes the rows, `newResult` is told when a statement's rows begin.
  SqlResult Run(const std::string& sql, const std::vector<SqlValue>& params,
                const std::function<void()>& newResult, const std::function<void(SqlRowView)>& row);

  pg_conn* conn_ = nullptr;
  double statementSeconds_ = 30;
  std::string error_;
};

}  // namespace orvane::store
