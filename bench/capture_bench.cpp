// The whole capture of a 1920×1080 screen, gifgrab as a process, beside
// ImageMagick's "import -window root out.gif" on the same private virtual
// display, interleaved, for a desktop-like and a photo-like picture shown
// full-screen. Prints the median wall times and gifgrab's peak memory.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "best_times.h"

extern char** environ;

namespace {

constexpr int kRuns = 15;

struct Child {
  pid_t pid = -1;
  int output = -1;  // read end of its standard output, or -1
};

// Starts a program with DISPLAY set; its standard output goes to a pipe when
// asked, else (with its errors) nowhere.
Child Start(std::vector<std::string> command, const std::string& display, bool pipeOutput,
            int extraFd = -1) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) environment.emplace_back(*e);
  if (!display.empty()) environment.push_back("DISPLAY=" + display);
  std::vector<char*> argv, envp;
  for (auto& s : command) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : environment) envp.push_back(s.data());
  envp.push_back(nullptr);
  int fds[2] = {-1, -1};
  if (pipeOutput && ::pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (pipeOutput)
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
  Child child;
  if (posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
    child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (pipeOutput) {
    ::close(fds[1]);
    child.output = fds[0];
  }
  return child;
}

// Reads the child's output until the text appears (or 30 s pass).
std::string ReadUntil(const Child& child, const std::string& text) {
  std::string output;
  pollfd poller{child.output, POLLIN, 0};
  while (output.find(text) == std::string::npos && ::poll(&poller, 1, 30000) > 0) {
    char buffer[64];
    const ssize_t n = ::read(child.output, buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  return output;
}

void Stop(Child& child) {
  if (child.pid > 0) {
    ::kill(child.pid, SIGTERM);
    ::waitpid(child.pid, nullptr, 0);
  }
  if (child.output >= 0) ::close(child.output);
  child = {};
}

struct Run {
  double seconds = 0;
  double peakMegabytes = 0;
};

// Runs a command to its end: wall time and peak resident memory.
Run Measure(const std::vector<std::string>& command, const std::string& display) {
  const auto start = std::chrono::steady_clock::now();
  Child child = Start(command, display, false);
  int status = 0;
  rusage usage{};
  ::wait4(child.pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "capture_bench: %s failed\n", command[0].c_str());
    std::exit(1);
  }
  return Run{std::chrono::duration<double>(end - start).count(), usage.ru_maxrss / 1024.0};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  char folder[] = "/tmp/gifgrab-capture-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) return 1;
  const std::string dir = folder;

  int fds[2];
  if (::pipe(fds) != 0) return 1;
  Child xvfb = Start({"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"},
                     "", false, fds[1]);
  ::close(fds[1]);
  xvfb.output = fds[0];
  const std::string number = ReadUntil(xvfb, "\n");
  if (number.empty()) {
    std::fprintf(stderr, "capture_bench: Xvfb did not start\n");
    return 1;
  }
  std::string display = number.substr(0, number.find('\n'));
  display.insert(display.begin(), ':');

  double peak = 0;
  for (const std::string picture : {"desktop", "photo"}) {
    Child shown = Start({SHOWPICTURE_PROGRAM, "--sample", picture}, display, true);
    if (ReadUntil(shown, "ready\n").find("ready") == std::string::npos) return 1;
    const std::vector<std::string> gifgrab = {GIFGRAB_PROGRAM, dir + "/gifgrab.gif"};
    const std::vector<std::string> import = {"import", "-window", "root", dir + "/import.gif"};
    Measure(gifgrab, display);  // warm the caches of both
    Measure(import, display);
    std::vector<double> ours, theirs;
    for (int i = 0; i < kRuns; ++i) {
      // Alternate which one goes first, so neither always follows the other.
      const bool oursFirst = i % 2 == 0;
      if (!oursFirst) theirs.push_back(Measure(import, display).seconds);
      const Run run = Measure(gifgrab, display);
      ours.push_back(run.seconds);
      peak = std::max(peak, run.peakMegabytes);
      if (oursFirst) theirs.push_back(Measure(import, display).seconds);
    }
    Stop(shown);
    char line[200];
    std::snprintf(line, sizeof line, "capture %s: gifgrab %.3f s, import %.3f s, ratio %.2f",
                  picture.c_str(), Median(ours), Median(theirs), Median(ours) / Median(theirs));
    bench::PrintSummary(line);
  }
  char line[100];
  std::snprintf(line, sizeof line, "capture peak-rss: gifgrab %.1f MB", peak);
  bench::PrintSummary(line);
  Stop(xvfb);
  std::filesystem::remove_all(dir);
  return 0;
}
