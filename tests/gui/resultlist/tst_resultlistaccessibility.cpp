// The result list as a screen reader reads it: a table of one row per found file with four
// cells under named column headers, marks as selected cells, the caret row's focus, and the
// events a screen reader follows while a scan fills the list, entries go and marks change.
// Runs with Qt's accessibility switched on over a real accessibility bus (on-display.sh a11y);
// the events are caught before they reach the bus.

#include <QAccessible>
#include <QTest>
#include <QVBoxLayout>
#include <ctime>

#include "ListFixture.h"
#include "app/AccessibleInterfaces.h"
#include "resultlist/ColumnHeader.h"
#include "resultlist/FoundFilesModel.h"
#include "resultlist/FoundFilesView.h"
#include "resultlist/accessibility/FoundFilesTableAccessible.h"

using mosswick::FoundFileList;
using mosswick::NewFoundFile;

namespace {

void appendNamed(FoundFileList& list, int from, int to) {
  for (int i = from; i < to; ++i)
    list.append(NewFoundFile("/d/", std::string("f").append(std::to_string(i)), 100));
}

// What one event said, read while it was sent.
struct Heard {
  QAccessible::Event type;
  QObject* object;
  int child;
  QString name;  // of the object or cell the event is about
  bool selected = false;
  bool focused = false;
  int changeType = -1;  // for table model changes
  int firstRow = -1;
  int lastRow = -1;
};

QList<Heard>& heard() {
  static QList<Heard> events;
  return events;
}

void listen(QAccessibleEvent* event) {
  Heard h{event->type(), event->object(), event->child(), {}};
  if (event->type() == QAccessible::TableModelChanged) {
    const auto* change = static_cast<QAccessibleTableModelChangeEvent*>(event);
    h.changeType = change->modelChangeType();
    h.firstRow = change->firstRow();
    h.lastRow = change->lastRow();
  } else if (QAccessibleInterface* about = event->accessibleInterface()) {
    h.name = about->text(QAccessible::Name);
    h.selected = about->state().selected;
    h.focused = about->state().focused;
  }
  heard().append(h);
}

QList<Heard> heardFrom(QObject* object, QAccessible::Event type) {
  QList<Heard> events;
  for (const Heard& h : heard())
    if (h.object == object && h.type == type) events << h;
  return events;
}

// The list with its header in an active window, where focus and its events reach a reader.
struct ReadList : ListFixture {
  ReadList() : ListFixture(500, true) {}
  QAccessibleInterface* table() { return QAccessible::queryAccessibleInterface(view); }
  QAccessibleTableInterface* cells() { return table()->tableInterface(); }
};

}  // namespace

class ResultListAccessibilityTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    qputenv("TZ", "UTC");
    tzset();
    InstallAccessibleInterfaces();
    QTRY_VERIFY2(QAccessible::isActive(), "no accessibility bus; run through on-display.sh a11y");
    QAccessible::installUpdateHandler(listen);
  }
  void init() { heard().clear(); }

  void tableOfRowsAndCells() {
    ReadList f;
    f.list.append(NewFoundFile("/home/ann/", "Report.TMP", 1234567, 1709647538));
    f.list.append(NewFoundFile("/home/ann/projects/with/a/long/path/",
                               "a-long-name-wider-than-its-column.bak", 3221225472, 1797362820));
    f.list.append(NewFoundFile("/x/", "c.log", 0, 0));
    f.model().syncAppended();
    f.header->resizeSection(0, 20);  // cut on the screen, whole for the screen reader
    f.click(1);

    QAccessibleInterface* table = f.table();
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name), QString("Gefundene Dateien"));
    QVERIFY(table->state().multiSelectable);
    QAccessibleTableInterface* cells = f.cells();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), 3);
    QCOMPARE(cells->columnCount(), 4);
    QCOMPARE(table->childCount(), 12);

    const QStringList rows[] = {
        {"report.tmp", "/home/ann/", "1.234.567", "05.03.2024 14:05"},
        {"a-long-name-wider-than-its-column.bak", "/home/ann/projects/with/a/long/path/",
         "3.221.225.472", "15.12.2026 19:27"},
        {"c.log", "/x/", "0", "01.01.1970 00:00"}};
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 4; ++column) {
        QAccessibleInterface* cell = cells->cellAt(row, column);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), rows[row][column]);
        QCOMPARE(table->child(row * 4 + column), cell);  // one interface per cell
        QCOMPARE(table->indexOfChild(cell), row * 4 + column);
        QCOMPARE(cell->parent(), table);
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        QVERIFY(place);
        QCOMPARE(place->rowIndex(), row);
        QCOMPARE(place->columnIndex(), column);
        QCOMPARE(cell->state().selected, row == 1);  // the marked entry
        QCOMPARE(place->isSelected(), row == 1);
        QCOMPARE(cell->state().focused, row == 1);  // the click put the caret there
        QVERIFY(cell->state().selectable);
        const QList<QAccessibleInterface*> headers = place->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers[0]->text(QAccessible::Name),
                 (QStringList{"Name", "Pfad", "Größe", "Datum"}[column]));
      }
    QCOMPARE(cells->selectedRows(), QList<int>{1});
    QCOMPARE(cells->selectedRowCount(), 1);
    QCOMPARE(cells->selectedCellCount(), 4);
    QCOMPARE(cells->columnDescription(2), QString("Größe"));
    QCOMPARE(cells->cellAt(3, 0), nullptr);

    // Where a cell is on the screen, and which cell is at a point.
    QAccessibleInterface* size = cells->cellAt(1, 2);
    const QRect row1 = f.view->visualRect(f.model().index(1));
    const QPoint sizeTopLeft = f.view->viewport()->mapToGlobal(QPoint(20 + 2 + 160, row1.top()));
    QCOMPARE(size->rect(), QRect(sizeTopLeft, QSize(58, 16)));  // to W0 + W1 + W2
    QCOMPARE(table->childAt(size->rect().center().x(), size->rect().center().y()), size);

    // The caret row has the focus while the list has it.
    f.view->clearFocus();
    QCOMPARE(table->focusChild(), nullptr);
    QVERIFY(!cells->cellAt(1, 0)->state().focused);
    f.view->setFocus(Qt::TabFocusReason);
    QVERIFY(f.view->hasFocus());
    QCOMPARE(table->focusChild(), cells->cellAt(1, 0));
    QVERIFY(cells->cellAt(1, 0)->state().focused);
  }

  void headerRowNamesItsColumns() {
    ReadList f;
    QAccessibleInterface* header = QAccessible::queryAccessibleInterface(f.header);
    QVERIFY(header);
    QCOMPARE(header->role(), QAccessible::Row);
    QVERIFY(!header->text(QAccessible::Name).isEmpty());
    QCOMPARE(header->childCount(), 4);
    const QStringList names{"Name", "Pfad", "Größe", "Datum"};
    for (int i = 0; i < 4; ++i) {
      QAccessibleInterface* section = header->child(i);
      QVERIFY(section);
      QCOMPARE(section->role(), QAccessible::ColumnHeader);
      QCOMPARE(section->text(QAccessible::Name), names[i]);
      QCOMPARE(section->parent(), header);
      QCOMPARE(header->indexOfChild(section), i);
      QCOMPARE(section->rect().width(), f.header->sectionSize(i));
    }
    // The header is not a stop for the keyboard, so it needs no focus of its own.
    QVERIFY(!header->state().focusable);
  }

  // A million rows: nothing is made per row until a screen reader asks for a cell; cells stay
  // with their entry when entries before them go, and go with it.
  void cellsAreMadeWhenAskedAndFollowTheirEntry() {
    ReadList f;
    appendNamed(f.list, 0, 1000000);
    f.model().syncAppended();
    auto* table = static_cast<FoundFilesTableAccessible*>(f.table());
    QCOMPARE(f.cells()->rowCount(), 1000000);
    QCOMPARE(table->childCount(), 4000000);
    // At most the cells the focus on the caret's row asked for.
    const int before = table->cachedCellCount();
    QVERIFY(before <= 4);

    QAccessibleInterface* last = f.cells()->cellAt(999999, 0);
    QAccessibleInterface* tenth = f.cells()->cellAt(10, 0);
    QAccessibleInterface* first = f.cells()->cellAt(0, 0);
    QVERIFY(table->cachedCellCount() <= before + 3);
    QCOMPARE(last->text(QAccessible::Name), QString("f999999"));
    QCOMPARE(f.cells()->cellAt(999999, 0), last);

    f.list.remove(5);  // as a deletion run does
    QCOMPARE(f.cells()->rowCount(), 999999);
    QVERIFY(last->isValid());
    QCOMPARE(last->tableCellInterface()->rowIndex(), 999998);
    QCOMPARE(last->text(QAccessible::Name), QString("f999999"));
    QCOMPARE(tenth->tableCellInterface()->rowIndex(), 9);
    QCOMPARE(f.cells()->cellAt(9, 0), tenth);
    QCOMPARE(first->tableCellInterface()->rowIndex(), 0);

    const QAccessible::Id gone = QAccessible::uniqueId(f.cells()->cellAt(4, 0));
    f.list.remove(4);
    QAccessibleInterface* removed = QAccessible::accessibleInterface(gone);
    QVERIFY(!removed || !removed->isValid());

    f.list.clear();
    QCOMPARE(table->cachedCellCount(), 0);
    QCOMPARE(f.cells()->rowCount(), 0);
    QCOMPARE(table->childCount(), 0);
  }

  void eventsWhenTheListFillsAndEntriesGo() {
    ReadList f;
    heard().clear();
    appendNamed(f.list, 0, 3);
    f.model().syncAppended();
    appendNamed(f.list, 3, 5);
    f.model().syncAppended();
    QList<Heard> changes = heardFrom(f.view, QAccessible::TableModelChanged);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[0].changeType, int(QAccessibleTableModelChangeEvent::RowsInserted));
    QCOMPARE(changes[0].firstRow, 0);
    QCOMPARE(changes[0].lastRow, 2);
    QCOMPARE(changes[1].firstRow, 3);
    QCOMPARE(changes[1].lastRow, 4);

    heard().clear();
    f.list.remove(3);
    f.list.remove(1);
    changes = heardFrom(f.view, QAccessible::TableModelChanged);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[0].changeType, int(QAccessibleTableModelChangeEvent::RowsRemoved));
    QCOMPARE(changes[0].firstRow, 3);
    QCOMPARE(changes[1].firstRow, 1);
    QCOMPARE(changes[1].lastRow, 1);
    QCOMPARE(f.cells()->cellAt(1, 0)->text(QAccessible::Name), QString("f2"));

    heard().clear();
    f.list.clear();
    changes = heardFrom(f.view, QAccessible::TableModelChanged);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0].changeType, int(QAccessibleTableModelChangeEvent::ModelReset));
  }

  void eventsWhenMarksChange() {
    ReadList f;
    appendNamed(f.list, 0, 4);
    f.model().syncAppended();
    f.click(1);
    QList<Heard> added = heardFrom(f.view, QAccessible::SelectionAdd);
    QCOMPARE(added.size(), 4);  // each cell of the row
    for (int column = 0; column < 4; ++column) {
      QCOMPARE(added[column].child, 4 + column);
      QVERIFY(added[column].selected);
    }
    QCOMPARE(added[0].name, QString("f1"));

    heard().clear();
    f.click(3, Qt::ControlModifier);
    f.click(1, Qt::ControlModifier);
    added = heardFrom(f.view, QAccessible::SelectionAdd);
    QCOMPARE(added.size(), 4);
    QCOMPARE(added[0].name, QString("f3"));
    const QList<Heard> removed = heardFrom(f.view, QAccessible::SelectionRemove);
    QCOMPARE(removed.size(), 4);
    QCOMPARE(removed[0].name, QString("f1"));
    QVERIFY(!removed[0].selected);

    // Marking a thousand rows at once is one message, not four thousand.
    appendNamed(f.list, 4, 1000);
    f.model().syncAppended();
    heard().clear();
    f.view->selectAll();
    QCOMPARE(f.list.markedCount(), std::size_t{1000});
    QCOMPARE(heardFrom(f.view, QAccessible::SelectionAdd).size(), 0);
    QCOMPARE(heardFrom(f.view, QAccessible::SelectionWithin).size(), 1);

    // Marking through the screen reader is the user's marking: the counters follow.
    heard().clear();
    f.view->clearSelection();
    int clicks = 0;
    connect(f.view, &FoundFilesView::marksChanged, [&] { ++clicks; });
    QVERIFY(f.cells()->selectRow(2));
    QVERIFY(f.list.isMarked(2));
    QCOMPARE(f.list.markedCount(), std::size_t{1});
    QCOMPARE(clicks, 1);
    QVERIFY(f.cells()->unselectRow(2));
    QCOMPARE(f.list.markedCount(), std::size_t{0});
  }

  // The focus a screen reader follows: on the caret's row when the list gets the focus and
  // wherever keys move the caret.
  void focusFollowsTheCaret() {
    ReadList f;
    appendNamed(f.list, 0, 30);
    f.model().syncAppended();
    f.view->setFocus(Qt::TabFocusReason);
    QVERIFY(f.view->hasFocus());
    QList<Heard> focus = heardFrom(f.view, QAccessible::Focus);
    QVERIFY(!focus.isEmpty());
    QCOMPARE(focus.last().child, 0);  // the caret's first cell
    QCOMPARE(focus.last().name, QString("f0"));
    QVERIFY(focus.last().focused);

    const std::pair<Qt::Key, int> moves[] = {
        {Qt::Key_Down, 1}, {Qt::Key_End, 29}, {Qt::Key_Home, 0}, {Qt::Key_PageDown, -1}};
    for (const auto& [key, row] : moves) {
      heard().clear();
      QTest::keyClick(f.view, key);
      focus = heardFrom(f.view, QAccessible::Focus);
      QCOMPARE(focus.size(), 1);
      const int caret = f.view->currentIndex().row();
      if (row >= 0) QCOMPARE(caret, row);
      QCOMPARE(focus[0].child, caret * 4);
      QCOMPARE(focus[0].name, QString("f%1").arg(caret));
      QVERIFY(focus[0].focused);
      QVERIFY(focus[0].selected);  // a plain key marks the caret's entry
    }
  }
};

QTEST_MAIN(ResultListAccessibilityTest)
#include "tst_resultlistaccessibility.moc"
