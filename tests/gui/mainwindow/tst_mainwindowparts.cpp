// The main window's message pump and key preview on their own: the pump with a clock the test
// moves by hand, the key preview on plain widgets.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <climits>
#include <memory>
#include <vector>

#include "mainwindow/KeyPreview.h"
#include "mainwindow/MessagePump.h"
#include "mainwindow/ScreenPlacement.h"
#include "mainwindow/StatusLine.h"

namespace {

// Checks when a pump runs pending events, when it renews the view, which status text then stands,
// which key presses a preview hears and where a window frame lands on given screens. PumpRig ties
// a status line, a counting callback and a clock in nanoseconds to one pump, and kMs is a
// millisecond on that clock. The timing tests step the clock to one nanosecond short of a limit,
// then onto it, so both sides of the limit are pinned. Key tests need real active windows with
// focus, while the placement tests work on plain rectangles.
constexpr qint64 kMs = 1000000;

// Runs one pump and tells whether pending events ran.
bool RanEvents(MessagePump& pump) {
  // Posts a queued call and lets the pump run: the flag turns true only if the pump processed
  // posted events. The flag is declared before the context, so it outlives the object that the
  // call hangs on.
  bool ran = false;
  QObject context;
  QMetaObject::invokeMethod(
      &context, [&] { ran = true; }, Qt::QueuedConnection);
  pump.pump();
  // A call that did not run goes with its context.
  return ran;
}

// A pump on a clock that stands still until the test moves it, looking at it at every call.
// beforeEvents can move it too, as slow painting would.
struct PumpRig {
  // The clock and the status line are declared ahead of the pump because members are built in
  // order and the pump's constructor is handed both.
  qint64 now = 1000 * kMs;
  qint64 paintingTakes = 0;
  int beforeEvents = 0;
  StatusLine statusLine;
  // The callbacks hold this rig's address, so a rig has to stay where it was built; a copy's pump
  // would still move and read the first rig's clock. The final 1 makes the pump read the clock at
  // each call, so no test here has to count calls.
  MessagePump pump{statusLine,
                   [this] {
                     ++beforeEvents;
                     now += paintingTakes;
                   },
                   [this] { return std::chrono::nanoseconds(now); }, 1};

  // Also guards a rule for all tests that use it: renewing the view without running the events
  // aborts the program. The reverse, events without a renewal, is allowed and normal.
  bool pumpRanEvents() {
    const int before = beforeEvents;
    const bool ran = RanEvents(pump);
    if (beforeEvents != before && !ran) qFatal("the view was renewed without the events");
    return ran;
  }
  // Tells whether the callback ran since the last time this was asked, and stores the new count in
  // the caller's variable. Asking twice in a row therefore gives false the second time.
  bool renewed(int& seen) const {
    const bool changed = beforeEvents != seen;
    seen = beforeEvents;
    return changed;
  }
};

}  // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the rows for the slot of the same name, which then runs once per row.
class MainWindowPartsTest : public QObject {
  Q_OBJECT

 private slots:
  void eventsRunAtFirstThenWhenTenMillisecondsHavePassed() {
    PumpRig rig;
    QVERIFY(rig.pumpRanEvents());
    QVERIFY(!rig.pumpRanEvents());
    // One nanosecond short of ten milliseconds is still too early; the next step lands exactly on
    // the limit, which counts as passed.
    rig.now += 10 * kMs - 1;
    QVERIFY(!rig.pumpRanEvents());
    rig.now += 1;
    QVERIFY(rig.pumpRanEvents());
    rig.now += 25 * kMs;
    QVERIFY(rig.pumpRanEvents());
  }

  void restartRunsTheNextPumpAtOnce() {
    PumpRig rig;
    QVERIFY(rig.pumpRanEvents());
    // Three milliseconds are well inside the interval, so the run after the restart can't be due
    // to the clock.
    rig.now += 3 * kMs;
    QVERIFY(!rig.pumpRanEvents());
    rig.pump.restart();
    QVERIFY(rig.pumpRanEvents());
    // A restart is good for one immediate run; after that the interval holds again.
    QVERIFY(!rig.pumpRanEvents());
  }

  // The expected interval is ten times what the painting took, held between 10 and 40 ms. So 3 ms
  // gives 30 ms, 1 ms and 100 ns gives 10 ms and 1000 ns, and 200 ms would give 2000 ms but stops
  // at 40.
  void slowPaintingStretchesTheInterval_data() {
    QTest::addColumn<qint64>("took");
    QTest::addColumn<qint64>("interval");
    // The cast matters: a bare 0 is an int, and Qt Test insists that a value has the type of its
    // column.
    QTest::newRow("instant") << qint64(0) << 10 * kMs;
    QTest::newRow("1 ms") << 1 * kMs << 10 * kMs;
    QTest::newRow("just over") << 1 * kMs + 100 << 10 * kMs + 1000;
    QTest::newRow("3 ms") << 3 * kMs << 30 * kMs;
    QTest::newRow("at the most") << 4 * kMs << 40 * kMs;
    QTest::newRow("beyond the most") << 200 * kMs << 40 * kMs;
  }
  void slowPaintingStretchesTheInterval() {
    QFETCH(qint64, took);
    QFETCH(qint64, interval);
    PumpRig rig;
    // The callback moves the clock by this much in the middle of the first pump, so that run seems
    // to have lasted as long.
    rig.paintingTakes = took;
    QVERIFY(rig.pumpRanEvents());
    // Measured from the end of the run.
    rig.paintingTakes = 0;
    rig.now += interval - 1;
    QVERIFY(!rig.pumpRanEvents());
    rig.now += 1;
    QVERIFY(rig.pumpRanEvents());
    // A quick run brings the interval back down.
    rig.now += 10 * kMs;
    QVERIFY(rig.pumpRanEvents());
  }

  void onlyTheLatestEntryIsPaintedAtAPump() {
    PumpRig rig;
    rig.pump.showDirectory("/Tmp/");
    rig.pump.showEntry("First.TMP");
    // The two escaped bytes are a capital A umlaut in UTF-8. It comes out unchanged below while
    // the letters around it turn lower case.
    rig.pump.showDirectory("/Data/\xc3\x84rger/");
    rig.pump.showEntry("Report.TMP");
    // Showing an entry merely keeps it; the status line stays empty until a pump or a flush.
    QCOMPARE(rig.statusLine.text(), QString());
    QVERIFY(rig.pumpRanEvents());
    // Only ASCII letters are lowered.
    QCOMPARE(rig.statusLine.text(), QString::fromUtf8("  /data/\xc3\x84rger/report.tmp"));
    rig.pump.showDirectory("/Next/");
    rig.pump.showEntry("One.TMP");
    QVERIFY(!rig.pumpRanEvents());
    QCOMPARE(rig.statusLine.text(), QString::fromUtf8("  /data/\xc3\x84rger/report.tmp"));
    // The flush paints the kept entry at once, although the pump just before it was too early.
    rig.pump.flushStatus();
    QCOMPARE(rig.statusLine.text(), QString("  /next/one.tmp"));
  }

  void aShownTextDropsTheKeptEntry() {
    PumpRig rig;
    rig.pump.showDirectory("/Tmp/");
    rig.pump.showEntry("First.TMP");
    // Unlike an entry, a text appears without waiting for a pump.
    rig.pump.showText("Fertig");
    QCOMPARE(rig.statusLine.text(), QString("Fertig"));
    // The pump and the flush are the two ways a kept entry gets painted. Both are tried, so an
    // entry that was still kept would overwrite the text.
    QVERIFY(rig.pumpRanEvents());
    rig.pump.flushStatus();
    QCOMPARE(rig.statusLine.text(), QString("Fertig"));
  }

  // Events every 10 ms; the status line and the list every 50 ms, and at the first pump.
  void theViewIsRenewedAtASlowerPaceThanTheEventsRun() {
    PumpRig rig;
    int seen = 0;
    rig.pump.showDirectory("/A/");
    rig.pump.showEntry("One.TMP");
    QVERIFY(rig.pumpRanEvents());
    QVERIFY(rig.renewed(seen));
    QCOMPARE(rig.statusLine.text(), QString("  /a/one.tmp"));
    rig.pump.showDirectory("/B/");
    rig.pump.showEntry("Two.TMP");
    // Covers 10, 20, 30 and 40 ms after the first renewal: the events run each time, yet the old
    // entry stays on show. The step after the loop reaches 50 ms.
    for (int i = 1; i < 5; ++i) {
      rig.now += 10 * kMs;
      QVERIFY(rig.pumpRanEvents());
      QVERIFY(!rig.renewed(seen));
    }
    QCOMPARE(rig.statusLine.text(), QString("  /a/one.tmp"));
    rig.now += 10 * kMs;
    QVERIFY(rig.pumpRanEvents());
    QVERIFY(rig.renewed(seen));
    QCOMPARE(rig.statusLine.text(), QString("  /b/two.tmp"));
    // A new scan shows its first entry at once.
    rig.pump.showDirectory("/C/");
    rig.pump.showEntry("Three.TMP");
    // The clock has not moved since the last renewal, so it is the restart that makes both the
    // events and the view due.
    rig.pump.restart();
    QVERIFY(rig.pumpRanEvents());
    QVERIFY(rig.renewed(seen));
    QCOMPARE(rig.statusLine.text(), QString("  /c/three.tmp"));
  }

  // The expected interval is eighty times what the renewal took, held between 50 and 250 ms. Half
  // a millisecond would give 40 ms and is raised to 50, 2 ms gives 160, and 10 ms would give 800
  // but stops at 250.
  void slowRenewalStretchesItsInterval_data() {
    QTest::addColumn<qint64>("took");
    QTest::addColumn<qint64>("interval");
    QTest::newRow("instant") << qint64(0) << 50 * kMs;
    QTest::newRow("0.5 ms") << kMs / 2 << 50 * kMs;
    QTest::newRow("1 ms") << 1 * kMs << 80 * kMs;
    QTest::newRow("2 ms") << 2 * kMs << 160 * kMs;
    QTest::newRow("at the most") << 10 * kMs << 250 * kMs;
  }
  void slowRenewalStretchesItsInterval() {
    QFETCH(qint64, took);
    QFETCH(qint64, interval);
    // Each side of the limit gets a rig of its own, because a pump that ran would shift the times
    // the other check depends on.
    for (const qint64 after : {interval - 1, interval}) {
      PumpRig rig;
      int seen = 0;
      const qint64 start = rig.now;
      rig.paintingTakes = took;
      QVERIFY(rig.pumpRanEvents());
      QVERIFY(rig.renewed(seen));
      rig.paintingTakes = 0;
      // Measured from the start of the pump that renewed it.
      rig.now = start + after;
      // The events run on both sides of the limit, because their own interval is shorter. Only the
      // renewal differs.
      QVERIFY(rig.pumpRanEvents());
      QCOMPARE(rig.renewed(seen), after == interval);
    }
  }

  void theClockIsReadAtEveryFewCalls() {
    StatusLine statusLine;
    int reads = 0;
    qint64 now = 1000 * kMs;
    // Without the last argument the pump uses its default number of calls between looks at the
    // clock.
    MessagePump pump(
        statusLine, [] {},
        [&] {
          ++reads;
          return std::chrono::nanoseconds(now);
        });
    constexpr int kEvery = MessagePump::kCallsPerClockRead;
    QVERIFY(kEvery > 1);
    QVERIFY(RanEvents(pump));  // the first call looks at once
    now += 10 * kMs;
    int before = reads;
    // Ten milliseconds have passed, but these calls don't notice: they neither read the clock nor
    // run the events. The call after the loop is number kEvery, and it does both.
    for (int call = 1; call < kEvery; ++call) QVERIFY(!RanEvents(pump));
    QCOMPARE(reads, before);
    QVERIFY(RanEvents(pump));
    // Asks for more reads, not for exactly one, so the pump is free to read the clock several
    // times in a run.
    QVERIFY(reads > before);
    // After a restart the next call looks again.
    pump.restart();
    before = reads;
    QVERIFY(RanEvents(pump));
    QVERIFY(reads > before);
  }

  void keyPreviewSeesEachKeyOnceBeforeTheControl() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit;
    auto* box = new QCheckBox("Schalter");
    layout->addWidget(edit);
    layout->addWidget(box);
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::Key_F2));
    window.addAction(action);
    int triggered = 0;
    connect(action, &QAction::triggered, [&] { ++triggered; });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Keeps the line edit's text as it was when the key was seen, which shows whether the preview
    // came before the control.
    struct Seen {
      int key;
      QString editText;
    };
    std::vector<Seen> seen;
    // Held by pointer so that the test can end the preview while the window and its controls live
    // on.
    auto preview = std::make_unique<KeyPreview>(window, [&](QKeyEvent* key) {
      seen.push_back({key->key(), edit->text()});
    });

    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    // A click is a press and a release, yet one entry is expected: the release is not reported.
    QTest::keyClick(edit, Qt::Key_X);
    QCOMPARE(seen.size(), std::size_t(1));
    QCOMPARE(seen[0].key, int(Qt::Key_X));
    QCOMPARE(seen[0].editText, QString());  // before the line edit took it
    QCOMPARE(edit->text(), QString("x"));

    // The line edit passes Enter on to its parent: still seen once.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(seen.size(), std::size_t(2));
    QCOMPARE(seen[1].key, int(Qt::Key_Return));

    // A shortcut goes to its action and never arrives as a key.
    QTest::keyClick(edit, Qt::Key_F2);
    QCOMPARE(triggered, 1);
    QCOMPARE(seen.size(), std::size_t(2));

    box->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(seen.size(), std::size_t(3));

    // With the preview gone, further keys must no longer reach the callback.
    preview.reset();
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(seen.size(), std::size_t(3));
  }

  void keyPreviewSeesAFloatingPartButNoOtherWindow() {
    QWidget window;
    window.resize(200, 100);
    // A child of the window by ownership, but the Tool flag makes it a top-level window of its
    // own. Being a child is not enough for its keys to be seen; it has to be added.
    auto* floating = new QWidget(&window, Qt::Tool);
    auto* floatingEdit = new QLineEdit(floating);
    QWidget other;
    auto* otherEdit = new QLineEdit(&other);
    int seen = 0;
    KeyPreview preview(window, [&](QKeyEvent*) { ++seen; });

    // Waits for the window to be active and the edit to have focus before typing, as window
    // systems grant both with a delay.
    auto typeInto = [&](QWidget* top, QLineEdit* edit) {
      top->show();
      top->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(top));
      edit->setFocus();
      QTRY_COMPARE(QApplication::focusWidget(), edit);
      QTest::keyClick(edit, Qt::Key_X);
    };
    window.show();
    typeInto(&other, otherEdit);
    QCOMPARE(seen, 0);
    typeInto(floating, floatingEdit);
    QCOMPARE(seen, 0);
    preview.addFloatingPart(floating);
    // The floating edit still has the focus from before, so the key can be sent straight away. The
    // part was already on show when it was added.
    QTest::keyClick(floatingEdit, Qt::Key_X);
    QCOMPARE(seen, 1);
  }

  void placementOnScreens_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("placed");
    const QList<QRect> one{{0, 0, 800, 600}};
    // The left screen covers x from -1280 to -1 and starts 56 lower than the main one, so the two
    // differ in their top edges.
    const QList<QRect> twoSideBySide{{0, 0, 1920, 1080}, {-1280, 56, 1280, 1024}};
    // Kept: the whole frame lies on one screen.
    QTest::newRow("inside") << QRect(100, 100, 500, 400) << one << QPoint(100, 100);
    QTest::newRow("filling the screen") << QRect(0, 0, 800, 600) << one << QPoint(0, 0);
    QTest::newRow("on the left screen")
        << QRect(-1000, 100, 500, 400) << twoSideBySide << QPoint(-1000, 100);
    // With nothing to place it on, the frame keeps its position, however far out.
    QTest::newRow("no screens known")
        << QRect(-5000, -5000, 500, 400) << QList<QRect>{} << QPoint(-5000, -5000);
    // Moved only as far as it takes to lie wholly on the screen that holds most of it.
    QTest::newRow("mostly off to the left") << QRect(-452, 20, 500, 400) << one << QPoint(0, 20);
    QTest::newRow("a pixel off to the right") << QRect(301, 20, 500, 400) << one << QPoint(300, 20);
    QTest::newRow("status line below the screen")
        << QRect(100, 576, 500, 400) << one << QPoint(100, 200);
    QTest::newRow("caption above the screen") << QRect(100, -10, 500, 400) << one << QPoint(100, 0);
    QTest::newRow("off at the bottom right corner")
        << QRect(700, 500, 500, 400) << one << QPoint(300, 200);
    QTest::newRow("under a top panel")
        << QRect(100, 10, 500, 400) << QList<QRect>{{0, 30, 800, 570}} << QPoint(100, 30);
    // Pushed back by its own size: 1280 - 591 = 689 and 800 - 627 = 173.
    QTest::newRow("far out, with its frame, on a laptop screen")
        << QRect(5000, 5000, 591, 627) << QList<QRect>{{0, 0, 1280, 800}} << QPoint(689, 173);
    // The distance from INT_MIN to the screen does not fit an int, so the arithmetic behind this
    // row needs a wider type.
    QTest::newRow("far out, as a hand-edited file has it")
        << QRect(INT_MIN, -100000, 220, 600) << one << QPoint(0, 0);
    // The last pixel lies exactly on INT_MAX, so x plus width is one more than an int can hold.
    QTest::newRow("at the far end")
        << QRect(INT_MAX - 219, INT_MAX - 89, 220, 90) << one << QPoint(580, 510);
    QTest::newRow("on a monitor since unplugged")
        << QRect(2500, 300, 500, 400) << QList<QRect>{{0, 0, 1920, 1080}} << QPoint(1420, 300);
    // 200 columns lie on the left screen and 300 on the right one, so the frame moves right to x =
    // 0. In the next row the shares are swapped and it ends at -500, flush with the left screen's
    // right edge.
    QTest::newRow("across two screens, more on the right one")
        << QRect(-200, 100, 500, 400) << twoSideBySide << QPoint(0, 100);
    QTest::newRow("across two screens, more on the left one")
        << QRect(-300, 100, 500, 400) << twoSideBySide << QPoint(-500, 100);
    QTest::newRow("nearer the left screen")
        << QRect(-3000, 500, 500, 400) << twoSideBySide << QPoint(-1280, 500);
    QTest::newRow("above the left screen's top")
        << QRect(-1000, 20, 500, 400) << twoSideBySide << QPoint(-1000, 56);
    // The screen chosen is not simply the last one looked at: on none, the nearest one wherever
    // it is listed; equally on two, or equally near, the one listed first.
    const QList<QRect> threeInARow{{0, 0, 800, 600}, {800, 0, 800, 600}, {1600, 0, 800, 600}};
    QTest::newRow("on none, nearer the screen listed first")
        << QRect(2500, 300, 500, 400) << twoSideBySide << QPoint(1420, 300);
    // The frame is 100 below the middle screen but also 200 to the right of the first and 400 to
    // the left of the third.
    QTest::newRow("on none, nearest the middle one of three")
        << QRect(1000, 700, 200, 100) << threeInARow << QPoint(1000, 500);
    // Half of the 500 columns lie on each screen, so the order of the list decides; the next row
    // turns the order round and gets the other screen.
    QTest::newRow("equally on two, the first listed")
        << QRect(-250, 100, 500, 400) << twoSideBySide << QPoint(0, 100);
    QTest::newRow("equally on two, the first listed on the left")
        << QRect(-250, 100, 500, 400) << QList<QRect>{twoSideBySide[1], twoSideBySide[0]}
        << QPoint(-500, 100);
    const QList<QRect> apart{{0, 0, 800, 600}, {1001, 0, 800, 600}};
    QTest::newRow("on none, equally near two, the first listed")
        << QRect(800, 100, 200, 200) << apart << QPoint(600, 100);
    QTest::newRow("on none, equally near two, the first listed on the right")
        << QRect(800, 100, 200, 200) << QList<QRect>{apart[1], apart[0]} << QPoint(1001, 100);
    // Larger than the screen: its top-left corner on the screen's, so the caption can be reached.
    QTest::newRow("larger than the screen")
        << QRect(-50, -50, 800, 600) << QList<QRect>{{0, 0, 640, 480}} << QPoint(0, 0);
    // The two directions are settled separately: too wide puts x at 0, while the height fits and y
    // stays 100.
    QTest::newRow("wider than the screen") << QRect(-100, 100, 900, 300) << one << QPoint(0, 100);
    QTest::newRow("taller than the screen, off to the right")
        << QRect(500, 40, 500, 700) << one << QPoint(300, 0);
  }
  // The result is a position alone; a frame too large for its screen is not shrunk.
  void placementOnScreens() {
    QFETCH(QRect, frame);
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, placed);
    QCOMPARE(PlacementOnScreens(frame, screens), placed);
  }
};

// The test class is declared in this .cpp file, so the code moc generates for it has to be
// included below; without it the program would not link.
QTEST_MAIN(MainWindowPartsTest)
#include "tst_mainwindowparts.moc"
