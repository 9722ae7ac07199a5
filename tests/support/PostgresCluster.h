#pragma once
// A throwaway PostgreSQL 15 server for one test process: initdb in a temporary folder — as
// the postgres user when the test runs as root, since initdb and pg_ctl refuse root —
// listening on a unix socket in that folder only, with a database "orvane". The superuser
// "orvane" connects without a password; every other role needs its password (scram).
// Stopped and removed when the object goes, and by a watchdog process when the test process
// dies without running its destructors.

#include <filesystem>
#include <string>
#include <vector>

namespace orvane::test {

class CPostgresCluster {
 public:
  static constexpr const char* kBinaries = "/usr/lib/postgresql/15/bin";

  CPostgresCluster();
  ~CPostgresCluster();
  CPostgresCluster(const CPostgresCluster&) = delete;
  CPostgresCluster& operator=(const CPostgresCluster&) = delete;

  /// True when the server binaries are not installed: the test skips.
  static bool Missing();
  bool Running() const { return running_; }
  /// Why it does not run (initdb's or pg_ctl's own words).
  const std::string& Problem() const { return problem_; }

  bool Stop();
  bool Start();

  /// "host=<folder> port=5432 user=orvane dbname=<database>".
  std::string Conninfo(const std::string& database = "orvane", const std::string& user = "orvane") const;
  const std::filesystem::path& Folder() const { return folder_; }

  /// The rows of `sql` run by psql as the superuser, each row's columns joined by '|', NULL
  /// as "NULL". A failing statement fails the current test and returns no rows.
  std::vector<std::string> Query(const std::string& sql, const std::string& database = "orvane") const;

 private:
  bool RunAsServerUser(const std::vector<std::string>& command);
  void StartWatchdog();

  std::filesystem::path folder_;
  bool running_ = false;
  std::string problem_;
  int watchdogPipe_ = -1;
  int watchdogPid_ = -1;
};

struct ProgramResult {
  int status = -1;  // the exit status, -1 when it did not exit normally
  std::string output;  // standard output and error together
};

/// Runs `argv` (no shell), waits for it and collects what it printed.
ProgramResult RunProgram(const std::vector<std::string>& argv);

}  // namespace orvane::test

/// Skips the test when the server binaries are absent, fails it when the server did not start.
#define ORVANE_REQUIRE_POSTGRES(cluster)                                                           \
  do {                                                                                             \
    if (::orvane::test::CPostgresCluster::Missing())                                               \
      GTEST_SKIP() << "PostgreSQL 15 is not installed (" << ::orvane::test::CPostgresCluster::kBinaries \
                   << "); scripts/setup.sh test installs it";                                      \
    ASSERT_TRUE((cluster).Running()) << (cluster).Problem();                                       \
  } while (false)
