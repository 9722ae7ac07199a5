/*
 * Runs external programs for the tests and manages a throwaway PostgreSQL server in a temporary
 * folder under /tmp. RunProgram spawns a command without a shell and collects its merged output
 * and exit status. The cluster calls it through RunAsServerUser for initdb and pg_ctl, and
 * directly for psql in Query. The constructor creates the folder, starts a watchdog shell,
 * initialises the data directory, limits the server to the folder's socket, starts it and creates
 * the database; a failing step records its reason in problem_ and ends construction. The
 * destructor stops the server, removes the folder and releases the watchdog.
 */
#include "support/PostgresCluster.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kServerUser = "postgres";

// Every tool is taken from kBinaries, never looked up on PATH.
std::string Binary(const char* name) { return std::string(CPostgresCluster::kBinaries) + "/" + name; }

bool IsRoot() { return ::geteuid() == 0; }

// Returns the child's pid, or -1 when it could not be spawned; argv[0] must be a full path.
pid_t SpawnWith(const std::vector<std::string>& argv, posix_spawn_file_actions_t* files,
                const posix_spawnattr_t* attributes = nullptr) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], files, attributes, args.data(), environ) != 0) return -1;
  return pid;
}

}  // namespace

// Standard output and error share one pipe, so their lines interleave as the program wrote them.
// If the pipe cannot be made, the result keeps status -1 and empty output.
ProgramResult RunProgram(const std::vector<std::string>& argv) {
  ProgramResult result;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&files, out[1], 1);
  posix_spawn_file_actions_adddup2(&files, out[1], 2);
  const pid_t pid = SpawnWith(argv, &files);
  posix_spawn_file_actions_destroy(&files);
  ::close(out[1]);
  char buffer[4096];
  // The loop ends at end of file, which comes once every write end is closed: the parent's just
  // above, and the child's when it exits or was never spawned.
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  int status = 0;
  // A program killed by a signal, or one that never spawned, leaves status at -1.
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

bool CPostgresCluster::Missing() {
  // All four tools must be executable; any one missing makes the cluster count as absent.
  for (const char* tool : {"initdb", "pg_ctl", "postgres", "psql"})
    if (::access(Binary(tool).c_str(), X_OK) != 0) return true;
  return false;
}

CPostgresCluster::CPostgresCluster() {
  if (Missing()) {
    problem_ = "the server binaries are not installed";
    return;
  }
  // Short: a unix socket's path has room for about 100 bytes.
  std::string pattern = "/tmp/orvane-pg-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    problem_ = "mkdtemp failed";
    return;
  }
  folder_ = pattern;
  // As root, the folder is handed to the postgres user, because initdb and pg_ctl then run as that
  // user and must write in it.
  if (IsRoot()) {
    const passwd* user = ::getpwnam(kServerUser);
    if (!user || ::chown(folder_.c_str(), user->pw_uid, user->pw_gid) != 0) {
      problem_ = "no user postgres to run the server as";
      return;
    }
  }
  // The watchdog starts before initdb, so from here on a crash still gets cleaned up; its shell
  // skips the stop when no data folder exists.
  StartWatchdog();
  const std::string data = (folder_ / "data").string();
  // -U orvane makes orvane the superuser, and -A trust admits local connections without a password
  // until pg_hba.conf is replaced below.
  if (!RunAsServerUser({Binary("initdb"), "-D", data, "-U", "orvane", "-A", "trust", "-E", "UTF8",
                        "--locale=C", "--no-sync", "--no-instructions"}))
    return;
  {
    // Appended settings override earlier ones: the server listens on no TCP address, and its
    // socket lives in the folder, which Conninfo passes as host.
    std::ofstream conf(folder_ / "data" / "postgresql.conf", std::ios::app);
    conf << "listen_addresses = ''\n"
         << "unix_socket_directories = '" << folder_.string() << "'\n";
    // Rewritten in place, so the file keeps its owner.
    std::ofstream hba(folder_ / "data" / "pg_hba.conf", std::ios::trunc);
    // Both rules are local, so only the socket is accepted; only orvane gets in without a
    // password.
    hba << "local all orvane trust\n"
        << "local all all scram-sha-256\n";
  }
  // SELECT 1 on the built-in postgres database checks that the server answers before orvane is
  // created; a failing query here fails the current test through Query.
  if (Start() && Query("SELECT 1", "postgres").size() == 1) Query("CREATE DATABASE orvane", "postgres");
}

CPostgresCluster::~CPostgresCluster() {
  // Stop is tried only when the server is recorded as running.
  if (running_) Stop();
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
  if (watchdogPipe_ >= 0) ::close(watchdogPipe_);  // the watchdog finds nothing left to do
  // Reaps the watchdog; the folder is already gone by then, so its shell exits without stopping
  // anything.
  if (watchdogPid_ > 0) ::waitpid(watchdogPid_, nullptr, 0);
}

bool CPostgresCluster::RunAsServerUser(const std::vector<std::string>& command) {
  std::vector<std::string> argv;
  // Only as root is runuser used, to switch to kServerUser; otherwise the command runs as the
  // current user.
  if (IsRoot()) argv = {"/usr/sbin/runuser", "-u", kServerUser, "--"};
  argv.insert(argv.end(), command.begin(), command.end());
  const ProgramResult r = RunProgram(argv);
  // The failure names the program itself, skipping the four runuser words when they were added.
  if (r.status != 0) problem_ = argv[IsRoot() ? 4 : 0] + " failed: " + r.output;
  return r.status == 0;
}

void CPostgresCluster::StartWatchdog() {
  // The watchdog reads its standard input until the test process's end of the pipe closes —
  // however that process ends — then stops the server and removes the folder.
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return;
  const std::string folder = folder_.string();
  const std::string stop = (IsRoot() ? std::string("/usr/sbin/runuser -u postgres -- ") : std::string()) +
                           Binary("pg_ctl") + " -D " + folder + "/data -m immediate -s stop";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, pipeEnds[0], 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);  // a Ctrl-C of the test leaves it be
  // cat blocks until the write end kept in watchdogPipe_ closes; other children do not inherit it
  // because of O_CLOEXEC, so that happens however this process ends.
  watchdogPid_ = SpawnWith({"/bin/sh", "-c", "cat >/dev/null; [ -d " + folder + "/data ] || exit 0; " + stop +
                                                 "; rm -rf " + folder},
                           &files, &attributes);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  ::close(pipeEnds[0]);
  watchdogPipe_ = pipeEnds[1];
}

bool CPostgresCluster::Start() {
  // -w waits up to 60 seconds (-t) for the server to accept connections, so running_ becomes true
  // only once it does.
  running_ = RunAsServerUser({Binary("pg_ctl"), "-D", (folder_ / "data").string(), "-l",
                              (folder_ / "server.log").string(), "-w", "-t", "60", "-s", "start"});
  return running_;
}

bool CPostgresCluster::Stop() {
  // -m fast shuts the server down cleanly after disconnecting clients; running_ stays true if the
  // stop fails.
  const bool stopped = RunAsServerUser({Binary("pg_ctl"), "-D", (folder_ / "data").string(), "-m", "fast", "-w",
                                        "-s", "stop"});
  if (stopped) running_ = false;
  return stopped;
}

std::string CPostgresCluster::Conninfo(const std::string& database, const std::string& user) const {
  // libpq takes a host that starts with a slash as a socket folder; the port only names the socket
  // file inside it.
  return "host=" + folder_.string() + " port=5432 user=" + user + " dbname=" + database;
}

std::vector<std::string> CPostgresCluster::Query(const std::string& sql, const std::string& database) const {
  // -A -t -F | prints unaligned rows without headers, fields joined by |. -X ignores any psqlrc,
  // and ON_ERROR_STOP makes a failing statement end with a non-zero status.
  const ProgramResult r = RunProgram({Binary("psql"), "-X", "-q", "-A", "-t", "-F", "|", "-P", "null=NULL", "-v",
                                      "ON_ERROR_STOP=1", "-d", Conninfo(database), "-c", sql});
  if (r.status != 0) {
    ADD_FAILURE() << "psql: " << sql << "\n" << r.output;
    return {};
  }
  std::vector<std::string> rows;
  std::istringstream lines(r.output);
  // Each output line is one row, so a value that contains a newline splits into several rows.
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

}  // namespace orvane::test
