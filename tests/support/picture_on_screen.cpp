/*
 * Runs test helper programs against a chosen display. Spawn starts a program by path, with an
 * environment whose DISPLAY is replaced and one output descriptor tied to a pipe. PictureOnScreen
 * holds the display lock for its whole life, starts showpicture and waits until it prints "ready";
 * its destructor stops the program. RunWithDisplay collects a program's standard error until the
 * pipe closes, then waits for the exit.
 */
#include "support/picture_on_screen.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "support/test_support.h"

// Copied when building the child's environment, never changed.
extern char** environ;

namespace testing_support {

namespace {

// The process's environment with DISPLAY replaced.
std::vector<std::string> EnvironmentWithDisplay(const std::string& display) {
  // Every existing DISPLAY entry is dropped so the child sees exactly one.
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::strncmp(*entry, "DISPLAY=", 8) != 0) entries.emplace_back(*entry);
  entries.push_back("DISPLAY=" + display);
  return entries;
}

// The pointers lead into the strings, so that vector must not change while they are in use. The
// trailing null ends argv and envp.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the program with its standard output (or error) into a pipe.
pid_t Spawn(const std::string& display, std::vector<std::string> command, int outputFd,
            int pipeWrite) {
  std::vector<std::string> environment = EnvironmentWithDisplay(display);
  std::vector<char*> argv = Pointers(command);
  std::vector<char*> envp = Pointers(environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, the pipe's write end replaces outputFd.
  posix_spawn_file_actions_adddup2(&actions, pipeWrite, outputFd);
  pid_t pid = -1;
  // argv[0] is used as a path with no PATH search, and any failure gives -1.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

// lock_ is built before the body runs, so the display is taken before showpicture starts and
// released only after the destructor body has reaped it.
PictureOnScreen::PictureOnScreen(const std::string& display,
                                 const std::vector<std::string>& arguments)
    : lock_(display) {
  int fds[2];
  // Without a pipe, the object has no child and stays not ready.
  if (::pipe(fds) != 0) return;
  std::vector<std::string> command = {ToolsDir() + "/showpicture"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  pid_ = Spawn(display, command, STDOUT_FILENO, fds[1]);
  ::close(fds[1]);
  // The parent closed its write end, so read reports end of file once the child exits instead of
  // blocking.
  std::string output;
  pollfd poller{fds[0], POLLIN, 0};
  // Each poll waits up to 30 seconds for more output. A timeout, a read error or end of file also
  // ends the loop, and ready_ stays false unless "ready\n" arrived.
  while (pid_ > 0 && output.find("ready\n") == std::string::npos &&
         ::poll(&poller, 1, 30000) > 0) {
    char buffer[64];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  ready_ = output.find("ready\n") != std::string::npos;
}

PictureOnScreen::~PictureOnScreen() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // waitpid after SIGTERM reaps the child so none is left behind.
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

int RunWithDisplay(const std::string& display, const std::vector<std::string>& command,
                   std::string* errors) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  // If the spawn fails, pid is -1; closing the write end still lets the read below end at once.
  const pid_t pid = Spawn(display, command, STDERR_FILENO, fds[1]);
  ::close(fds[1]);
  std::string text;
  char buffer[256];
  // Reads until every writer has closed the pipe, so a program that keeps standard error open
  // blocks here.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  if (errors) *errors = text;
  int status = 0;
  // -1 also covers a failed spawn and a child ended by a signal.
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace testing_support
