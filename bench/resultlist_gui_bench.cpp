// The result list with many entries: memory per row, the batch insert, first layout and paint,
// select all, scrolling, clearing the marks with a click, and removals from the end of a marked
// list as a deletion run makes them. Reference for memory: the engine's records alone, filled
// after the window is up.
//
//   resultlist_gui_bench [rows [removals]]   (1000000, 2000; offscreen or under xvfb-run)

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "resultlist/ColumnHeader.h"
#include "resultlist/FoundFilesModel.h"
#include "resultlist/FoundFilesView.h"

namespace {

long rssKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

double msSince(const QElapsedTimer& timer) {
  return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const std::size_t rows = argc > 1 ? std::stoul(argv[1]) : 1000000;

  // The window is up before the scan fills the list, as in the program.
  mosswick::FoundFileList list;
  const mosswick::DisplayFormats formats = mosswick::GermanFormats();
  QWidget panel;
  auto* layout = new QVBoxLayout(&panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* header = new ColumnHeader(&panel);
  auto* view = new FoundFilesView(list, formats, header, &panel);
  layout->addWidget(header);
  layout->addWidget(view);
  panel.resize(589, 416);
  panel.show();
  if (!QTest::qWaitForWindowExposed(&panel)) std::fprintf(stderr, "window not exposed\n");

  const long rssStart = rssKiB();
  for (std::size_t i = 0; i < rows; ++i) {
    const std::string directory =
        "/home/benutzer/projekte/ordner" + std::to_string(i / 1000) + "/unter/";
    const std::string name = "datei" + std::to_string(i) + ".tmp";
    list.append(mosswick::NewFoundFile(directory, name,
                                       static_cast<std::int64_t>((i * 7919) % 5000000),
                                       1709647538 + static_cast<std::int64_t>(i)));
  }
  const long rssRecords = rssKiB();

  QElapsedTimer timer;
  timer.start();
  view->foundModel()->syncAppended();
  const double insertMs = msSince(timer);
  timer.restart();
  QApplication::processEvents();
  view->viewport()->repaint();
  const double firstPaintMs = msSince(timer);
  const long rssView = rssKiB();

  // Best of three: the machine is shared.
  double selectAllMs = 1e9, firstSelectAllMs = 0;
  for (int round = 0; round < 3; ++round) {
    view->clearSelection();
    QApplication::processEvents();
    timer.restart();
    view->selectAll();
    selectAllMs = std::min(selectAllMs, msSince(timer));
    if (round == 0) firstSelectAllMs = msSince(timer);
  }
  const bool allMarked = list.markedCount() == rows;
  timer.restart();
  view->viewport()->repaint();
  const double markedPaintMs = msSince(timer);

  std::mt19937 random(7);
  QScrollBar* bar = view->verticalScrollBar();
  const int scrolls = 200;
  timer.restart();
  for (int i = 0; i < scrolls; ++i) {
    bar->setValue(static_cast<int>(random() % static_cast<unsigned>(bar->maximum() + 1)));
    view->viewport()->repaint();
  }
  const double scrollMs = msSince(timer) / scrolls;

  view->scrollToTop();
  timer.restart();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->foundModel()->index(0)).center());
  const double clickMs = msSince(timer);
  const bool oneMarked = list.markedCount() == 1;

  // A deletion run: every entry marked, removed from the last, the pump run after each one.
  view->selectAll();
  view->scrollToBottom();
  const int removals = argc > 2 ? std::stoi(argv[2]) : 2000;
  timer.restart();
  for (int i = 0; i < removals; ++i) {
    list.remove(list.size() - 1);
    QApplication::processEvents();
  }
  const double removeMs = msSince(timer) / removals;
  const bool marksInStep = list.markedCount() == list.size();

  std::printf("rows                         %zu\n", rows);
  std::printf("records alone (reference)    %.1f MiB, %.0f bytes/row\n",
              double(rssRecords - rssStart) / 1024, double(rssRecords - rssStart) * 1024 / rows);
  std::printf("records + rows in the view   %.1f MiB, %.0f bytes/row (view: %.1f bytes/row)\n",
              double(rssView - rssStart) / 1024, double(rssView - rssStart) * 1024 / rows,
              double(rssView - rssRecords) * 1024 / rows);
  std::printf("process RSS                  %.1f MiB\n", double(rssView) / 1024);
  std::printf("insert in one batch          %.1f ms\n", insertMs);
  std::printf("first layout and paint       %.1f ms\n", firstPaintMs);
  std::printf("select all, first time        %.1f ms\n", firstSelectAllMs);
  std::printf("select all                   %.1f ms (%s)\n", selectAllMs,
              allMarked ? "all marked" : "MARKS WRONG");
  std::printf("paint, all marked            %.1f ms\n", markedPaintMs);
  std::printf("scroll + repaint             %.2f ms each\n", scrollMs);
  std::printf("click clearing all marks     %.1f ms (%s)\n", clickMs,
              oneMarked ? "one marked" : "MARKS WRONG");
  std::printf("remove last + pump           %.3f ms each (%s)\n", removeMs,
              marksInStep ? "marks in step" : "MARKS WRONG");
  return allMarked && oneMarked && marksInStep ? 0 : 1;
}
