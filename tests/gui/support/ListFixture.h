#pragma once
// A result list under its column header, stacked as the main window stacks them, in a panel of
// its own on the screen.

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "resultlist/ColumnHeader.h"
#include "resultlist/FoundFilesModel.h"
#include "resultlist/FoundFilesView.h"
#include "scan/FoundFiles.h"
#include "text/Formats.h"

struct ListFixture {
  // active: waits until the panel is the active window (focus and its events), not only shown.
  explicit ListFixture(int width = 500, bool active = false) {
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header = new ColumnHeader(&panel);
    view = new FoundFilesView(list, formats, header, &panel);
    layout->addWidget(header);
    layout->addWidget(view);
    panel.resize(width, 200);
    panel.show();
    if (active) {
      panel.activateWindow();
      if (!QTest::qWaitForWindowActive(&panel)) qWarning("panel not active");
    } else if (!QTest::qWaitForWindowExposed(&panel)) {
      qWarning("panel not exposed");
    }
  }
  FoundFilesModel& model() { return *view->foundModel(); }
  QPoint centreOf(int row) { return view->visualRect(model().index(row)).center(); }
  void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, centreOf(row));
  }

  mosswick::DisplayFormats formats = mosswick::GermanFormats();
  mosswick::FoundFileList list;
  QWidget panel;
  ColumnHeader* header;
  FoundFilesView* view;
};
