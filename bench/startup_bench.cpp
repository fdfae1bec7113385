// Start-up: the time from starting a process to its main window's first paint on the screen,
// for the program and for a bare Qt window of the same size (QApplication and QMainWindow
// alone, built here with the same flags), started alternately as fresh processes.
//
//   xvfb-run -a build/bench/startup_bench [runs]
//   STARTUP_ALL_AT_ONCE=1 xvfb-run -a ...   the program making all its windows before showing one
//
// The parent starts startup_bare_window and startup_program_window (built beside it from this
// file); each child prints the monotonic clock at the moments named below and ends. The
// program's child makes its windows the way main() does, with settings in a temporary
// directory, and writes them on the way out like the program, so every run after the first
// starts with a settings file as a user's does.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

#if defined(STARTUP_BARE_WINDOW) || defined(STARTUP_PROGRAM_WINDOW)

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#ifdef STARTUP_PROGRAM_WINDOW
#include "app/AppWindows.h"
#include "app/FontConfigurationPreload.h"
#include "mainwindow/Main.h"
#endif

namespace {

std::vector<std::pair<const char*, long long>> gStamps;

void Stamp(const char* what) {
  gStamps.emplace_back(what, NowNs());
}

// The first paint of the window: once it is done and flushed, the loop comes round again.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      seen_ = true;
      QTimer::singleShot(0, [] {
        Stamp("painted");
        for (const auto& [what, ns] : gStamps) std::printf("%s %lld\n", what, ns);
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  Stamp("main");
#ifdef STARTUP_PROGRAM_WINDOW
  const FontConfigurationPreload fonts;
#endif
  QApplication app(argc, argv);
  Stamp("application");
  FirstPaint firstPaint;
#ifdef STARTUP_BARE_WINDOW
  QMainWindow window;
  // As the program's main window: its place, size and limits.
  window.setMinimumSize(220, 90);
  window.setMaximumSize(800, 600);
  window.move(257, 192);
  window.resize(589, 416);
  window.installEventFilter(&firstPaint);
  Stamp("windows");
  window.show();
  Stamp("shown");
  return QApplication::exec();
#else
  SetUpApplication(app);
  Stamp("set_up");
  // As main() does it; the main window's paint is the first the application sees.
  app.installEventFilter(&firstPaint);
  // For comparison: every window made before the main window is shown, as the start once did.
  if (qEnvironmentVariableIsSet("STARTUP_ALL_AT_ONCE")) {
    CreateApplicationWindows();
    MWMain->show();
  } else {
    ShowApplicationWindows();
  }
  Stamp("shown");
  const int result = QApplication::exec();
  DestroyApplicationWindows();
  return result;
#endif
}

#else  // the parent

#include "Statistics.h"

namespace {

// Runs the child and gives its stamps as milliseconds since it was started.
std::map<std::string, double> RunChild(const std::string& program) {
  int out[2];
  if (pipe(out) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* const args[] = {const_cast<char*>(program.c_str()), nullptr};
  const long long start = NowNs();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, args, environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", program.c_str());
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::map<std::string, double> stamps;
  char what[64];
  long long ns = 0;
  for (const char* at = text.c_str(); std::sscanf(at, "%63s %lld", what, &ns) == 2;) {
    stamps[what] = double(ns - start) / 1e6;
    at = std::strchr(at, '\n');
    if (!at) break;
    ++at;
  }
  if (!stamps.count("painted")) {
    std::fprintf(stderr, "%s did not paint (status %d)\n", program.c_str(), status);
    std::exit(1);
  }
  return stamps;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  std::string folder = argv[0];
  folder.erase(folder.find_last_of('/') + 1);
  const std::string bare = folder + "startup_bare_window";
  const std::string program = folder + "startup_program_window";

  char settings[] = "/tmp/mosswick-startup-XXXXXX";
  if (!mkdtemp(settings)) return 1;
  setenv("XDG_CONFIG_HOME", settings, 1);

  // Warm: the first run of each loads the libraries and fonts into the cache and writes the
  // program's settings file.
  RunChild(bare);
  RunChild(program);
  std::map<std::string, std::vector<double>> bareStamps, programStamps;
  // Side by side, each first in every other round: the one started second starts right after
  // a process ended.
  for (int run = 0; run < runs; ++run) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool bareTurn = (turn == 0) == (run % 2 == 0);
      for (const auto& [what, ms] : RunChild(bareTurn ? bare : program))
        (bareTurn ? bareStamps : programStamps)[what].push_back(ms);
    }
  }
  std::system((std::string("rm -rf ") + settings).c_str());

  // Each stamp's median, in the order a start passes them.
  const char* const order[] = {"main", "application", "set_up", "windows", "shown", "painted"};
  for (const char* what : order) {
    if (bareStamps.count(what)) std::printf("bare_%s_ms=%.1f\n", what, Median(bareStamps[what]));
    if (programStamps.count(what))
      std::printf("program_%s_ms=%.1f\n", what, Median(programStamps[what]));
  }
  const double bareMs = Median(bareStamps["painted"]);
  const double programMs = Median(programStamps["painted"]);
  std::printf("runs=%d\nbare_window_ms=%.1f\nprogram_window_ms=%.1f\nstartup_ratio=%.3f\n", runs,
              bareMs, programMs, programMs / bareMs);
  std::printf("startup_ratio_paired=%.3f\n",
              MedianOfRatios(programStamps["painted"], bareStamps["painted"]));
  return 0;
}

#endif
