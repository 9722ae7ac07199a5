/*
 * Wraps one libpq connection. Connect opens it after the password check, and Execute and
 * ExecuteEach both go through Run. Run sends one query asynchronously, waits on the socket with
 * poll until the statement's deadline, and reads every result libpq returns. Execute keeps copies
 * of the rows, while ExecuteEach hands each row to a callback. A failure of the connection itself
 * (send error, timeout, lost socket) closes it, so Connected() turns false until the next Connect.
 */
#include "core/store/Database.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cmath>

#include "core/store/ConnectionSetting.h"

namespace orvane::store {
namespace {

using Clock = std::chrono::steady_clock;

/// libpq's message as one line: "connection to server … failed: No such file or directory
/// Is the server running locally …".
std::string OneLine(const char* message) {
  std::string line;
  bool blank = false;
  // Each run of whitespace becomes one space, and leading or trailing whitespace is dropped. For
  // "a\n  b\n" the result is "a b": blank is set only once the line holds something, and the space
  // is written only before the next visible character.
  for (const char* p = message ? message : ""; *p; ++p) {
    const bool space = *p == '\n' || *p == '\r' || *p == '\t' || *p == ' ';
    if (space) {
      blank = !line.empty();
      continue;
    }
    if (blank) line += ' ';
    blank = false;
    line += *p;
  }
  return line;
}

}  // namespace

CDatabase::~CDatabase() { Close(); }

void CDatabase::Close() {
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
}

bool CDatabase::Connect(const ConnectionOptions& options) {
  // A second Connect drops any earlier connection first, and a refused one leaves none open.
  Close();
  if (error_ = PasswordRefusal(options.conninfo, options.source); !error_.empty()) return false;
  statementSeconds_ = options.statementSeconds;
  const std::string timeout = std::to_string(options.connectTimeoutSeconds);
  // Later keywords override earlier ones: the string may set its own connect_timeout, but
  // the text always travels as UTF-8, as the records hold it.
  const char* keywords[] = {"connect_timeout", "fallback_application_name", "dbname",
                            "client_encoding", nullptr};
  // With expand_dbname set to 1, libpq reads the conninfo placed in the dbname slot as a whole
  // connection string rather than as a database name.
  const char* values[] = {timeout.c_str(), "orvane-cli", options.conninfo.c_str(), "UTF8", nullptr};
  conn_ = PQconnectdbParams(keywords, values, 1);
  // A null result only means libpq could not allocate; otherwise PQstatus tells whether the
  // connection succeeded.
  if (!conn_) {
    error_ = "out of memory";
    return false;
  }
  if (PQstatus(conn_) != CONNECTION_OK) {
    error_ = OneLine(PQerrorMessage(conn_));
    Close();
    return false;
  }
  // The server's notices ("already exists, skipping") are not for the station's operator.
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  return true;
}

SqlResult CDatabase::Execute(const std::string& sql, const std::vector<SqlValue>& params) {
  std::vector<std::vector<SqlValue>> rows;
  SqlResult result = Run(
      sql, params, [&] { rows.clear(); },
      [&](SqlRowView row) {
        auto& kept = rows.emplace_back();
        // The views point into a PGresult that is cleared right after, so each column is copied
        // into an owned string here.
        for (const auto& value : row) kept.push_back(value ? SqlValue(std::string(*value)) : SqlValue());
      });
  result.rows = std::move(rows);
  return result;
}

SqlResult CDatabase::ExecuteEach(const std::string& sql, const std::vector<SqlValue>& params,
                                 const std::function<void(SqlRowView)>& row) {
  return Run(sql, params, [] {}, row);
}

SqlResult CDatabase::Run(const std::string& sql, const std::vector<SqlValue>& params,
                         const std::function<void()>& newResult, const std::function<void(SqlRowView)>& row) {
  SqlResult result;
  if (!conn_) {
    result.error = "not connected";
    return result;
  }
  std::vector<const char*> values;
  // A nullopt parameter goes as a null pointer, which libpq sends as SQL NULL. The pointers stay
  // valid because params outlives the call.
  for (const SqlValue& p : params) values.push_back(p ? p->c_str() : nullptr);
  // Only PQsendQuery accepts several statements in one text. With parameters, libpq takes a single
  // statement, leaves the types to the server, and sends values and results as text.
  const int sent = params.empty() ? PQsendQuery(conn_, sql.c_str())
                                  : PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()),
                                                      nullptr, values.data(), nullptr, nullptr, 0);
  // Every failure that leaves the connection unusable goes through here, so the connection is
  // closed and the result says why.
  auto lost = [&](std::string why) {
    result.ok = false;
    result.error = std::move(why);
    Close();
    return result;
  };
  if (!sent) return lost(OneLine(PQerrorMessage(conn_)));

  // When statementSeconds_ is 0, this deadline is never consulted and poll waits without a limit
  // (-1).
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(statementSeconds_));
  result.ok = true;
  for (;;) {
    while (PQisBusy(conn_)) {
      int waitMs = -1;
      if (statementSeconds_ > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
          return lost("the database did not answer within " +
                      std::to_string(static_cast<int>(std::ceil(statementSeconds_))) + " s");
        // duration_cast truncates, so 1.9 ms left reads as 1. The extra millisecond keeps poll
        // from waking just short of the deadline and looping again.
        waitMs = static_cast<int>(left.count()) + 1;
      }
      pollfd p{PQsocket(conn_), POLLIN, 0};
      // An interrupted poll is not an error: the loop consumes whatever arrived and checks the
      // deadline again.
      if (::poll(&p, 1, waitMs) < 0 && errno != EINTR) return lost("poll failed");
      if (!PQconsumeInput(conn_)) return lost(OneLine(PQerrorMessage(conn_)));
    }
    PGresult* answer = PQgetResult(conn_);
    // libpq needs every result read until it returns null before the connection takes another
    // query, so the loop goes on past failed statements.
    if (!answer) break;
    const ExecStatusType status = PQresultStatus(answer);
    if (status == PGRES_TUPLES_OK) {
      newResult();
      // One vector is reused for every row of this result.
      std::vector<std::optional<std::string_view>> columns(static_cast<std::size_t>(PQnfields(answer)));
      for (int r = 0; r < PQntuples(answer); ++r) {
        for (int c = 0; c < PQnfields(answer); ++c)
          columns[static_cast<std::size_t>(c)] =
              PQgetisnull(answer, r, c)
                  ? std::nullopt
                  : std::optional<std::string_view>(std::in_place, PQgetvalue(answer, r, c),
                                                    static_cast<std::size_t>(PQgetlength(answer, r, c)));
        row(columns);
      }
    } else if (status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY && result.ok) {
      result.ok = false;
      const char* state = PQresultErrorField(answer, PG_DIAG_SQLSTATE);
      result.sqlState = state ? state : "";
      result.error = OneLine(PQresultErrorMessage(answer));
      if (!result.sqlState.empty()) result.error += " (SQLSTATE " + result.sqlState + ")";
    }
    PQclear(answer);
  }
  // A connection lost while reading still ends the loop with a null result; this check catches
  // that case and closes the connection.
  if (PQstatus(conn_) == CONNECTION_BAD) {
    if (result.error.empty()) result.error = OneLine(PQerrorMessage(conn_));
    result.ok = false;
    Close();
  }
  return result;
}

}  // namespace orvane::store
