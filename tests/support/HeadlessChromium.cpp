/*
 * Drives one headless Chromium per call through its DevTools pipe, to load a local file and
 * evaluate an expression in it. CDevToolsPipe spawns the browser with its pipe ends as descriptors
 * 3 and 4, writes NUL-terminated JSON commands numbered by a rising id, and splits incoming bytes
 * back into messages. CPageWatch reads those messages until the answer to a given id or the load
 * event. Along the way it turns console errors, exceptions, error log entries, foreign requests
 * and failed loads into lines of BrowserPage::problems. Open runs the sequence: find the page
 * target, attach a flattened session, enable four domains, navigate, wait for load, evaluate,
 * close, then remove the temporary profile.
 */
#include "support/HeadlessChromium.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

// The environment passed to the spawned browser.
extern char** environ;

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// A loaded machine may take its time; a page of ours loads in a few seconds.
constexpr std::chrono::seconds kPatience{90};

/// One browser process and its pipe; messages are JSON texts ended by a NUL byte.
class CDevToolsPipe {
 public:
  // On a failure this sets `failure` and leaves pid_ at -1, so Started() reports false; the
  // destructor then closes whichever descriptors were set.
  CDevToolsPipe(const fs::path& profile, std::string& failure) {
    int toBrowser[2], fromBrowser[2];
    if (::pipe2(toBrowser, O_CLOEXEC) != 0 || ::pipe2(fromBrowser, O_CLOEXEC) != 0) {
      failure = "pipe failed";
      return;
    }
    // Out of the way of 3 and 4, which the child's ends become.
    const int childIn = ::fcntl(toBrowser[0], F_DUPFD_CLOEXEC, 10);
    const int childOut = ::fcntl(fromBrowser[1], F_DUPFD_CLOEXEC, 10);
    ::close(toBrowser[0]);
    ::close(fromBrowser[1]);
    // The parent keeps the end that writes to the browser and the end that reads from it; the
    // child's ends live on only as the duplicates made above.
    write_ = toBrowser[1];
    read_ = fromBrowser[0];
    const std::string profileOption = "--user-data-dir=" + profile.string();
    // --remote-debugging-pipe makes the browser take commands on descriptor 3 and answer on 4;
    // --user-data-dir keeps its profile inside the temporary folder.
    const std::vector<std::string> argv = {
        CHeadlessChromium::kBinary,         "--headless",        "--no-sandbox",
        "--disable-gpu",                    "--disable-background-networking",
        "--disable-component-update",       "--no-first-run",    "--no-default-browser-check",
        profileOption,                      "--remote-debugging-pipe", "about:blank"};
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    // Standard error goes to chromium.log in the profile folder, which Open removes afterwards.
    posix_spawn_file_actions_addopen(&files, 2, (profile / "chromium.log").c_str(), O_WRONLY | O_CREAT, 0644);
    // The duplicates at 10 or above become 3 and 4 in the child; dup2 clears close-on-exec on its
    // target, so only these two pipe ends survive the exec.
    posix_spawn_file_actions_adddup2(&files, childIn, 3);
    posix_spawn_file_actions_adddup2(&files, childOut, 4);
    // args[0] is an absolute path; posix_spawn does no PATH search.
    if (posix_spawn(&pid_, args[0], &files, nullptr, args.data(), environ) != 0) {
      pid_ = -1;
      failure = "chromium could not be started";
    }
    // The parent's copies of the child's ends are closed next, so a read from read_ sees end of
    // file once the browser exits.
    posix_spawn_file_actions_destroy(&files);
    ::close(childIn);
    ::close(childOut);
  }

  // Closing write_ first lets the browser quit on its own. It gets 20 seconds, polled every 50 ms,
  // before SIGKILL, and it is reaped either way.
  ~CDevToolsPipe() {
    if (write_ >= 0) ::close(write_);  // the browser ends when its pipe closes
    if (pid_ > 0) {
      const auto deadline = Clock::now() + std::chrono::seconds(20);
      int status = 0;
      while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
          ::kill(pid_, SIGKILL);
          ::waitpid(pid_, &status, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    if (read_ >= 0) ::close(read_);
  }

  bool Started() const { return pid_ > 0; }

  // Each call takes the next id, starting at 1, and returns it, or -1 when the pipe would not take
  // the whole text. A write interrupted by a signal is retried, and a short write resumes where it
  // stopped.
  int Send(const std::string& method, const json& params = json::object(), const std::string& session = {}) {
    json message = {{"id", ++lastId_}, {"method", method}, {"params", params}};
    if (!session.empty()) message["sessionId"] = session;
    std::string text = message.dump();
    text.push_back('\0');
    for (std::size_t sent = 0; sent < text.size();) {
      const ssize_t n = ::write(write_, text.data() + sent, text.size() - sent);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return -1;
      sent += static_cast<std::size_t>(n);
    }
    return lastId_;
  }

  /// The next message, or a discarded json when none came before `deadline`.
  json Receive(Clock::time_point deadline) {
    for (;;) {
      // Messages already buffered are returned first. The NUL is dropped, and text that is not
      // valid JSON comes back as a discarded value because parse is called without exceptions.
      if (const auto end = buffer_.find('\0'); end != std::string::npos) {
        json message = json::parse(buffer_.substr(0, end), nullptr, false);
        buffer_.erase(0, end + 1);
        return message;
      }
      // The time left is recomputed on each turn, so a poll that returns early waits only for the
      // remainder.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return json::value_t::discarded;
      pollfd p{read_, POLLIN, 0};
      // A timeout or an interrupted poll loops back, where the deadline check ends the wait.
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[65536];
      const ssize_t n = ::read(read_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      // End of file (the browser closed its side) or a read error ends the wait like a timeout.
      if (n <= 0) return json::value_t::discarded;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

 private:
  pid_t pid_ = -1;
  int write_ = -1, read_ = -1;
  int lastId_ = 0;
  std::string buffer_;
};

/// Follows the browser's messages, noting the page's problems, until the answer to `id`.
class CPageWatch {
 public:
  CPageWatch(CDevToolsPipe& pipe, BrowserPage& page, std::string pageUrl)
      : pipe_(pipe), page_(page), pageUrl_(std::move(pageUrl)) {}

  // Messages that are not the answer go to Note, so page problems that arrive between commands are
  // kept. An id of 0 or less (a failed Send), or no answer before the deadline, yields an empty
  // object and a failure, keeping any earlier failure text.
  json Await(int id, Clock::time_point deadline) {
    while (id > 0) {
      json m = pipe_.Receive(deadline);
      if (m.is_discarded()) break;
      if (m.value("id", 0) == id) {
        // A DevTools error still returns the result, an empty object by default, but records the
        // error as the page's failure.
        if (m.contains("error")) page_.failure = "DevTools: " + m["error"].dump();
        return m.value("result", json::object());
      }
      Note(m);
    }
    if (page_.failure.empty()) page_.failure = "no answer from the browser";
    return json::object();
  }

  /// Messages until the page's load event.
  void AwaitLoad(Clock::time_point deadline) {
    // Returns at once if the load event was already seen while awaiting an earlier answer, such as
    // Page.navigate's.
    while (!page_.loaded) {
      json m = pipe_.Receive(deadline);
      if (m.is_discarded()) {
        page_.failure = "the page did not finish loading";
        return;
      }
      Note(m);
    }
  }

 private:
  void Note(const json& m) {
    const std::string method = m.value("method", "");
    const json& p = m.contains("params") ? m["params"] : json::object();
    if (method == "Page.loadEventFired") page_.loaded = true;
    // Only console calls of type error or assert count; other console types are ignored.
    if (method == "Runtime.consoleAPICalled" && (p.value("type", "") == "error" || p.value("type", "") == "assert"))
      page_.problems.push_back("console: " + p["args"].dump());
    if (method == "Runtime.exceptionThrown") page_.problems.push_back("exception: " + p["exceptionDetails"].dump());
    if (method == "Log.entryAdded" && p["entry"].value("level", "") == "error")
      page_.problems.push_back("log: " + p["entry"].value("text", ""));
    // Any request for a URL other than the page's own file counts as a problem, so a page that
    // fetches anything else is reported.
    if (method == "Network.requestWillBeSent" && p["request"].value("url", "") != pageUrl_)
      page_.problems.push_back("request: " + p["request"].value("url", ""));
    if (method == "Network.loadingFailed") page_.problems.push_back("load failed: " + p.value("errorText", ""));
  }

  CDevToolsPipe& pipe_;
  BrowserPage& page_;
  std::string pageUrl_;
};

}  // namespace

// Chromium counts as present only when the fixed binary path is executable by this process.
bool CHeadlessChromium::Missing() { return ::access(kBinary, X_OK) != 0; }

BrowserPage CHeadlessChromium::Open(const fs::path& file, const std::string& expression) {
  BrowserPage page;
  // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the folder's name.
  std::string pattern = (fs::temp_directory_path() / "orvane-chromium-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    page.failure = "mkdtemp failed";
    return page;
  }
  const fs::path profile = pattern;
  {
    CDevToolsPipe pipe(profile, page.failure);
    if (!pipe.Started()) return page;
    const std::string url = "file://" + fs::absolute(file).string();
    CPageWatch watch(pipe, page, url);
    // One deadline covers every step, so the whole conversation takes at most kPatience.
    const auto deadline = Clock::now() + kPatience;
    const json targets = watch.Await(pipe.Send("Target.getTargets"), deadline);
    std::string target;
    // When several page targets exist, the last one listed is used.
    for (const json& t : targets.value("targetInfos", json::array()))
      if (t.value("type", "") == "page") target = t.value("targetId", "");
    if (target.empty()) {
      if (page.failure.empty()) page.failure = "no page in the browser";
      return page;
    }
    // flatten lets later commands carry this sessionId on the same pipe; after a failed attach the
    // sessionId is empty, and Send then omits it.
    const std::string session =
        watch.Await(pipe.Send("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}), deadline)
            .value("sessionId", "");
    // The domains are enabled before navigating, so the events of the load reach Note.
    for (const char* domain : {"Runtime.enable", "Log.enable", "Network.enable", "Page.enable"})
      watch.Await(pipe.Send(domain, json::object(), session), deadline);
    const json navigated = watch.Await(pipe.Send("Page.navigate", {{"url", url}}, session), deadline);
    if (navigated.contains("errorText")) page.problems.push_back("navigate: " + navigated["errorText"].dump());
    watch.AwaitLoad(deadline);
    // Without the load event the expression is not evaluated, and page.value stays null.
    if (page.loaded) {
      const json evaluated = watch.Await(
          pipe.Send("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}}, session), deadline);
      if (evaluated.contains("exceptionDetails"))
        page.failure = "the expression failed: " + evaluated["exceptionDetails"].dump();
      else
        page.value = evaluated["result"].value("value", json());
    }
    // Its answer is not awaited.
    pipe.Send("Browser.close");  // it may end before it answers
  }
  std::error_code ignored;
  // Errors while removing the folder are ignored.
  fs::remove_all(profile, ignored);
  return page;
}

}  // namespace orvane::test
