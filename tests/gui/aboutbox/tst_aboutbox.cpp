/*
 * Tests the about dialog through its real widgets: the version table, its resistance to editing
 * and sorting, the exact layout, the highlighted row under the pointer, and the place and page
 * kept between two openings. Each test builds its own dialog and reaches the widgets through
 * form(). Where input or visible areas matter, the dialog is shown and its exposure awaited first,
 * since native window and final layout exist only then. The last test runs the dialog modally and
 * therefore acts from timers inside its event loop.
 */
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "aboutbox/HotTrackList.h"
#include "aboutbox/Unit1.h"
#include "ui_Unit1.h"

// Qt Test runs the private slots as tests; the static helpers stand outside that section and so
// are not run.
class AboutBoxTest : public QObject {
  Q_OBJECT

  static QStringList column(const QTableWidget* list, int c) {
    QStringList cells;
    // item() gives null for a cell that was never filled, so each row needs an item in column c.
    for (int r = 0; r < list->rowCount(); ++r) cells << list->item(r, c)->text();
    return cells;
  }

  // Through the window, so hover, enter and leave reach the widget under the pointer.
  static void movePointer(QWidget* widget, QPoint pos) {
    // The event goes to the native window, hence the mapping to window coordinates. windowHandle()
    // is null before the window has been created, so the dialog must be shown first.
    QTest::mouseMove(widget->window()->windowHandle(), widget->mapTo(widget->window(), pos));
  }

 private slots:
  // The program's own version resource, built from the project version, as the list shows it.
  void versionListShowsTheProgramsNineRows() {
    TAboutBox box;
    const QTableWidget* list = box.form().ListView1;
    QCOMPARE(list->columnCount(), 2);
    QCOMPARE(list->horizontalHeaderItem(0)->text(), QString("Resource"));
    QCOMPARE(list->horizontalHeaderItem(1)->text(), QString("Value"));
    QCOMPARE(column(list, 0), (QStringList{"Product Name", "Product Version", "Company Name",
                                           "Legal Copyright", "File Description", "File Version",
                                           "Internal Name", "Original Filename", "Comments"}));
    // Same row order as the names just compared, so values[5] belongs to "File Version". Rows 2,
    // 3, 7 and 8 are only checked for not being empty.
    const QStringList values = column(list, 1);
    QCOMPARE(values[0], QString("Mosswick 1.2"));
    QCOMPARE(values[1], QString("1.2.2.3"));
    QCOMPARE(values[4], QString::fromUtf8("Datenträger-Bereinigung"));
    QCOMPARE(values[5], QString("1.2.2.3"));
    QCOMPARE(values[6], QString("Mosswick"));
    for (const QString& value : values) QVERIFY(!value.isEmpty());
    // The heading in the list's face, 11 pixels, as the rows.
    QCOMPARE(list->horizontalHeader()->font(), list->font());
    // pixelSize() is -1 for a font set in points, so this also proves that the size was given in
    // pixels.
    QCOMPARE(list->font().pixelSize(), 11);

    // Each column as wide as the wider of its heading and its widest cell.
    const QHeaderView* header = list->horizontalHeader();
    for (int c = 0; c < 2; ++c) {
      // Starts with the heading's width and grows with each wider cell: a heading of 60 and a
      // widest cell of 140 ask for at least 140. More is allowed, for margins.
      int widest = header->sectionSizeHint(c);
      for (int r = 0; r < list->rowCount(); ++r)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(r, c)->text()));
      QVERIFY2(header->sectionSize(c) >= widest, qPrintable(QString::number(c)));
    }
  }

  void listIsReadOnlyAndHeadingClicksDoNothing() {
    TAboutBox box;
    box.form().PageControl1->setCurrentIndex(1);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTableWidget* list = box.form().ListView1;
    const QStringList before = column(list, 0);

    QHeaderView* header = list->horizontalHeader();
    // Sorting would show in the row order: ascending, "Comments" would move ahead of "Product
    // Name".
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionPosition(0) + 5, header->height() / 2));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionPosition(1) + 5, header->height() / 2));
    QCOMPARE(column(list, 0), before);

    const QRect cell = list->visualItemRect(list->item(2, 1));
    // Double click, F2 and plain typing are the usual ways to open a cell's editor, which would
    // appear as a QLineEdit inside the viewport. Return would then commit the typed text, so the
    // cell is compared once more afterwards.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClick(list->viewport(), Qt::Key_F2);
    QVERIFY(list->viewport()->findChildren<QLineEdit*>().isEmpty());  // no editor opened
    QTest::keyClicks(list->viewport(), "xyz");
    QTest::keyClick(list->viewport(), Qt::Key_Return);
    QCOMPARE(list->item(2, 1)->text(), QString("Quarnex"));
    QCOMPARE(column(list, 0), before);
  }

  void layoutOfTheDialog() {
    TAboutBox box;
    QCOMPARE(box.windowTitle(), QString::fromUtf8("Info über"));
    QCOMPARE(box.size(), QSize(329, 259));
    // Equal limits make the size fixed.
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QVERIFY(!(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(box.form().PageControl1->geometry(), QRect(8, 8, 313, 217));
    QCOMPARE(box.form().PageControl1->count(), 2);
    QCOMPARE(box.form().PageControl1->tabText(0), QString::fromUtf8("Info über Mosswick"));
    QCOMPARE(box.form().PageControl1->tabText(1), QString("Versionsinfo"));
    QCOMPARE(box.form().PageControl1->currentIndex(), 0);

    QCOMPARE(box.form().Button1->text(), QString("&OK"));
    QCOMPARE(box.form().Button1->size(), QSize(75, 25));
    // The page control spans x 8 to 320, so both centres lie at 164.
    QCOMPARE(box.form().Button1->geometry().center().x(),
             box.form().PageControl1->geometry().center().x());
    QVERIFY(box.form().Button1->y() > box.form().PageControl1->geometry().bottom());

    // The picture is stretched to 273 x 177 and the panel shows only its upper 167 rows.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.form().Panel1->size(), QSize(275, 169));
    // The picture keeps its own size; only the label scales it, by different factors across and
    // down (273/400 and 177/290), so the proportions change.
    QCOMPARE(box.form().Image1->pixmap().size(), QSize(400, 290));
    QCOMPARE(box.form().Image1->size(), QSize(273, 177));
    QVERIFY(box.form().Image1->hasScaledContents());
    // Empty for a widget that isn't on screen, so this must come after the exposure.
    QCOMPARE(box.form().Image1->visibleRegion().boundingRect().height(), 167);
    // Taken from the unscaled picture. A grey pixel has hue -1 and fails as well.
    const QColor corner = box.form().Image1->pixmap().toImage().pixelColor(4, 4);
    QVERIFY2(corner.hslHue() >= 260 && corner.hslHue() <= 300, "violet title picture");

    QCOMPARE(box.form().Label1->geometry(), QRect(7, 152, 257, 12));
    QVERIFY(!box.form().Label1->text().isEmpty());
    QCOMPARE(box.form().Label1->font().pixelSize(), 9);
    // families() returns what was asked for, not the font found, so this holds on machines without
    // Arial too.
    QCOMPARE(box.form().Label1->font().families().constFirst(), QString("Arial"));
    QCOMPARE(box.form().Label1->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(box.form().Label1->palette().color(QPalette::Window), QColor(Qt::black));
    // Without it the black Window colour of the palette would not be painted.
    QVERIFY(box.form().Label1->autoFillBackground());

    // The list reaches past the page's right edge and is cut off there.
    QCOMPARE(box.form().ListView1->geometry(), QRect(8, 10, 345, 169));
    // A page gets its final size only when it becomes the current one, so switch before measuring
    // TabSheet2.
    box.form().PageControl1->setCurrentIndex(1);
    // The list ends at x 352, while the whole page control is only 313 wide.
    QVERIFY(box.form().ListView1->geometry().right() > box.form().TabSheet2->width());
  }

  void rowUnderThePointerIsUnderlinedWithAHand() {
    TAboutBox box;
    box.form().PageControl1->setCurrentIndex(1);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    HotTrackList* list = box.form().ListView1;
    const QRect row2 = list->visualItemRect(list->item(2, 0));

    movePointer(list->viewport(), row2.center());
    // Retried, because the move is handled by the event loop some time after it is sent.
    QTRY_COMPARE(list->hotRow(), 2);
    QVERIFY(list->item(2, 0)->font().underline());
    QVERIFY(list->item(2, 1)->font().underline());
    QVERIFY(!list->item(1, 0)->font().underline());
    QCOMPARE(list->viewport()->cursor().shape(), Qt::PointingHandCursor);

    const QRect row4 = list->visualItemRect(list->item(4, 0));
    movePointer(list->viewport(), row4.center());
    QTRY_COMPARE(list->hotRow(), 4);
    // Moving straight from row to row must also clear the old one, without the pointer leaving the
    // list between.
    QVERIFY(!list->item(2, 0)->font().underline());
    QVERIFY(list->item(4, 0)->font().underline());

    // The button lies outside the list, so this move makes the list see the pointer leave.
    movePointer(box.form().Button1, box.form().Button1->rect().center());
    QTRY_COMPARE(list->hotRow(), -1);
    QVERIFY(!list->item(4, 0)->font().underline());
    QCOMPARE(list->viewport()->cursor().shape(), Qt::ArrowCursor);
  }

  // Centred on the screen the first time (not over its owner), then where it was closed,
  // on the page last chosen.
  void placeAndPageSurviveClosing() {
    QWidget owner;
    // Small and in the top left corner, so a dialog centred over its owner would end up far from
    // the screen's centre.
    owner.setGeometry(0, 0, 200, 120);
    owner.show();
    TAboutBox box(&owner);
    QPoint first;
    // Fires once exec() has shown the dialog and runs its loop. The centre is read before the
    // move, and the click on the button ends exec().
    QTimer::singleShot(0, &box, [&] {
      first = box.frameGeometry().center();
      box.form().PageControl1->setCurrentIndex(1);
      box.move(37, 41);
      box.form().Button1->click();
    });
    QTimer guard;
    // Rejects the dialog if nothing else ends it, so a failure can't hang the test. It repeats and
    // is never stopped, so it covers the second exec() as well.
    guard.start(5000);
    connect(&guard, &QTimer::timeout, &box, &QDialog::reject);
    box.exec();
    const QPoint screenCentre = box.screen()->availableGeometry().center();
    // Two pixels of tolerance, x and y together, for the rounding of halves.
    QVERIFY2((first - screenCentre).manhattanLength() <= 2, qPrintable(QString("%1,%2 vs %3,%4")
                                                                           .arg(first.x())
                                                                           .arg(first.y())
                                                                           .arg(screenCentre.x())
                                                                           .arg(screenCentre.y())));

    QPoint second;
    // No valid page, so the comparison fails if the timer's function never ran.
    int page = -1;
    QTimer::singleShot(0, &box, [&] {
      // pos() and move() both count from the window frame, so the value can be compared with 37,
      // 41 directly.
      second = box.pos();
      page = box.form().PageControl1->currentIndex();
      box.close();  // the close box ends it as "&OK" does
    });
    box.exec();
    QCOMPARE(second, QPoint(37, 41));
    QCOMPARE(page, 1);
  }
};

QTEST_MAIN(AboutBoxTest)
#include "tst_aboutbox.moc"
