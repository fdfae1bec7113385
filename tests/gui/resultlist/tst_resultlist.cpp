// The result list on its own: the model's batches and removals, the columns the delegate draws,
// marks following the selection, and the drag towards the waste bin.

#include <QAbstractItemModelTester>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>

#include "ListFixture.h"
#include "LocaleFormats.h"
#include "TextRecorder.h"

#include "app/AppWindows.h"
#include "mainwindow/Main.h"
#include "mainwindow/TrashDropTarget.h"
#include "resultlist/ColumnHeader.h"
#include "resultlist/FoundFilesDelegate.h"
#include "resultlist/FoundFilesModel.h"
#include "resultlist/FoundFilesView.h"
#include "widgets/UiColours.h"

using mosswick::FoundFileList;
using mosswick::NewFoundFile;

namespace {

// Appends entries f<from> up to, but not including, f<to>, all in /d/ and of one size, so a call
// with from equal to to adds nothing. The entries go straight into the list; a model on it shows
// them after its next syncAppended. The number in the name lets a test tell which entries are left
// after removals.
void appendNamed(FoundFileList& list, int from, int to, std::int64_t size = 100) {
  for (int i = from; i < to; ++i)
    list.append(NewFoundFile("/d/", std::string("f").append(std::to_string(i)), size));
}

// A model on a list of its own, in the German formats.
struct ModelOnList {
  // The model is built from the two members that stand before it, and members are constructed in
  // the order they are declared and destroyed in reverse. Moving the model above them would hand
  // it a list and formats that do not exist yet.
  FoundFileList list;
  const mosswick::DisplayFormats formats = mosswick::GermanFormats();
  FoundFilesModel model{list, formats};
};

// Reads the first column through the model and not from the list, so entries that still wait for
// syncAppended are missing from the result. The tests use this to see what a view would be told.
QStringList shownNames(const FoundFilesModel& model) {
  QStringList names;
  for (int row = 0; row < model.rowCount(); ++row) names << model.index(row).data().toString();
  return names;
}

// Marks and selection must tell the same story: the records' bits are the only marks, what the
// model reports for each row, and Qt's selection model keeps no ranges beside them.
bool marksMatchSelection(ListFixture& f) {
  // A selection kept by Qt's model would be a second store of marks beside the records, so its
  // mere presence fails the check, even if it names the same rows.
  if (f.view->selectionModel()->hasSelection()) return false;
  std::size_t selected = 0;
  for (int row = 0; row < f.model().rowCount(); ++row) {
    const bool isSelected = f.model().index(row).data(FoundFilesModel::MarkedRole).toBool();
    if (isSelected != f.list.isMarked(static_cast<std::size_t>(row))) return false;
    // Adds one for a marked row, as a bool converts to 0 or 1.
    selected += isSelected;
  }
  // The loop visits announced rows only, so this comparison also fails when an entry still waiting
  // for syncAppended is marked, or when the list's own count disagrees with its bits.
  return selected == f.list.markedCount();
}

// One thing a user (or the program) does to the list, as a table row spells it:
//   "click 3", "ctrl 3", "shift 3", "ctrl+shift 3"   a left click on a row, keys held
//   "drag ctrl 2 5"                                   press on row 2, move over to 5, release
//   "below"                                           a click below the last row
//   "key shift+End"                                   a key, with Shift and Ctrl as named
//   "caret"                                           markCaretEntry, the Up key after a scan
//   "append 2", "remove 3"                            entries arriving or a deletion's removal
//   "engine unmark 2", "engine mark 2"                a mark changed in the record itself
void act(ListFixture& f, const QString& step) {
  // The first word picks the action and the rest are its operands, so a step must have as many
  // words as the table above shows; the words are indexed without a check.
  const QStringList words = step.split(' ');
  // Looks for the key names anywhere in the word, so "ctrl+shift" yields both modifiers, and a
  // word with neither name yields none.
  const auto keysIn = [](const QString& word) {
    Qt::KeyboardModifiers keys;
    if (word.contains("ctrl")) keys |= Qt::ControlModifier;
    if (word.contains("shift")) keys |= Qt::ShiftModifier;
    return keys;
  };
  const QString& verb = words[0];
  if (verb == "click" || verb == "ctrl" || verb == "shift" || verb == "ctrl+shift") {
    f.click(words[1].toInt(), verb == "click" ? Qt::NoModifier : keysIn(verb));
  } else if (verb == "drag") {
    const Qt::KeyboardModifiers keys = keysIn(words[1]);
    const int from = words[2].toInt(), to = words[3].toInt();
    QWidget* viewport = f.view->viewport();
    // Builds the mouse events by hand because QTest::mouseMove takes no modifiers, and a drag with
    // Ctrl or Shift needs them on its moves too. A move names no button as its cause but reports
    // the left one as held; the release names the left button and reports none held.
    const auto send = [&](QEvent::Type type, int row, Qt::MouseButtons held) {
      const QPoint at = f.centreOf(row);
      QMouseEvent event(type, at, viewport->mapToGlobal(at),
                        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, keys);
      QCoreApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Moves one row at a time, so a drag from 2 to 5 sends moves over 3, 4 and 5, and one from 7
    // to 3 over 6, 5, 4 and 3. The expected signal counts depend on this: one for the press and
    // one for each row whose arrival changes the marks. Jumping to the last row would give fewer.
    for (int row = from; row != to;) {
      row += to > from ? 1 : -1;
      send(QEvent::MouseMove, row, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  } else if (verb == "below") {
    // Three row heights under the centre of the last row: with 8 rows that is where row 10 would
    // have its centre. The tests that use this step have 8 rows and not 12, since the point must
    // still lie in the viewport, which shows 11 whole rows.
    const QPoint at =
        f.centreOf(f.model().rowCount() - 1) + QPoint(0, 3 * FoundFilesView::kRowHeight);
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, at);
  } else if (verb == "key") {
    // Takes the part after the last plus sign as the key and what stands before it as modifiers:
    // "shift+End" gives End with Shift. For a bare "Down" the part before is empty, so no modifier
    // is held.
    const QString name = words[1].section('+', -1);
    // QKeySequence turns the name into a key code; it knows the page key as "PgDown", hence the
    // translation of the table's shorter spelling.
    const QKeySequence key(name == "PgDn" ? "PgDown" : name);
    QTest::keyClick(f.view, Qt::Key(key[0].key()), keysIn(words[1].section('+', 0, -2)));
  } else if (verb == "caret") {
    f.view->markCaretEntry();
  } else if (verb == "append") {
    // The new names go on from the current row count, so 12 rows and "append 2" give f12 and f13.
    // The batch is announced at once, which makes this step the arrival of rows in the view as
    // well as in the list.
    const int count = f.model().rowCount();
    appendNamed(f.list, count, count + words[1].toInt());
    f.model().syncAppended();
  } else if (verb == "remove") {
    // Goes to the list alone. The model follows a removal of an announced row by itself, without
    // syncAppended.
    f.list.remove(words[1].toUInt());
  } else if (verb == "engine") {
    // Changes the record without going through the view, so it adds nothing to the expected count
    // of marksChanged signals.
    f.list.setMarked(words[2].toUInt(), words[1] == "mark");
  } else {
    // QFAIL records the failure and returns from this function only; the caller's loop goes on to
    // its next step, and the test is reported as failed all the same.
    QFAIL(qPrintable("unknown step " + step));
  }
}

// Walks the list and not the model, and returns the rows in ascending order. The expected lists in
// the test tables must therefore be ascending too, as they are compared element by element.
QList<int> markedRows(const FoundFileList& list) {
  QList<int> rows;
  for (std::size_t row = 0; row < list.size(); ++row)
    if (list.isMarked(row)) rows << static_cast<int>(row);
  return rows;
}

// The pixel line through the middle of a row, which for a row at 0 to 15 is 7 and for one at 16 to
// 31 is 23. It serves as an image coordinate because the image is grabbed from the same viewport
// the rectangle belongs to.
int rowInImage(const QRect& rowRect) {
  return rowRect.center().y();
}

// Leftmost and rightmost x in [from, to) on the row's text band whose colour is not background.
std::pair<int, int> inkSpan(const QImage& image, const QRect& row, int from, int to,
                            QRgb background) {
  int first = -1, last = -1;
  for (int x = from; x < to; ++x)
    for (int y = row.top() + 2; y <= row.bottom() - 2; ++y)
      if (image.pixel(x, y) != background) {
        // The first column with ink fixes the left end, while the right end moves along with each
        // further one. One differing pixel is enough for a column, so the break leaves the
        // vertical loop and goes on with the next x.
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

}  // namespace

// Qt Test runs the private slots in the order they stand here and calls a slot named with _data
// first, to fill the table its partner reads with QFETCH. The tests build their own lists and
// views, so they do not depend on one another; what they share is the time zone set at the start.
class ResultListTest : public QObject {
  Q_OBJECT
 private slots:
  // The expected dates are written for UTC. In a zone one hour ahead, the time stamp 1709647538
  // would show as 15:05 and not 14:05. tzset makes the C library read the changed variable, so
  // both lines must run before the first date is formatted.
  void initTestCase() {
    qputenv("TZ", "UTC");
    tzset();
  }

  void appendedEntriesAreAnnouncedInOneBatch() {
    ModelOnList m;
    // Qt's tester listens to the model and checks on its signals that row counts, indexes and
    // parents fit together. In this mode a contradiction fails the running test.
    QAbstractItemModelTester tester(&m.model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&m.model, &QAbstractItemModel::rowsInserted);

    appendNamed(m.list, 0, 3);
    QCOMPARE(m.model.rowCount(), 0);  // nothing announced before the pump
    m.model.syncAppended();
    appendNamed(m.list, 3, 5);
    m.model.syncAppended();
    // Guards against an empty insertion: a rowsInserted signal whose last row lies before its
    // first would break the contract views rely on.
    m.model.syncAppended();  // nothing new: no signal

    QCOMPARE(inserted.size(), 2);
    // Argument 0 of the signal is the parent, 1 the first and 2 the last new row, the last one
    // included. Three entries are thus 0 to 2, and the two that follow 3 to 4.
    QCOMPARE(inserted[0].at(1).toInt(), 0);
    QCOMPARE(inserted[0].at(2).toInt(), 2);
    QCOMPARE(inserted[1].at(1).toInt(), 3);
    QCOMPARE(inserted[1].at(2).toInt(), 4);
    QCOMPARE(shownNames(m.model), (QStringList{"f0", "f1", "f2", "f3", "f4"}));
  }

  // Removals while appended rows still wait for the next pump: the rows the views know stay
  // the list's first rows, and the next batch announces exactly the waiting ones.
  void removalsKeepAnnouncedRowsInStep_data() {
    // The removals are positions in the list at the moment each one runs. Going from high to low
    // keeps the positions still to come valid: after 5 and 3 are gone, 2 and 0 still name f2 and
    // f0.
    QTest::addColumn<QList<int>>("removals");
    QTest::addColumn<int>("announcedAfter");
    QTest::addColumn<QStringList>("namesAfterSync");
    // Rows f0..f2 are announced, f3..f5 not yet.
    QTest::newRow("announced row")
        << QList<int>{1} << 2 << QStringList{"f0", "f2", "f3", "f4", "f5"};
    QTest::newRow("waiting row") << QList<int>{4} << 3 << QStringList{"f0", "f1", "f2", "f3", "f5"};
    // Traced: 5 and 3 are waiting entries, so the announced count stays at 3; 2 and 0 are
    // announced, so it falls to 1, which is f1. The next sync then adds f4, the one waiting entry
    // left.
    QTest::newRow("last to first, mixed") << QList<int>{5, 3, 2, 0} << 1 << QStringList{"f1", "f4"};
    QTest::newRow("every row") << QList<int>{5, 4, 3, 2, 1, 0} << 0 << QStringList{};
  }
  void removalsKeepAnnouncedRowsInStep() {
    QFETCH(QList<int>, removals);
    QFETCH(int, announcedAfter);
    QFETCH(QStringList, namesAfterSync);
    ModelOnList m;
    QAbstractItemModelTester tester(&m.model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    appendNamed(m.list, 0, 3);
    m.model.syncAppended();
    appendNamed(m.list, 3, 6);

    for (int index : removals) m.list.remove(static_cast<std::size_t>(index));
    // Checked before the sync, because the model must shrink within remove itself. If it did so
    // later, a view could ask in between for a row the list no longer has.
    QCOMPARE(m.model.rowCount(), announcedAfter);
    m.model.syncAppended();
    QCOMPARE(shownNames(m.model), namesAfterSync);
  }

  void clearResetsTheModel() {
    ModelOnList m;
    QAbstractItemModelTester tester(&m.model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(&m.model, &QAbstractItemModel::modelReset);
    appendNamed(m.list, 0, 4);
    m.model.syncAppended();
    appendNamed(m.list, 4, 6);  // still waiting when the list is cleared
    m.list.clear();
    // The clear alone raises one reset, though two entries had not been announced yet. They must
    // not come back: the later sync has to start from row 0 of the emptied list and show f10 and
    // f11 alone.
    QCOMPARE(reset.size(), 1);
    QCOMPARE(m.model.rowCount(), 0);
    appendNamed(m.list, 10, 12);
    m.model.syncAppended();
    QCOMPARE(shownNames(m.model), (QStringList{"f10", "f11"}));
  }

  void listTextShowsEveryNameOnOneLine_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ascii upper case") << QByteArray("README.TXT") << "readme.txt";
    // The two bytes are Ä in UTF-8. Only the ASCII letters are put in lower case, so the umlaut
    // keeps its form while RGER.TMP becomes rger.tmp.
    QTest::newRow("umlaut stays upper") << QByteArray("\xc3\x84RGER.TMP") << "Ärger.tmp";
    // The literal is split because a hex escape takes as many hex digits as follow it: unsplit,
    // \x01b would be read as one escape and swallow the b. The line separator row below is split
    // for the same reason.
    QTest::newRow("0x01") << QByteArray(
                                 "a\x01"
                                 "b")
                          << "a\uFFFDb";
    QTest::newRow("newline and tab") << QByteArray("a\nb\tc") << "a\uFFFDb\uFFFDc";
    // The byte ff cannot occur in UTF-8; it becomes one replacement character, and the text around
    // it stays readable.
    QTest::newRow("invalid utf-8") << QByteArray("a\xff.log") << "a\uFFFD.log";
    QTest::newRow("line separator") << QByteArray(
                                           "a\xe2\x80\xa8"
                                           "b")
                                    << "a\uFFFDb";
    QTest::newRow("ampersand drawn as is") << QByteArray("A&B") << "a&b";
  }
  void listTextShowsEveryNameOnOneLine() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(listText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))),
             shown);
  }

  // The edges of the standard row, at widths 90, 160 and 60 in a list of 500: the name runs from 2
  // to 90, the directory from 90 + 2 to 250 + 2, the size from 252 to 310, and the date from 310
  // to 498, two pixels before the right edge.
  void cellsFollowTheHeaderWidths_data() {
    QTest::addColumn<QList<int>>("widths");  // empty: the standard widths
    QTest::addColumn<QList<int>>("edges");   // left, right of name, directory, size, date
    QTest::newRow("standard") << QList<int>{} << QList<int>{2, 90, 92, 252, 252, 310, 310, 498};
    QTest::newRow("dragged") << QList<int>{50, 100, 80}
                             << QList<int>{2, 50, 52, 152, 152, 230, 230, 498};
    // A closed column must not get a negative width: the name would run from 2 to 0 and is held at
    // 2 to 2, so it is empty.
    QTest::newRow("name closed") << QList<int>{0, 100, 60}
                                 << QList<int>{2, 2, 2, 102, 102, 160, 160, 498};
    // The first three columns end at 660, beyond the list's 500. The date's right end would be
    // 498, left of its start, and is held at 660, again an empty cell and not a negative one.
    QTest::newRow("past the right edge")
        << QList<int>{300, 300, 60} << QList<int>{2, 300, 302, 602, 602, 660, 660, 660};
  }
  void cellsFollowTheHeaderWidths() {
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, edges);
    ListFixture f(500);
    f.list.append(NewFoundFile("/d/", "a"));
    f.model().syncAppended();
    if (!widths.isEmpty()) {
      // Sets the first three sections only; the fourth takes what is left of the width.
      for (int i = 0; i < widths.size(); ++i) f.header->resizeSection(i, widths[i]);
    }
    const QRect row = f.view->visualRect(f.model().index(0));
    QCOMPARE(row.left(), 0);
    QCOMPARE(row.width(), f.view->viewport()->width());  // a row spans the list
    QCOMPARE(row.height(), 16);
    const QList<QRect> rects = FoundFilesDelegate::cellRects(row, *f.header);
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(rects[i].left(), edges[2 * i]);
      // Adds the width to the left edge because QRect::right() is one pixel less than that sum,
      // for historical reasons in Qt. The table gives the edge just past the cell.
      QCOMPARE(rects[i].left() + rects[i].width(), edges[2 * i + 1]);
      QCOMPARE(rects[i].top(), row.top());
      QCOMPARE(rects[i].height(), row.height());
    }
  }

  void resetColumnWidthsBringsBackTheStandardWidths() {
    ListFixture f(500);
    QCOMPARE(f.header->objectName(), QString("HeaderLBFound"));
    QCOMPARE(f.header->height(), 20);
    QStringList captions;
    for (int i = 0; i < 4; ++i)
      captions << f.header->model()->headerData(i, Qt::Horizontal).toString();
    QCOMPARE(captions, (QStringList{"Name", "Pfad", "Größe", "Datum"}));

    // All three widths are moved away from the standard first, two down and one up, so a reset
    // that skipped a section would show.
    f.header->resizeSection(0, 40);
    f.header->resizeSection(1, 300);
    f.header->resizeSection(2, 10);
    f.header->ResetColumnWidths();
    QCOMPARE(f.header->sectionSize(0), 90);
    QCOMPARE(f.header->sectionSize(1), 160);
    QCOMPARE(f.header->sectionSize(2), 60);
    // The last section reaches the right edge.
    QCOMPARE(f.header->sectionPosition(3) + f.header->sectionSize(3), f.header->width());
  }

  void cellsHoldTheFourFields_data() {
    QTest::addColumn<QByteArray>("directory");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("mtime");
    QTest::addColumn<QStringList>("texts");
    // 2024-03-05 14:05:38 UTC
    QTest::newRow("plain") << QByteArray("/Home/Ann/") << QByteArray("Report.TMP")
                           << qint64(1234567) << qint64(1709647538)
                           << QStringList{"report.tmp", "/home/ann/", "1.234.567",
                                          "05.03.2024 14:05"};
    // 3 x 1024 x 1024 x 1024 is above 2,147,483,647, the largest signed 32-bit number, so a size
    // narrowed to int on its way to the cell would come out wrong.
    QTest::newRow("3 GiB, 64-bit size")
        << QByteArray("/x/") << QByteArray("big.iso") << qint64(3221225472) << qint64(1709596800)
        << QStringList{"big.iso", "/x/", "3.221.225.472", "05.03.2024 00:00"};
    // Both path parts get the replacement character, and the zeros are shown as real values: a
    // size of 0 as "0" and a time of 0 as the first minute of 1970, not as empty cells.
    QTest::newRow("control bytes in name")
        << QByteArray("/a\nb/") << QByteArray("x\x01y") << qint64(0) << qint64(0)
        << QStringList{"x\uFFFDy", "/a\uFFFDb/", "0", "01.01.1970 00:00"};
  }
  void cellsHoldTheFourFields() {
    QFETCH(QByteArray, directory);
    QFETCH(QByteArray, name);
    QFETCH(qint64, size);
    QFETCH(qint64, mtime);
    QFETCH(QStringList, texts);
    ModelOnList m;
    // The record is given the bytes as they are. Lower case, replacement characters and separators
    // are expected in the cell's text alone.
    m.list.append(NewFoundFile(directory.toStdString(), name.toStdString(), size, mtime));
    m.model.syncAppended();
    QStringList cells;
    for (int column = 0; column < 4; ++column) cells << m.model.index(0, column).data().toString();
    QCOMPARE(cells, texts);
  }

  // The model tells each column once, by role: the header's caption, the whole value a row
  // and a screen reader show, the shorter whole forms of a value that is never cut, the
  // alignment and the row's tool tip.
  void modelTellsEachColumn_data() {
    // Shorter forms stand from the longest to the shortest, so a reader can take the first that
    // fits. An invalid QVariant, as for name and directory, says that there are none, which is
    // different from an empty list and must compare equal as such.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QVariant>("shorterForms");  // none: the value is cut with "…" instead
    QTest::addColumn<int>("alignment");
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    QTest::newRow("name") << 0 << "Name"
                          << "report.tmp" << QVariant() << left;
    QTest::newRow("directory") << 1 << "Pfad"
                               << "/home/ann/" << QVariant() << left;
    QTest::newRow("size") << 2 << "Größe"
                          << "3.221.225.472" << QVariant(QStringList{"3,0 GB"}) << right;
    QTest::newRow("date") << 3 << "Datum"
                          << "05.03.2024 14:05" << QVariant(QStringList{"05.03.2024", "05.03.24"})
                          << right;
  }
  void modelTellsEachColumn() {
    QFETCH(int, column);
    QFETCH(QString, caption);
    QFETCH(QString, whole);
    QFETCH(QVariant, shorterForms);
    QFETCH(int, alignment);
    ModelOnList m;
    QAbstractItemModelTester tester(&m.model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.list.append(NewFoundFile("/Home/Ann/", "Report.TMP", 3221225472, 1709647538));
    m.model.syncAppended();

    QCOMPARE(m.model.columnCount(), 4);
    QCOMPARE(m.model.headerData(column, Qt::Horizontal).toString(), caption);
    const QModelIndex cell = m.model.index(0, column);
    QCOMPARE(cell.data().toString(), whole);
    QCOMPARE(cell.data(Qt::AccessibleTextRole).toString(), whole);
    QCOMPARE(cell.data(FoundFilesModel::ShorterFormsRole), shorterForms);
    QCOMPARE(cell.data(Qt::TextAlignmentRole).toInt(), alignment);
    // The tool tip is asked for in each column but describes the entire entry, so the four rows of
    // the table expect one and the same text.
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), entryToolTip(m.list.at(0), m.formats));
  }

  // The header shows the model's columns: a section for each, captioned by the model.
  void headerShowsTheModelsColumns() {
    ListFixture f(500);
    QCOMPARE(f.header->count(), f.model().columnCount());
    for (int column = 0; column < f.model().columnCount(); ++column)
      QCOMPARE(f.header->model()->headerData(column, Qt::Horizontal),
               f.model().headerData(column, Qt::Horizontal));
  }

  // A size in the unit in which its figure is at least 1 and below 1024, one decimal, in the
  // locale's number format.
  void sizeWithUnitIsWhole_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("text");
    // An empty result stands for "no shorter form": below 1024 bytes there is no unit to shorten
    // to.
    QTest::newRow("below 1 KB: no shorter form") << qint64(1023) << false << "";
    QTest::newRow("1 KB") << qint64(1024) << false << "1,0 KB";
    QTest::newRow("1.5 KB") << qint64(1536) << false << "1,5 KB";
    QTest::newRow("1023.9 KB") << qint64(1048473) << false << "1.023,9 KB";
    // 1048575 / 1024 is 1023.999, which one decimal would turn into 1.024,0 KB. The unit must
    // therefore be chosen by the rounded figure, which gives 1,0 MB; 1048473 in the row before is
    // 1023.899 and stays in KB as 1.023,9.
    QTest::newRow("rounds up to 1 MB") << qint64(1048575) << false << "1,0 MB";
    QTest::newRow("3 GiB") << qint64(3221225472) << false << "3,0 GB";
    QTest::newRow("3 GiB, English") << qint64(3221225472) << true << "3.0 GB";
    // The figure is exactly 2.25, a tie that binary floating point holds without error, and it
    // must round up to 2.3. A formatting routine that rounds ties to the even digit would give
    // 2.2.
    QTest::newRow("2.25 TB") << qint64(2473901162496) << true << "2.3 TB";
    QTest::newRow("2 PB") << qint64(1) * 1024 * 1024 * 1024 * 1024 * 2048 << false << "2,0 PB";
    // 2^63 - 1 is a hair under 8 EB and rounds to it, so the arithmetic must reach the last unit
    // without overflowing.
    QTest::newRow("the largest file") << std::numeric_limits<qint64>::max() << false << "8,0 EB";
  }
  void sizeWithUnitIsWhole() {
    QFETCH(qint64, bytes);
    QFETCH(bool, english);
    QFETCH(QString, text);
    mosswick::DisplayFormats formats = mosswick::GermanFormats();
    // The four fields are the date picture, the time picture, the thousands separator and the
    // decimal separator, in this order. Swapping the last two would still compile and yield 3,0 GB
    // for the English rows.
    if (english) formats = {"MM/dd/yyyy", "hh:mm:ss tt", ",", "."};
    QCOMPARE(sizeWithUnit(bytes, formats), text);
  }

  void dateWithoutTimeKeepsTheDate() {
    const mosswick::DisplayFormats english{"MM/dd/yyyy", "hh:mm:ss tt", ",", "."};
    const qint64 mtime = 1797362820;  // 2026-12-15 19:27 UTC
    QCOMPARE(dateWithoutTime(mtime, mosswick::GermanFormats(), false), QString("15.12.2026"));
    QCOMPARE(dateWithoutTime(mtime, mosswick::GermanFormats(), true), QString("15.12.26"));
    QCOMPARE(dateWithoutTime(mtime, english, false), QString("12/15/2026"));
    QCOMPARE(dateWithoutTime(mtime, english, true), QString("12/15/26"));
    // The y between the quotes is literal text, so with a two-digit year the picture reads 26,
    // then y, then the month 12.
    const mosswick::DisplayFormats quoted{"yyyy'y'MM", "HH:mm:ss", ".", ","};
    QCOMPARE(dateWithoutTime(mtime, quoted, true), QString("26y12"));
  }

  // Only the year fields are shortened: a year written out in quoted text stays as it is, also
  // around a quote doubled inside it.
  void twoDigitYearLeavesQuotedTextAlone_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("shortened");
    QTest::newRow("quoted after the date") << "dd.MM.yyyy' (yyyy)'"
                                           << "15.12.2026 (yyyy)"
                                           << "15.12.26 (yyyy)";
    QTest::newRow("quoted before the year") << "'yyyy: 'yyyy"
                                            << "yyyy: 2026"
                                            << "yyyy: 26";
    // Read from the left: the year, an opening quote, a doubled quote that stands for one quote
    // character, the literal yyy, another doubled quote, and the closing quote. The result is
    // 2026'yyy', and shortening may touch the leading year alone.
    QTest::newRow("a doubled quote inside") << "yyyy'''yyy'''"
                                            << "2026'yyy'"
                                            << "26'yyy'";
    // The unquoted run in the middle has three letters, and it too is written as the full year
    // 2026, so it must be shortened like a run of four.
    QTest::newRow("two quoted parts") << "'yyy'yyy'yyyy'"
                                      << "yyy2026yyyy"
                                      << "yyy26yyyy";
  }
  void twoDigitYearLeavesQuotedTextAlone() {
    QFETCH(QString, picture);
    QFETCH(QString, whole);
    QFETCH(QString, shortened);
    const mosswick::DisplayFormats formats{picture.toStdString(), "HH:mm:ss", ".", ","};
    const qint64 mtime = 1797362820;  // 2026-12-15 19:27 UTC
    QCOMPARE(dateWithoutTime(mtime, formats, false), whole);
    QCOMPARE(dateWithoutTime(mtime, formats, true), shortened);
  }

  // What the painting really writes, read back from a real paint of the list: names and
  // directories whole or cut with "…" at their end; a size or a date whole, in its shorter whole
  // form, or not at all; every field in the row's font, inside its column.
  void fieldsAreWholeOrInAShorterWholeForm_data() {
    // How the widths decide the date: it runs from the end of the size column to two pixels before
    // the list's edge. At 404 that is 310 to 402, 92 pixels, enough for date and time in German;
    // at 390 it is 78, enough for the date; with the name dragged to 130 it is 350 to 402, 52
    // pixels, which leaves the two-digit year.
    QTest::addColumn<QByteArray>("locale");  // empty: the German formats
    QTest::addColumn<int>("listWidth");
    QTest::addColumn<QList<int>>("widths");  // empty: the standard widths
    QTest::addColumn<QString>("size");       // as drawn; empty: not drawn
    QTest::addColumn<QString>("date");
    // 404 is the list's width at the designed window size, 390 with the scroll bar.
    QTest::newRow("de, designed") << QByteArray() << 404 << QList<int>{} << "3,0 GB"
                                  << "15.12.2026 19:27";
    QTest::newRow("de, scroll bar") << QByteArray() << 390 << QList<int>{} << "3,0 GB"
                                    << "15.12.2026";
    QTest::newRow("de, divider dragged")
        << QByteArray() << 404 << QList<int>{130, 160, 60} << "3,0 GB"
        << "15.12.26";
    QTest::newRow("de, wide size column")
        << QByteArray() << 600 << QList<int>{90, 160, 90} << "3.221.225.472"
        << "15.12.2026 19:27";
    // A size column of 25 leaves the cell 252 to 275, 23 pixels, too few even for "3,0 GB". A cut
    // number could be taken for a smaller one, so nothing is drawn.
    QTest::newRow("de, size column too narrow for any form")
        << QByteArray() << 404 << QList<int>{90, 160, 25} << ""
        << "15.12.2026 19:27";
    // The columns end at 510, past the list's 500, so the date cell is empty and its text is left
    // out. The size cell runs from 452 to 510 and is drawn against the visible edge at 500.
    QTest::newRow("de, date past the edge")
        << QByteArray() << 500 << QList<int>{300, 150, 60} << "3,0 GB"
        << "";
    // The same 92 pixels as in German, but the English form with "07:27 pm" is longer, so the date
    // stands without its time.
    QTest::newRow("en_US, designed") << QByteArray("en_US.UTF-8") << 404 << QList<int>{} << "3.0 GB"
                                     << "12/15/2026";
    QTest::newRow("en_US, divider dragged")
        << QByteArray("en_US.UTF-8") << 404 << QList<int>{130, 160, 60} << "3.0 GB"
        << "12/15/26";
    QTest::newRow("en_US, wide") << QByteArray("en_US.UTF-8") << 600 << QList<int>{90, 160, 90}
                                 << "3,221,225,472"
                                 << "12/15/2026 07:27 pm";
  }
  void fieldsAreWholeOrInAShorterWholeForm() {
    QFETCH(QByteArray, locale);
    QFETCH(int, listWidth);
    QFETCH(QList<int>, widths);
    QFETCH(QString, size);
    QFETCH(QString, date);
    ListFixture f(listWidth);
    // Replaces the fixture's formats before an entry is added, so the rows are shown in the chosen
    // locale from their first paint on.
    f.formats = FormatsOfLocale(locale);
    QVERIFY2(!f.formats.shortDate.empty(),
             qPrintable("locale " + locale + " missing; scripts/install-deps.sh makes it"));
    // The name and the directory are in lower case already, so what was drawn can be compared with
    // the start of these strings directly, without repeating the list's own change of case.
    const QString name = "a-rather-long-file-name-kept-for-later-and-longer-than-any-column.tmp";
    const QString directory = "/home/somebody/projects/with/a/long/path/";
    f.list.append(
        NewFoundFile(directory.toStdString(), name.toStdString(), 3221225472, 1797362820));
    // A second row makes the paint produce texts that do not belong to the row under test; the
    // filter by row below has to leave them out.
    f.list.append(NewFoundFile("/x/", "b.tmp", 7, 1797362820));
    f.model().syncAppended();
    for (int i = 0; i < widths.size(); ++i) f.header->resizeSection(i, widths[i]);
    // Confirms that the fixture gives the list the asked width with no scroll bar taking part of
    // it. The pixel sums behind the table hold only then.
    QCOMPARE(f.view->viewport()->width(), listWidth);

    const QList<DrawnText> drawn = TextRecorder::textsOf(f.view->viewport());
    const QRect row = f.view->visualRect(f.model().index(0));
    QList<DrawnText> fields;
    for (const DrawnText& text : drawn)
      if (row.contains(text.box.center().toPoint())) fields << text;
    // The order in which the delegate draws its fields is no part of the test, so the texts are
    // put from left to right, which also lets neighbours be compared for their gap.
    std::sort(fields.begin(), fields.end(),
              [](const DrawnText& a, const DrawnText& b) { return a.box.left() < b.box.left(); });
    const QList<QRect> rects = FoundFilesDelegate::cellRects(row, *f.header);
    const QString ellipsis(QChar(0x2026));
    // Four null strings: a null one means that nothing was drawn in the column, and the check for
    // two texts in one field relies on it.
    QStringList shown(4);
    for (int i = 0; i < fields.size(); ++i) {
      const DrawnText& text = fields[i];
      // The field whose column holds the text's start.
      int field = 3;
      while (field > 0 && text.box.left() < rects[field].left()) --field;
      // The search for the column runs from the date leftwards and stops at the first one that
      // starts at or before the text, so a text lands in exactly one field.
      QVERIFY2(shown[field].isNull(), qPrintable("two texts in field " + QString::number(field)));
      shown[field] = text.text;
      const bool right = field >= 2;
      const QRect& cell = rects[field];
      // A column may reach past the list, as the size does in the row with 300, 150 and 60: its
      // end at 510 is brought back to 500, since what lies beyond cannot be seen.
      const qreal end = std::min(cell.left() + cell.width(), listWidth);
      // The text boxes are floating point, hence the tolerance of 0.01. Size and date must also
      // keep kRightAlignedGap free on their left, so a right-aligned value cannot touch the column
      // before it.
      QVERIFY2(text.box.left() >=
                       cell.left() + (right ? FoundFilesDelegate::kRightAlignedGap : 0) - 0.01 &&
                   text.box.right() <= end + 0.01,
               qPrintable(QString("'%1' at %2..%3 outside %4..%5")
                              .arg(text.text)
                              .arg(text.box.left())
                              .arg(text.box.right())
                              .arg(cell.left())
                              .arg(end)));
      if (right) QVERIFY(text.box.right() > end - 1);  // still right-aligned
      // Two pixels at least between neighbours, so that a cut directory and a size beside it do
      // not read as one word.
      if (i > 0) QVERIFY(text.box.left() >= fields[i - 1].box.right() + 2);
      QCOMPARE(text.font.pixelSize(), 11);  // the row's font, every field
      QVERIFY(text.font.bold());
    }
    // The long name and path are cut, with a mark at the end.
    QVERIFY(shown[0].endsWith(ellipsis) && name.startsWith(shown[0].chopped(1)));
    QVERIFY(shown[1].endsWith(ellipsis) && directory.startsWith(shown[1].chopped(1)));
    QCOMPARE(shown[2].isNull() ? QString("") : shown[2], size);
    QCOMPARE(shown[3].isNull() ? QString("") : shown[3], date);
  }

  // In the real window at its designed size, with and without the scroll bar: the 3 GiB file
  // reads "3,0 GB", and the date keeps at least its whole date, in the row's font.
  void wholeValuesAtTheDesignedWindowSize() {
    CreateApplicationWindows();
    MWMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(MWMain));
    QCOMPARE(MWMain->size(), QSize(589, 416));
    FoundFilesView* view = MWMain->ListBoxFoundFiles;
    // Three entries fit the window and forty do not, so the two rounds show the list without and
    // with its scroll bar, at one window size.
    for (const int count : {3, 40}) {
      MWMain->foundFiles().clear();
      // Entries with an even number have 3 GiB and those with an odd number 1.234.567 bytes, so
      // both a shortened and a whole size occur in the same paint.
      for (int i = 0; i < count; ++i)
        MWMain->foundFiles().append(NewFoundFile("/d/", std::string("f").append(std::to_string(i)),
                                                 i % 2 ? 1234567 : 3221225472, 1797362820));
      MWMain->foundFilesModel()->syncAppended();
      QTest::qWait(20);
      const bool scrollBar = count > 17;
      QCOMPARE(view->verticalScrollBar()->isVisible(), scrollBar);
      QStringList dates, sizes;
      for (const DrawnText& text : TextRecorder::textsOf(view->viewport())) {
        QCOMPARE(text.font.pixelSize(), 11);
        // 310 and 252 are the left edges of the date and the size at the standard widths. Names
        // and directories start further left and fall through both conditions.
        if (text.box.left() >= 310)
          dates << text.text;
        else if (text.box.left() >= 252)
          sizes << text.text;
      }
      // The division gives the whole rows that fit, and the added one is the row cut off at the
      // lower edge, which is painted too. With three entries the count of entries is the smaller
      // number.
      const int rows = std::min(count, view->viewport()->height() / 16 + 1);
      QCOMPARE(dates.size(), rows);
      QCOMPARE(dates.count(scrollBar ? QStringLiteral("15.12.2026")
                                     : QStringLiteral("15.12.2026 19:27")),
               rows);
      // Painting starts at entry 0, so of the painted rows half, rounded down, have an odd number.
      // With three rows that is one whole size and two shortened ones.
      QCOMPARE(sizes.count(QStringLiteral("1.234.567")), rows / 2);
      QCOMPARE(sizes.count(QStringLiteral("3,0 GB")), rows - rows / 2);
    }
    DestroyApplicationWindows();
  }

  // Hovering a row shows all of it, however narrow the columns.
  void rowToolTipShowsTheWholeEntry() {
    // The directory holds text that looks like markup. The tool tip is HTML, so these characters
    // must be escaped there; otherwise <b> would vanish and turn the word bold.
    ListFixture f(404);
    f.list.append(NewFoundFile("/home/ann/<b>docs</b>/", "Big Backup.ISO", 3221225472, 1797362820));
    f.model().syncAppended();
    f.header->resizeSection(0, 20);
    const QPoint at = f.centreOf(0);
    // Sends the help event itself, so the test does not have to wait for the pointer to rest on
    // the row.
    QHelpEvent hover(QEvent::ToolTip, at, f.view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(f.view->viewport(), &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    // Lets Qt parse the HTML and compares the plain text a user would read. Markup that was not
    // escaped would be missing from it. A line separator is turned into a newline, so either kind
    // of break compares equal.
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    QCOMPARE(shown.toPlainText().replace(QChar(0x2028), '\n'),
             QString::fromUtf8("Name: big backup.iso\nPfad: /home/ann/<b>docs</b>/\n"
                               "Größe: 3.221.225.472 Bytes\nDatum: 15.12.2026 19:27"));
    QToolTip::hideText();
  }

  // One real paint: colours, clipping and alignment as the pixels show them.
  void paintedRowsShowTheColumns() {
    ListFixture f(500);
    // Eighty wide letters overflow the name column many times over, and the newline behind them
    // would start a second line if it reached the painter as it is.
    f.list.append(NewFoundFile("/dir/", std::string(80, 'W') + "\n.tmp", 1234, 1709647538));
    f.list.append(NewFoundFile("/dir/", "b.tmp", 5, 1709647538));
    f.model().syncAppended();
    // The click marks row 1 and moves the caret there, so row 0 stays an unmarked row on the plain
    // ground, and the two can be compared in one image.
    f.click(1);
    QVERIFY(f.list.isMarked(1));

    const QImage image = f.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect row0 = f.view->visualRect(f.model().index(0));
    const QRect row1 = f.view->visualRect(f.model().index(1));
    const QRgb gray = DesignedGround().rgb();
    const QRgb highlight = f.view->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    // x = 1 lies left of the cells, which begin at 2, so this pixel shows the row's background and
    // no text.
    QCOMPARE(image.pixel(1, row0.top()), gray);
    QCOMPARE(image.pixel(1, rowInImage(row1)), highlight);

    // The long name is elided before 90 and draws nothing into the gap before the directory.
    const auto name = inkSpan(image, row0, 0, 92, gray);
    QVERIFY(name.first >= 2);
    // The end of the ink must lie close to the column's edge at 90, which shows a name cut as late
    // as possible, and still before it.
    QVERIFY2(name.second > 80 && name.second < 90, qPrintable(QString::number(name.second)));
    bool whiteInName = false;
    // Glyph edges are smoothed into shades between white and gray, so one fixed point would prove
    // nothing. The search takes the middle line and the one above it and needs a single pixel of
    // pure white.
    for (int x = 2; x < 90 && !whiteInName; ++x)
      whiteInName = image.pixel(x, rowInImage(row0)) == qRgb(255, 255, 255) ||
                    image.pixel(x, rowInImage(row0) - 1) == qRgb(255, 255, 255);
    QVERIFY(whiteInName);
    // The newline did not start a second line: the row below starts with its own background.
    QCOMPARE(image.pixel(1, row1.top()), highlight);

    // Size right-aligned to 310, date right-aligned to two pixels before the right edge.
    const auto size = inkSpan(image, row0, 252, 310, gray);
    // "1.234" is short, so ink that begins well right of 252 and ends within five pixels of 310
    // can come from right alignment only.
    QVERIFY2(size.first > 252 + 5 && size.second >= 305 && size.second < 310,
             qPrintable(QString("size ink %1..%2").arg(size.first).arg(size.second)));
    const int right = row0.width() - 2;
    const auto date = inkSpan(image, row0, 310, row0.width(), gray);
    QVERIFY2(date.first > 310 + 5 && date.second >= right - 5 && date.second < right,
             qPrintable(QString("date ink %1..%2").arg(date.first).arg(date.second)));
  }

  // The focus can be seen at a glance: a solid frame in the row's text colour around the caret's
  // row, and where the first row will be while the list is empty; none without the focus.
  void focusFrameCanBeSeen() {
    ListFixture f(400);
    f.panel.activateWindow();
    // A widget has the keyboard focus only while its window is active, so the test waits for that
    // before it looks for the frame.
    QVERIFY(QTest::qWaitForWindowActive(&f.panel));
    const QRgb gray = DesignedGround().rgb();
    const QRgb white = qRgb(255, 255, 255);
    // The colours on the outline of a row's rectangle, with how often each occurs.
    const auto outline = [&](int row) {
      // Takes a fresh picture at each call, as the frame changes between the calls. The top and
      // bottom lines include the corners and the side lines leave them out, so no pixel is counted
      // twice. A result with one key means that the outline has a single colour with no gap in it.
      const QImage image =
          f.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      const QRect r(0, row * 16, f.view->viewport()->width(), 16);
      QMap<QRgb, int> colours;
      for (int x = r.left(); x <= r.right(); ++x) {
        ++colours[image.pixel(x, r.top())];
        ++colours[image.pixel(x, r.bottom())];
      }
      for (int y = r.top() + 1; y < r.bottom(); ++y) {
        ++colours[image.pixel(r.left(), y)];
        ++colours[image.pixel(r.right(), y)];
      }
      return colours;
    };
    const auto only = [](QRgb colour) { return QList<QRgb>{colour}; };

    f.view->setFocus(Qt::TabFocusReason);
    QVERIFY(f.view->hasFocus());
    QCOMPARE(outline(0).keys(), only(white));  // the empty list
    f.view->clearFocus();
    QCOMPARE(outline(0).keys(), only(gray));

    appendNamed(f.list, 0, 3);
    f.model().syncAppended();
    f.view->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.view->currentIndex().row(), 0);
    QCOMPARE(outline(0).keys(), only(white));
    QCOMPARE(outline(1).keys(), only(gray));

    // A marked caret row: the frame in the highlight's text colour, on the highlight.
    f.click(1);
    const QRgb highlight = f.view->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    const QRgb highlightText =
        f.view->palette().color(QPalette::Active, QPalette::HighlightedText).rgb();
    // With equal colours the next comparison would hold even if no frame were drawn.
    QVERIFY(highlight != highlightText);
    QCOMPARE(outline(1).keys(), only(highlightText));
    QCOMPARE(outline(0).keys(), only(gray));
    // Without the focus the frame goes but the mark stays, and in the colour of the active
    // palette, so a marked row does not fade when the user turns to another control.
    f.view->clearFocus();
    QCOMPARE(outline(1).keys(), only(highlight));
  }

  void draggingADividerRepaintsTheList() {
    ListFixture f(500);
    f.list.append(NewFoundFile("/d/", "a"));
    f.model().syncAppended();
    // Lets the paints caused by showing the list and adding the entry pass first; counted later,
    // they would be taken for the effect of the drag.
    QTest::qWait(20);
    struct PaintCounter : QObject {
      int paints = 0;
      // Returns false so that the viewport still handles its events; the filter merely counts. The
      // counter is declared after the fixture and so is destroyed before the viewport it watches,
      // and Qt drops a filter object that is destroyed.
      bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
      }
    } counter;
    f.view->viewport()->installEventFilter(&counter);
    QWidget* dividers = f.header->viewport();
    // The first divider stands at the standard width of 90. Moving by 30 pixels makes the column
    // 120 wide, and the repaint must come while the button is still held, not first on the
    // release.
    QTest::mousePress(dividers, Qt::LeftButton, {}, QPoint(90, 10));
    QTest::mouseMove(dividers, QPoint(120, 10));
    QTRY_VERIFY(counter.paints > 0);
    QTest::mouseRelease(dividers, Qt::LeftButton, {}, QPoint(120, 10));
    QCOMPARE(f.header->sectionSize(0), 120);
  }

  void marksFollowMouseAndKeyboard() {
    ListFixture f;
    f.list.append(NewFoundFile("/d/", "a", 600));
    f.list.append(NewFoundFile("/d/", "b", 423));
    f.list.append(NewFoundFile("/d/", "c", 1048576));
    f.list.append(NewFoundFile("/d/", "d", 1));
    f.model().syncAppended();
    QSignalSpy changes(f.view, &FoundFilesView::marksChanged);

    // The marked bytes by hand: 600 for a, then 600 + 423 = 1023 with b. The Shift click runs from
    // b, the row last clicked, to d and keeps a, which makes four. Taking a away again leaves 423
    // + 1048576 + 1.
    f.click(0);
    QCOMPARE(f.list.markedCount(), 1u);
    QCOMPARE(f.list.markedBytes(), 600);
    f.click(1, Qt::ControlModifier);
    QCOMPARE(f.list.markedCount(), 2u);
    QCOMPARE(f.list.markedBytes(), 1023);
    f.click(3, Qt::ShiftModifier);  // range from the anchor
    QCOMPARE(f.list.markedCount(), 4u);
    f.click(0, Qt::ControlModifier);
    QCOMPARE(f.list.markedBytes(), 423 + 1048576 + 1);
    QVERIFY(marksMatchSelection(f));

    f.click(2);  // a plain click keeps one mark only
    QCOMPARE(f.list.markedCount(), 1u);
    QTest::keyClick(f.view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(f.list.markedCount(), 2u);
    QTest::keyClick(f.view, Qt::Key_Up);
    QCOMPARE(f.list.markedCount(), 1u);
    QVERIFY(f.list.isMarked(2));
    f.click(2, Qt::ControlModifier);  // unmarking the last mark
    QCOMPARE(f.list.markedCount(), 0u);
    QCOMPARE(f.list.markedBytes(), 0);
    QVERIFY(marksMatchSelection(f));
    // One signal for each of the eight gestures, however many rows it changed: five before the key
    // presses, two key presses and the last Ctrl click.
    QCOMPARE(changes.size(), 8);
  }

  // A list filled afresh has its caret on the first entry and nothing marked.
  void freshListHasItsCaretOnTheFirstEntry() {
    ListFixture f;
    // The second round shows that clear takes the caret's old place, row 1, with it. If it stayed,
    // the refilled list would start elsewhere than on its first entry.
    for (int fill = 0; fill < 2; ++fill) {
      f.list.clear();
      appendNamed(f.list, 0, 4);
      f.model().syncAppended();
      QCOMPARE(f.view->currentIndex().row(), 0);
      QCOMPARE(f.list.markedCount(), 0u);
      // Taking the focus must move neither the caret nor a mark. The Down key then goes from row 0
      // to row 1 and marks that, not row 0.
      f.view->setFocus(Qt::TabFocusReason);
      QCOMPARE(f.view->currentIndex().row(), 0);
      QTest::keyClick(f.view, Qt::Key_Down);
      QCOMPARE(f.list.markedCount(), 1u);
      QVERIFY(f.list.isMarked(1));
      f.view->clearFocus();
    }
  }

  // markCaretEntry acts like the Up key: the caret goes one row up, or stays when it is on the
  // first row, and its row becomes the only mark. Here it stands on row 0 throughout, so row 0 is
  // what gets marked.
  void caretEntryIsMarkedAfterAScan() {
    ListFixture f;
    QSignalSpy changes(f.view, &FoundFilesView::marksChanged);
    f.view->markCaretEntry();  // empty list: nothing happens
    QCOMPARE(changes.size(), 0);

    appendNamed(f.list, 0, 3, 1536);
    f.model().syncAppended();
    f.view->setFocus();
    f.view->markCaretEntry();
    QCOMPARE(f.list.markedCount(), 1u);
    QVERIFY(f.list.isMarked(0));
    QCOMPARE(changes.size(), 1);
    // The caret already on the first entry: it stays and marks it alone again.
    f.click(0, Qt::ControlModifier);
    QCOMPARE(f.list.markedCount(), 0u);
    f.view->markCaretEntry();
    QVERIFY(f.list.isMarked(0));
    QCOMPARE(f.list.markedCount(), 1u);
  }

  // Rows sit at fixed places; keys move the caret page by page and the list scrolls whole rows.
  void keysAndScrollingKeepTheCaretInView() {
    ListFixture f(500);
    appendNamed(f.list, 0, 100, 1);
    f.model().syncAppended();
    f.view->setFocus();
    // Whole rows that fit, rounded down. A page must be larger than 2 because the last part of the
    // test looks at the third visible row.
    const int page = f.view->viewport()->height() / 16;
    QVERIFY(page > 2);
    QScrollBar* bar = f.view->verticalScrollBar();
    // The scroll bar counts rows and not pixels: its largest value puts row 100 - page at the top,
    // so that the last page is full.
    QCOMPARE(bar->maximum(), 100 - page);

    // The caret must be on the row, the row must lie wholly within the viewport, and a point in
    // its middle must lead back to it. The last check ties drawing places and mouse places
    // together.
    const auto caretShown = [&](int row) {
      const QRect rect = f.view->visualRect(f.model().index(row));
      return f.view->currentIndex().row() == row && f.view->viewport()->rect().contains(rect) &&
             f.view->indexAt(rect.center()).row() == row;
    };
    QTest::keyClick(f.view, Qt::Key_End);
    QVERIFY(caretShown(99));
    QCOMPARE(bar->value(), 100 - page);
    QCOMPARE(f.list.markedCount(), std::size_t{1});
    QTest::keyClick(f.view, Qt::Key_PageUp);
    QVERIFY(caretShown(99 - page));
    // The run starts where the plain PageUp left its mark, at 99 - page, and reaches row 0, which
    // makes 100 - page rows.
    QTest::keyClick(f.view, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(f.list.markedCount(), std::size_t(100 - page));
    QVERIFY(caretShown(0));
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(f.view, Qt::Key_PageDown);
    QVERIFY(caretShown(page));
    QCOMPARE(f.list.markedCount(), std::size_t{1});

    // After scrolling, the marked row is drawn where the view says it is.
    f.view->scrollTo(f.model().index(50), QAbstractItemView::PositionAtTop);
    f.click(52);
    QVERIFY(f.list.isMarked(52));
    const QImage image = f.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb highlight = f.view->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    QCOMPARE(image.pixel(1, 2 * 16 + 1), highlight);
    QCOMPARE(image.pixel(1, 1 * 16 + 1), DesignedGround().rgb());
  }

  // A deletion run removes entries from the last to the first while the user's marks stand;
  // removals are the program's changes and raise no marksChanged.
  void removalsAndClearKeepMarksAndSelectionInStep() {
    ListFixture f;
    appendNamed(f.list, 0, 8, 10);
    f.model().syncAppended();
    appendNamed(f.list, 8, 10, 10);  // not yet announced
    f.click(1);
    f.click(5, Qt::ShiftModifier);
    QCOMPARE(f.list.markedCount(), 5u);
    // Installed after the two clicks, so it counts nothing of what the user did, and the removals
    // and the clear below must leave it at zero.
    QSignalSpy changes(f.view, &FoundFilesView::marksChanged);

    f.list.remove(9);  // waiting row
    f.list.remove(5);  // last of the marked range
    f.list.remove(3);  // inside the marked range
    f.list.remove(0);  // before it
    QCOMPARE(changes.size(), 0);
    // Rows 1 to 5 were marked. Removing 5 and 3 takes two marks away; 9 and 0 had none. Three
    // marks of 10 bytes remain, on f1, f2 and f4, which have moved to rows 0, 1 and 2.
    QCOMPARE(f.list.markedCount(), 3u);
    QCOMPARE(f.list.markedBytes(), 30);
    QVERIFY(marksMatchSelection(f));
    f.model().syncAppended();
    // f8 was still waiting during the removals and now arrives as the last row; f9 was removed
    // before it was ever shown.
    QCOMPARE(shownNames(f.model()), (QStringList{"f1", "f2", "f4", "f6", "f7", "f8"}));
    QVERIFY(marksMatchSelection(f));

    f.list.clear();
    QCOMPARE(f.list.markedCount(), 0u);
    QCOMPARE(f.view->selectionModel()->selectedRows().size(), 0);
    QCOMPARE(changes.size(), 0);
    appendNamed(f.list, 0, 2);
    f.model().syncAppended();
    QVERIFY(marksMatchSelection(f));
  }

  // A mark lives in the record: an entry the list holds marked shows as marked when its row
  // arrives, and a Ctrl click unmarks the record.
  void entriesArrivingMarkedShowAsMarked() {
    ListFixture f;
    NewFoundFile marked("/d/", "b", 20);
    // Set on the new entry itself, before the list or the model knows it, so no gesture of the
    // view is involved in this mark.
    marked.marked = true;
    f.list.append(NewFoundFile("/d/", "a", 10));
    f.list.append(marked);
    f.list.append(NewFoundFile("/d/", "c", 30));
    f.model().syncAppended();
    QCOMPARE(f.list.markedCount(), 1u);
    QVERIFY(marksMatchSelection(f));

    f.click(1, Qt::ControlModifier);
    QCOMPARE(f.list.markedCount(), 0u);
    QVERIFY(marksMatchSelection(f));
    // The row just unmarked is where this run begins: rows 1 and 2 are marked and row 0 is not.
    f.click(2, Qt::ShiftModifier);
    QCOMPARE(f.list.markedCount(), 2u);
    QVERIFY(f.list.isMarked(1) && f.list.isMarked(2));
    QVERIFY(marksMatchSelection(f));
  }

  // Every gesture of the list as it marks rows, pinned row by row: what Qt's extended selection
  // makes of clicks, Shift's anchored runs, Ctrl's toggles and the keys, carried out on the
  // records. Also the steps where a record's mark changes behind the view's back: a following
  // click or key acts on the marks as the records hold them.
  void marksFollowEveryGesture_data() {
    // A row of the table gives the number of entries, the steps for act, the marked rows in
    // ascending order, the caret's row at the end, and how often marksChanged was raised in all. A
    // step that leaves the marks as they were adds nothing to that last number.
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("changes");  // marksChanged signals
    QTest::newRow("plain click") << 12 << QStringList{"click 3"} << QList<int>{3} << 3 << 1;
    QTest::newRow("shift click from a click")
        << 12 << QStringList{"click 1", "shift 4"} << QList<int>{1, 2, 3, 4} << 4 << 2;
    QTest::newRow("shift click shrinks the run")
        << 12 << QStringList{"click 1", "shift 4", "shift 2"} << QList<int>{1, 2} << 2 << 3;
    // A run belongs to its anchor, row 4: the first Shift click marks 4 to 6, and the second
    // replaces that by 1 to 4, so 5 and 6 lose their marks.
    QTest::newRow("shift click across the anchor")
        << 12 << QStringList{"click 4", "shift 6", "shift 1"} << QList<int>{1, 2, 3, 4} << 1 << 3;
    QTest::newRow("ctrl keeps marks, shift runs from it")
        << 12 << QStringList{"click 1", "ctrl 3", "shift 6", "shift 4"} << QList<int>{1, 3, 4} << 4
        << 4;
    // The Ctrl click on 3 makes the earlier mark on 5 an older one and starts a new run. The run
    // grows to 3 to 6 and shrinks to 3 to 4; 6 is given up, but 5 stays, since it was marked
    // before the run.
    QTest::newRow("a shrinking run keeps older marks")
        << 12 << QStringList{"click 5", "ctrl 3", "shift 6", "shift 4"} << QList<int>{3, 4, 5} << 4
        << 4;
    QTest::newRow("ctrl unmarks, shift then")
        << 12 << QStringList{"click 0", "ctrl 2", "ctrl 0", "shift 4"} << QList<int>{0, 2, 3, 4}
        << 4 << 4;
    QTest::newRow("ctrl twice on one row")
        << 12 << QStringList{"ctrl 2", "ctrl 2"} << QList<int>{} << 2 << 2;
    QTest::newRow("ctrl+shift click") << 12 << QStringList{"click 1", "ctrl 8", "ctrl+shift 5"}
                                      << QList<int>{1, 5, 6, 7, 8} << 5 << 3;
    QTest::newRow("shift click first of all")
        << 12 << QStringList{"shift 3"} << QList<int>{0, 1, 2, 3} << 3 << 1;
    QTest::newRow("plain click on a marked row")
        << 12 << QStringList{"click 2", "shift 5", "click 3"} << QList<int>{3} << 3 << 3;
    // The second click changes no mark and so raises no signal, which leaves the count at one.
    QTest::newRow("plain click on the only mark")
        << 12 << QStringList{"click 4", "click 4"} << QList<int>{4} << 4 << 1;
    // A click on the empty ground takes the marks away but leaves the caret on row 4, so the
    // keyboard goes on from there.
    QTest::newRow("click below the rows")
        << 8 << QStringList{"click 2", "shift 4", "below"} << QList<int>{} << 4 << 3;
    QTest::newRow("ctrl click below the rows")
        << 8 << QStringList{"click 2", "ctrl+shift 4", "below"} << QList<int>{} << 4 << 3;
    QTest::newRow("ctrl drag over unmarked rows")
        << 12 << QStringList{"click 0", "drag ctrl 2 5"} << QList<int>{0, 2, 3, 4, 5} << 5 << 5;
    QTest::newRow("ctrl drag back up")
        << 12 << QStringList{"click 0", "drag ctrl 7 3"} << QList<int>{0, 3, 4, 5, 6, 7} << 3 << 6;
    QTest::newRow("shift drag") << 12 << QStringList{"click 2", "drag shift 5 7"}
                                << QList<int>{2, 3, 4, 5, 6, 7} << 7 << 4;
    // The drag shrinks the run and turns it round: from the anchor 2 it covers 2 to 3 at the
    // press, 2 alone after the first move, and 1 to 2 after the second. With the two clicks
    // before, that is five changes.
    QTest::newRow("shift drag back over the anchor")
        << 12 << QStringList{"click 2", "shift 4", "drag shift 3 1"} << QList<int>{1, 2} << 1 << 5;
    // The mark on 1 is older than the run from 8. The press on 3 marks 3 to 8, and the moves over
    // 4, 5 and 6 shorten this to 6 to 8, while 1 is kept because Ctrl is held.
    QTest::newRow("ctrl+shift drag")
        << 12 << QStringList{"click 1", "ctrl 8", "drag ctrl+shift 3 6"} << QList<int>{1, 6, 7, 8}
        << 6 << 6;
    QTest::newRow("down and up") << 12 << QStringList{"click 2", "key Down", "key Down", "key Up"}
                                 << QList<int>{3} << 3 << 4;
    QTest::newRow("shift down, shift up")
        << 12 << QStringList{"click 2", "key shift+Down", "key shift+Down", "key shift+Up"}
        << QList<int>{2, 3} << 3 << 4;
    QTest::newRow("shift up over the anchor")
        << 12 << QStringList{"click 2", "key shift+Down", "key shift+Up", "key shift+Up"}
        << QList<int>{1, 2} << 1 << 4;
    QTest::newRow("ctrl down moves only the caret")
        << 12 << QStringList{"click 2", "key ctrl+Down", "key ctrl+Down"} << QList<int>{2} << 4
        << 1;
    // Ctrl+Down moves the caret to 4 without a mark, and the Shift run then begins at the caret
    // and not at the click. The mark on 2 goes, as Ctrl is no longer held.
    QTest::newRow("ctrl down then shift down")
        << 12 << QStringList{"click 2", "key ctrl+Down", "key ctrl+Down", "key shift+Down"}
        << QList<int>{4, 5} << 5 << 2;
    // Unlike in the row before, Ctrl+Space marks row 3 beside row 2, so 2 counts as an older mark
    // and survives the Shift run over 3 and 4.
    QTest::newRow("ctrl space then shift down")
        << 12 << QStringList{"click 2", "key ctrl+Down", "key ctrl+Space", "key shift+Down"}
        << QList<int>{2, 3, 4} << 4 << 3;
    QTest::newRow("ctrl space twice")
        << 12 << QStringList{"click 2", "key ctrl+Down", "key ctrl+Space", "key ctrl+Space"}
        << QList<int>{2} << 3 << 3;
    QTest::newRow("space marks the caret row")
        << 12 << QStringList{"click 3", "key ctrl+Down", "key Space"} << QList<int>{3, 4} << 4 << 2;
    QTest::newRow("space on a marked row")
        << 12 << QStringList{"click 3", "key Space"} << QList<int>{3} << 3 << 1;
    QTest::newRow("shift home and end")
        << 30 << QStringList{"click 3", "key shift+Home", "key shift+End"}
        << QList<int>{3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                      17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}
        << 29 << 3;
    QTest::newRow("home and end") << 30 << QStringList{"click 3", "key End", "key Home"}
                                  << QList<int>{0} << 0 << 3;
    // A page is 11 rows here, so PageDown goes from 3 to 14, and Shift+PageUp runs back from 14 to
    // 3.
    QTest::newRow("page down and shift page up")
        << 30 << QStringList{"click 3", "key PgDn", "key shift+PgUp"}
        << QList<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14} << 3 << 3;
    QTest::newRow("ctrl page down")
        << 30 << QStringList{"click 3", "key ctrl+PgDn", "key shift+Down"} << QList<int>{14, 15}
        << 15 << 2;
    QTest::newRow("ctrl home, ctrl end")
        << 30 << QStringList{"click 3", "key ctrl+End", "key ctrl+Home", "key Space"}
        << QList<int>{0, 3} << 0 << 2;
    QTest::newRow("ctrl a") << 30 << QStringList{"click 3", "key ctrl+A"}
                            << QList<int>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                          10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                          20, 21, 22, 23, 24, 25, 26, 27, 28, 29}
                            << 3 << 2;
    // The second Ctrl+A finds every row marked and raises no further signal.
    QTest::newRow("ctrl a twice") << 30 << QStringList{"key ctrl+A", "key ctrl+A"}
                                  << QList<int>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                                20, 21, 22, 23, 24, 25, 26, 27, 28, 29}
                                  << 0 << 1;
    // The caret stayed on row 3 during Ctrl+A, so the Shift run covers 3 and 2 and replaces the
    // marks on the other rows.
    QTest::newRow("ctrl a then shift up")
        << 30 << QStringList{"click 3", "key ctrl+A", "key shift+Up"} << QList<int>{2, 3} << 2 << 3;
    QTest::newRow("ctrl a then ctrl click")
        << 30 << QStringList{"key ctrl+A", "ctrl 4", "shift 6"}
        << QList<int>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                      15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}
        << 6 << 3;
    QTest::newRow("ctrl a then a click")
        << 30 << QStringList{"key ctrl+A", "click 4"} << QList<int>{4} << 4 << 2;
    QTest::newRow("up at the first row")
        << 12 << QStringList{"click 0", "ctrl 3", "key Up"} << QList<int>{2} << 2 << 3;
    QTest::newRow("down at the last row")
        << 12 << QStringList{"key End", "ctrl 2", "key Down"} << QList<int>{3} << 3 << 3;
    // The caret stands on 3 with nothing marked; markCaretEntry moves it up to 2 and marks that
    // row.
    QTest::newRow("caret entry") << 12 << QStringList{"click 3", "ctrl 3", "caret"} << QList<int>{2}
                                 << 2 << 3;
    QTest::newRow("caret entry at the top")
        << 12 << QStringList{"caret", "caret"} << QList<int>{0} << 0 << 1;
    // Without the new rows, the Shift click on 2 would shrink the run to 1 and 2. The arriving
    // batch ends the run and makes its marks older ones, so 3 stays and the last step changes
    // nothing: two signals and not three.
    QTest::newRow("a batch arrives during a run")
        << 12 << QStringList{"click 1", "shift 3", "append 2", "shift 2"} << QList<int>{1, 2, 3}
        << 2 << 2;
    // Removing row 0 moves the marks 1 to 4 up to 0 to 3, and the anchor goes with its entry from
    // 1 to 0. The Shift click on 5 therefore marks 0 to 5.
    QTest::newRow("a removal during a run")
        << 12 << QStringList{"click 1", "shift 4", "remove 0", "shift 5"}
        << QList<int>{0, 1, 2, 3, 4, 5} << 5 << 3;
    // A removal ends the run even when it lies outside it, so the click on 2 no longer takes away
    // 3 and 4 and raises no signal.
    QTest::newRow("a removal outside the run")
        << 12 << QStringList{"click 1", "shift 4", "remove 9", "shift 2"} << QList<int>{1, 2, 3, 4}
        << 2 << 2;
    // The next run works on the records as they are: it reaches from 1 to 5 and marks row 2 again,
    // which had been unmarked in between.
    QTest::newRow("engine unmarks inside a run")
        << 12 << QStringList{"click 1", "shift 4", "engine unmark 2", "shift 5"}
        << QList<int>{1, 2, 3, 4, 5} << 5 << 3;
    QTest::newRow("engine marks, ctrl click unmarks")
        << 12 << QStringList{"click 1", "engine mark 6", "ctrl 6"} << QList<int>{1} << 6 << 2;
    // The run is shortened or extended on its own rows only; the mark set on 5 in the record is no
    // part of it and stays.
    QTest::newRow("engine marks, shift click keeps it")
        << 12 << QStringList{"click 1", "engine mark 5", "shift 3"} << QList<int>{1, 2, 3, 5} << 3
        << 2;
    // The anchor is a place and not a mark, so it still holds after the record's mark is gone, and
    // the run covers 1 and 2.
    QTest::newRow("engine unmarks the click, shift down")
        << 12 << QStringList{"click 1", "engine unmark 1", "key shift+Down"} << QList<int>{1, 2}
        << 2 << 2;
    QTest::newRow("engine unmarks, click clears the rest")
        << 12 << QStringList{"click 1", "ctrl 4", "engine unmark 4", "engine mark 7", "click 2"}
        << QList<int>{2} << 2 << 3;
    QTest::newRow("engine marks, space")
        << 12 << QStringList{"engine mark 0", "key ctrl+Space"} << QList<int>{} << 0 << 1;
  }
  void marksFollowEveryGesture() {
    QFETCH(int, rows);
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, marked);
    QFETCH(int, caret);
    QFETCH(int, changes);
    ListFixture f;
    appendNamed(f.list, 0, rows);
    f.model().syncAppended();
    // Installed after the first batch, so that the signals counted are those of the steps.
    QSignalSpy told(f.view, &FoundFilesView::marksChanged);
    for (const QString& step : steps) act(f, step);
    QCOMPARE(markedRows(f.list), marked);
    QCOMPARE(f.view->currentIndex().row(), caret);
    QCOMPARE(told.size(), changes);
    QVERIFY(marksMatchSelection(f));
  }

  void doubleClickRequestsDeletion() {
    ListFixture f;
    appendNamed(f.list, 0, 3);
    f.model().syncAppended();
    QSignalSpy requests(f.view, &FoundFilesView::deleteRequested);
    // The first click marks the row, and the clicks inside the double click must neither unmark it
    // nor raise a second request.
    f.click(1);
    QTest::mouseDClick(f.view->viewport(), Qt::LeftButton, {}, f.centreOf(1));
    QCOMPARE(requests.size(), 1);
    QVERIFY(f.list.isMarked(1));
    QCOMPARE(f.list.markedCount(), 1u);
  }

  void dragCarriesTheMarkedEntriesOnly() {
    ListFixture f;
    appendNamed(f.list, 0, 3);
    f.model().syncAppended();
    // Nothing marked: the drag starts all the same, and the bin will refuse it.
    std::unique_ptr<QDrag> none(f.view->makeMarkedDrag());
    QVERIFY(none);

    // One mark gives the cursor for a single entry and two marks the one for several. The tests
    // compare images because cursors with pixmaps have no other value to compare. The drags are
    // owned by the local pointers, which are declared after the fixture and so release them before
    // the view goes.
    f.click(0);
    std::unique_ptr<QDrag> one(f.view->makeMarkedDrag());
    QVERIFY(one);
    QCOMPARE(one->dragCursor(Qt::MoveAction).toImage(),
             FoundFilesView::dragCursor(false).toImage());
    f.click(2, Qt::ControlModifier);
    std::unique_ptr<QDrag> several(f.view->makeMarkedDrag());
    QCOMPARE(several->dragCursor(Qt::MoveAction).toImage(),
             FoundFilesView::dragCursor(true).toImage());
    // If the two images were alike, the comparisons above could not tell one entry from several.
    QVERIFY(FoundFilesView::dragCursor(true).toImage() !=
            FoundFilesView::dragCursor(false).toImage());
    QVERIFY(several->mimeData()->hasFormat(FoundFilesView::kDragMimeType));
  }

  // When a press becomes a drag: after 5 pixels across or up or down; not with Shift or Ctrl
  // on an entry that was not marked, nor with Shift alone on one that was. Real drags; the
  // offscreen platform has none, so ctest runs this program under xvfb-run.
  void dragBeginsAfterFivePixels_data() {
    // The move is the pointer's offset from the press. Row 0 is marked beforehand and row 1 is
    // not; onMarked chooses which of them is pressed. Where no drag begins, the expected marks are
    // empty because nothing is recorded, not because nothing is marked.
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<int>("keys");
    QTest::addColumn<bool>("onMarked");
    QTest::addColumn<bool>("drag");
    QTest::addColumn<QList<int>>("markedAtDrag");  // for a drag: the marks it starts with
    // Four pixels both ways add up to 8, yet no drag begins: the distance counts for each
    // direction by itself and not as a sum.
    QTest::newRow("4 across, 4 down") << QPoint(4, 4) << 0 << true << false << QList<int>{};
    QTest::newRow("5 across") << QPoint(5, 0) << 0 << true << true << QList<int>{0};
    // The press itself marks the entry it hits, so a drag that begins on the unmarked row 1
    // carries that row and no longer row 0.
    QTest::newRow("5 up") << QPoint(0, -5) << 0 << false << true << QList<int>{1};
    QTest::newRow("Shift, unmarked entry")
        << QPoint(0, 20) << int(Qt::ShiftModifier) << false << false << QList<int>{};
    QTest::newRow("Ctrl, unmarked entry")
        << QPoint(0, 20) << int(Qt::ControlModifier) << false << false << QList<int>{};
    QTest::newRow("Ctrl, marked entry: marks kept")
        << QPoint(0, 20) << int(Qt::ControlModifier) << true << true << QList<int>{0};
    QTest::newRow("Shift, marked entry")
        << QPoint(0, 20) << int(Qt::ShiftModifier) << true << false << QList<int>{};
  }
  void dragBeginsAfterFivePixels() {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
      QSKIP("no drag and drop offscreen; ctest runs this program under xvfb-run");
    QFETCH(QPoint, move);
    QFETCH(int, keys);
    QFETCH(bool, onMarked);
    QFETCH(bool, drag);
    QFETCH(QList<int>, markedAtDrag);
    ListFixture f;
    appendNamed(f.list, 0, 4);
    f.model().syncAppended();
    f.click(0);
    const auto modifiers = Qt::KeyboardModifiers(keys);
    QWindow* window = f.panel.windowHandle();
    const QPoint start = f.view->viewport()->mapTo(&f.panel, f.centreOf(onMarked ? 0 : 1));
    bool dragging = false;
    QList<int> marks;
    // A running drag has an event loop of its own and holds up the mouse move below, so the look
    // at it has to come from a timer. The drag is found as a child of the view; if there is none,
    // nothing is recorded. The release sent here is what ends the drag and lets the test go on.
    QTimer::singleShot(50, f.view, [&] {
      if (!f.view->findChild<QDrag*>()) return;
      dragging = true;
      for (int row = 0; row < 4; ++row)
        if (f.list.isMarked(static_cast<std::size_t>(row))) marks << row;
      QTest::mouseRelease(window, Qt::LeftButton, modifiers, start + move);
    });
    QTest::mousePress(window, Qt::LeftButton, modifiers, start);
    QTest::mouseMove(window, start + move);  // a drag runs here until the release
    // Longer than the timer's 50 ms, so that it has fired even where no drag held up the move. In
    // that case the button is still down and is released in the next line.
    QTest::qWait(100);
    if (!dragging) QTest::mouseRelease(window, Qt::LeftButton, modifiers, start + move);
    QCOMPARE(dragging, drag);
    QCOMPARE(marks, markedAtDrag);
  }

  // A real drag from the list with two entries marked.
  void draggingMarkedEntries_data() {
    QTest::addColumn<bool>("ontoTrash");
    QTest::addColumn<bool>("unmarkOnTheWay");
    QTest::addColumn<int>("drops");
    QTest::addColumn<QList<int>>("markedAfter");
    QTest::newRow("onto the trash") << true << false << 1 << QList<int>{0, 1};
    // Letting go over the list itself is no drop: the outcome is that of a plain click on the row
    // under the pointer, so row 2 is the only mark.
    QTest::newRow("onto the list: a click") << false << false << 0 << QList<int>{2};
    // The marks cleared while the drag runs: the bin shows no-drop and takes nothing.
    QTest::newRow("onto the trash, nothing marked by then") << true << true << 0 << QList<int>{};
  }
  void draggingMarkedEntries() {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
      QSKIP("no drag and drop offscreen; ctest runs this program under xvfb-run");
    QFETCH(bool, ontoTrash);
    QFETCH(bool, unmarkOnTheWay);
    QFETCH(int, drops);
    QFETCH(QList<int>, markedAfter);
    ListFixture f;
    appendNamed(f.list, 0, 3);
    f.model().syncAppended();
    f.click(0);
    f.click(1, Qt::ControlModifier);
    QWidget bin;
    bin.resize(149, 73);
    bin.move(600, 300);
    // The target is a child of bin and also a local object. Being declared after its parent, it is
    // destroyed first and takes itself off the parent's list, so it is not deleted twice.
    TrashDropTarget trash(f.list, &bin);
    bin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bin));
    QSignalSpy dropped(&trash, &TrashDropTarget::dropped);

    QWidget* viewport = f.view->viewport();
    // Filled by the timer while the drag runs, and read after it. The override cursor set for a
    // drag is gone by the time the test goes on.
    QImage cursorOverTarget;
    Qt::CursorShape shapeOverTarget = Qt::ArrowCursor;
    QWidget* target = ontoTrash ? static_cast<QWidget*>(&trash) : viewport;
    const QPoint at = ontoTrash ? QPoint(20, 20) : f.centreOf(2);
    // The release goes to the window, as a real one does.
    QTimer::singleShot(50, target, [&] {
      // The clear goes through Qt's selection model, although the marks live in the records; it
      // has to reach them, as both the bin's refusal and the empty list of marks at the end show.
      if (unmarkOnTheWay) f.view->selectionModel()->clear();
      QWindow* window = target->window()->windowHandle();
      const QPoint inWindow = target->mapTo(target->window(), at);
      QTest::mouseMove(window, inWindow);
      if (const QCursor* cursor = QGuiApplication::overrideCursor()) {
        cursorOverTarget = cursor->pixmap().toImage();
        shapeOverTarget = cursor->shape();
      }
      QCursor::setPos(window->mapToGlobal(inWindow));
      QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow);
    });
    QWindow* listWindow = f.panel.windowHandle();
    const QPoint start = viewport->mapTo(&f.panel, f.centreOf(0));
    QTest::mousePress(listWindow, Qt::LeftButton, {}, start);
    // Two pixels are below the distance at which a drag begins; the move by 20 then goes past it.
    // That second call does not return until the timer has released the button.
    QTest::mouseMove(listWindow, start + QPoint(0, 2));
    QTest::mouseMove(listWindow, start + QPoint(0, 20));  // runs the drag until the release
    // The bin raises its signal only after the drop has been dealt with, so the event loop must
    // run once more before the drops are counted.
    QTest::qWait(50);
    QCOMPARE(dropped.size(), drops);
    if (ontoTrash && !unmarkOnTheWay)
      QCOMPARE(cursorOverTarget, FoundFilesView::dragCursor(true).toImage());
    if (unmarkOnTheWay) QCOMPARE(shapeOverTarget, Qt::ForbiddenCursor);
    QList<int> marked;
    for (int row = 0; row < 3; ++row)
      if (f.list.isMarked(static_cast<std::size_t>(row))) marked << row;
    QCOMPARE(marked, markedAfter);
  }

  // The payload names the list it came from, so a drag of the right type from another list is
  // refused as well. The type, the list and a mark in the bin's own list must all be right for the
  // bin to accept.
  void trashAcceptsOnlyTheListsDragWhileEntriesAreMarked_data() {
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("otherList");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("marked") << true << FoundFilesView::kDragMimeType << false << true;
    QTest::newRow("nothing marked") << false << FoundFilesView::kDragMimeType << false << false;
    QTest::newRow("text") << true << "text/plain" << false << false;
    QTest::newRow("another list") << true << FoundFilesView::kDragMimeType << true << false;
  }
  void trashAcceptsOnlyTheListsDragWhileEntriesAreMarked() {
    QFETCH(bool, marked);
    QFETCH(QString, type);
    QFETCH(bool, otherList);
    QFETCH(bool, accepted);
    FoundFileList list, other;
    appendNamed(list, 0, 2);
    if (marked) list.setMarked(1, true);
    QWidget panel;
    panel.resize(149, 73);
    TrashDropTarget trash(list, &panel);
    panel.show();
    QCOMPARE(trash.objectName(), QString("ImageTrash"));
    QCOMPARE(trash.toolTip(), QString("Drag and Drop"));
    QCOMPARE(trash.geometry(), panel.rect());
    // The target fills its panel and has to follow when the panel changes its size.
    panel.resize(160, 80);
    QCOMPARE(trash.geometry(), panel.rect());
    QSignalSpy dropped(&trash, &TrashDropTarget::dropped);

    QMimeData mime;
    mime.setData(type, FoundFilesView::dragPayload(otherList ? other : list));
    const QPoint at(20, 20);
    // The events are built and sent by hand, without a real drag, so this test needs no platform
    // that supports one. Enter, move and drop are asked separately, since the answer to one does
    // not settle the next.
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&trash, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&trash, &move);
    QCOMPARE(move.isAccepted(), accepted);
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&trash, &drop);
    QCOMPARE(drop.isAccepted(), accepted);
    QCOMPARE(dropped.size(), 0);  // emitted after the drop's own handling
    QTest::qWait(20);
    QCOMPARE(dropped.size(), accepted ? 1 : 0);
  }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so its generated
// meta-object code has to be included here, after the class.
QTEST_MAIN(ResultListTest)
#include "tst_resultlist.moc"
