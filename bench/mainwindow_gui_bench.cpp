// The main window on a real display: a scan through the window against the same walk with a
// silent host in the same run, the time from an Abort click to the end of the scan, and the
// whole program's memory with a million entries in the list. Settings go to a temporary
// directory, never to the user's.
//
//   xvfb-run -a build/bench/mainwindow_gui_bench TREE [runs]      (TREE from make-tree.py)
//   ... TREE runs --window-only    only the window's scans, to run under a profiler

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "SilentHost.h"
#include "Statistics.h"
#include "app/AppWindows.h"
#include "filterdialog/Unit3.h"
#include "mainwindow/Main.h"
#include "resultlist/FoundFilesModel.h"
#include "resultlist/FoundFilesView.h"
#include "scan/DirectoryWalk.h"
#include "ui_Main.h"

namespace {

long statusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

double ms(qint64 nanoseconds) {
  return double(nanoseconds) / 1e6;
}

// User and system time of this process: what the window itself costs, whatever else runs.
double cpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto toMs = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return toMs(usage.ru_utime) + toMs(usage.ru_stime);
}

std::size_t engineScan(const std::string& tree, double& millis) {
  SilentHost host;
  mosswick::FoundFileList found;
  mosswick::ScanContext context{host, *Form3, found};
  QElapsedTimer clock;
  clock.start();
  mosswick::ScanDirectory(tree, context);
  millis = ms(clock.nsecsElapsed());
  return found.size();
}

std::size_t windowScan(const std::string& tree, double& millis) {
  MWMain->StartDir = tree;
  QElapsedTimer clock;
  clock.start();
  MWMain->SpeedButtonStartClick();
  millis = ms(clock.nsecsElapsed());
  return MWMain->foundFiles().size();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TREE [runs]\n", argv[0]);
    return 2;
  }
  std::string tree = argv[1];
  if (tree.back() != '/') tree += '/';
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const bool windowOnly = argc > 3 && std::string(argv[3]) == "--window-only";

  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
  QApplication app(argc, argv);
  SetUpApplication(app);
  CreateApplicationWindows();
  MWMain->show();
  if (!QTest::qWaitForWindowExposed(MWMain)) std::fprintf(stderr, "window not exposed\n");
  std::printf("platform=%s\nrss_idle_kib=%ld\n", qPrintable(QApplication::platformName()),
              statusKiB("VmRSS:"));

  double millis = 0;
  if (windowOnly) {
    for (int run = 0; run < runs; ++run) {
      const double cpu = cpuMs();
      const std::size_t count = windowScan(tree, millis);
      std::printf("window_scan_ms=%.1f cpu_ms=%.1f matches=%zu\n", millis, cpuMs() - cpu, count);
    }
    DestroyApplicationWindows();
    return 0;
  }

  // Warm the caches, then alternate so both see the same machine.
  const std::size_t expected = engineScan(tree, millis);
  std::vector<double> engine, window, engineCpu, windowCpu;
  // Each goes first in every other round, so neither always follows the other.
  for (int run = 0; run < runs; ++run) {
    for (int turn = 0; turn < 2; ++turn) {
      const double cpu = cpuMs();
      if ((turn == 0) == (run % 2 == 0)) {
        if (engineScan(tree, millis) != expected) std::fprintf(stderr, "engine count differs\n");
        engine.push_back(millis);
        engineCpu.push_back(cpuMs() - cpu);
      } else {
        if (windowScan(tree, millis) != expected) std::fprintf(stderr, "window count differs\n");
        window.push_back(millis);
        windowCpu.push_back(cpuMs() - cpu);
      }
    }
  }
  std::printf("matches=%zu\nlabel3d7=%s\n", expected, qPrintable(MWMain->form().Label3D7->text()));
  std::printf("engine_scan_ms_median=%.1f\nwindow_scan_ms_median=%.1f\nratio=%.3f\n",
              Median(engine), Median(window), Median(window) / Median(engine));
  std::printf("ratio_paired=%.3f\n", MedianOfRatios(window, engine));
  std::printf("engine_scan_ms_min=%.1f\nwindow_scan_ms_min=%.1f\nratio_min=%.3f\n",
              *std::min_element(engine.begin(), engine.end()),
              *std::min_element(window.begin(), window.end()),
              *std::min_element(window.begin(), window.end()) /
                  *std::min_element(engine.begin(), engine.end()));
  std::printf("engine_cpu_ms_median=%.1f\nwindow_cpu_ms_median=%.1f\ncpu_ratio=%.3f\n",
              Median(engineCpu), Median(windowCpu), Median(windowCpu) / Median(engineCpu));
  std::printf("rss_after_scans_kib=%ld\n", statusKiB("VmRSS:"));

  // Abort: from the moment the click is due (it waits for the next pump like any input) to
  // the end of the scan command.
  double worstAbort = 0;
  for (int delay : {100, 250, 400, 550, 700}) {
    QElapsedTimer clock;
    qint64 dueAt = 0, handledAt = 0;
    QTimer click;
    click.setSingleShot(true);
    click.setTimerType(Qt::PreciseTimer);
    QObject::connect(&click, &QTimer::timeout, [&] {
      handledAt = clock.nsecsElapsed();
      MWMain->SpeedButtonAbort->click();
    });
    click.start(delay);
    MWMain->StartDir = tree;
    clock.start();
    dueAt = qint64(delay) * 1000000;
    MWMain->SpeedButtonStartClick();
    const qint64 endAt = clock.nsecsElapsed();
    if (!handledAt) {
      std::printf("abort_%dms=scan ended first (%.1f ms)\n", delay, ms(endAt));
      continue;
    }
    const double latency = ms(endAt - dueAt);
    worstAbort = std::max(worstAbort, latency);
    std::printf(
        "abort_%dms_latency_ms=%.1f (click ran after %.1f ms, walk ended %.1f ms later, "
        "%zu entries)\n",
        delay, latency, ms(handledAt - dueAt), ms(endAt - handledAt), MWMain->foundFiles().size());
  }
  std::printf("abort_worst_ms=%.1f\n", worstAbort);

  // A million entries in the window's own list.
  mosswick::FoundFileList& found = MWMain->foundFiles();
  found.clear();
  const std::size_t rows = 1000000;
  for (std::size_t i = 0; i < rows; ++i) {
    const std::string directory = tree + "d" + std::to_string(i % 97) + "/d" +
                                  std::to_string(i % 13) + "/sub" + std::to_string(i / 4096) + "/";
    mosswick::NewFoundFile entry(directory, "Report_" + std::to_string(i) + ".tmp",
                                 static_cast<std::int64_t>((i * 7919) % 5000000),
                                 1709647538 + static_cast<std::int64_t>(i));
    entry.inode = i + 1;
    found.append(std::move(entry));
  }
  QElapsedTimer clock;
  clock.start();
  MWMain->foundFilesModel()->syncAppended();
  QApplication::processEvents();
  std::printf("million_insert_ms=%.1f\n", ms(clock.nsecsElapsed()));
  std::printf("million_rows=%d\nrss_million_kib=%ld\n", MWMain->foundFilesModel()->rowCount(),
              statusKiB("VmRSS:"));

  FoundFilesView* view = MWMain->ListBoxFoundFiles;
  clock.restart();
  view->selectAll();
  std::printf("million_select_all_ms=%.1f (Label3D8=%s Label3D9=%s)\n", ms(clock.nsecsElapsed()),
              qPrintable(MWMain->form().Label3D8->text()),
              qPrintable(MWMain->form().Label3D9->text()));
  clock.restart();
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
  view->viewport()->repaint();
  std::printf("million_scroll_repaint_ms=%.1f\n", ms(clock.nsecsElapsed()));
  clock.restart();
  const QModelIndex middle = view->indexAt(view->viewport()->rect().center());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(middle).center());
  std::printf("million_click_one_ms=%.1f (Label3D8=%s)\n", ms(clock.nsecsElapsed()),
              qPrintable(MWMain->form().Label3D8->text()));
  std::printf("rss_million_marked_kib=%ld\nrss_peak_kib=%ld\n", statusKiB("VmRSS:"),
              statusKiB("VmHWM:"));

  DestroyApplicationWindows();
  return 0;
}
