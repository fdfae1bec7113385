/*
 * Checks the message dialog box and its helpers by showing real boxes and comparing what they
 * answer, focus and draw. The data-driven tests pair a _data method, which fills the rows, with a
 * test of the same name that runs once per row. A box run with exec() or showMessageDialog()
 * blocks its caller, so whatever is to press a key or button must be set up beforehand, as a zero
 * timer or a DialogAnswerer, and acts inside the box's own event loop. The drawn text is read back
 * through a TextRecorder, so line breaks are judged by what the label painted.
 */
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>

#include "DialogAnswerer.h"
#include "TextRecorder.h"
#include "deletion/Deletion.h"
#include "widgets/MessageDialogBox.h"

using mosswick::MessageDialogSpec;
using mosswick::ModalResult;

namespace {

// Pairs a button's object name, by which a test finds the widget, with the result the box must
// give once that button is pressed.
struct BoxButton {
  const char* objectName;
  ModalResult result;
};

// The buttons of a set, left to right.
QList<BoxButton> buttonsOf(unsigned set) {
  // This array and flags below run in parallel: entry i of one belongs to entry i of the other, so
  // a new button goes into both at the same index, and the loop's bound of 5 grows with them. The
  // order here is the expected order on screen.
  const BoxButton all[] = {{"ButtonYes", ModalResult::Yes},
                           {"ButtonNo", ModalResult::No},
                           {"ButtonOk", ModalResult::Ok},
                           {"ButtonCancel", ModalResult::Cancel},
                           {"ButtonAll", ModalResult::All}};
  const unsigned flags[] = {mosswick::ButtonYes, mosswick::ButtonNo, mosswick::ButtonOk,
                            mosswick::ButtonCancel, mosswick::ButtonAll};
  QList<BoxButton> buttons;
  // A set of ButtonYes | ButtonAll keeps indexes 0 and 4, so the list is ButtonYes, ButtonAll with
  // no gaps, and positions in it count only the buttons present.
  for (int i = 0; i < 5; ++i)
    if (set & flags[i]) buttons << all[i];
  return buttons;
}

}  // namespace

// Lets a whole spec be a test data column; addColumn and QFETCH need the type known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(MessageDialogSpec)

class MessageDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void buttonsKeepTheirFixedOrder() {
    MessageDialogSpec spec{
        "x wirklich löschen?", "Bestätigung", mosswick::DialogIcon::Question,
        mosswick::ButtonYes | mosswick::ButtonNo | mosswick::ButtonCancel | mosswick::ButtonAll,
        mosswick::DialogPlace::FixedTopLeft};
    MessageDialogBox box(spec);
    // Showing the box activates its layout; before that the buttons' x() values would not tell
    // their order.
    box.show();
    QStringList order;
    QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
    // findChildren() follows the object tree, not the screen, so the buttons are sorted by their
    // left edge before the captions are compared.
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    for (QPushButton* b : buttons) order << b->text();
    QCOMPARE(order, (QStringList{"&Ja", "&Nein", "Abbrechen", "&Alles"}));
    QVERIFY(box.findChild<QPushButton*>("ButtonYes")->isDefault());
    QCOMPARE(box.pos(), QPoint(10, 207));
  }

  void escapeAndCloseBoxGiveTheCancelResult_data() {
    QTest::addColumn<unsigned>("buttons");
    QTest::addColumn<int>("escape");
    // Escape depends on the set: with OK alone it answers Ok, and with a Cancel button beside it,
    // Cancel. The results are stored as int, which needs no meta-type declaration of its own.
    QTest::newRow("ok only") << unsigned(mosswick::ButtonOk) << int(ModalResult::Ok);
    QTest::newRow("ok cancel") << unsigned(mosswick::ButtonOk | mosswick::ButtonCancel)
                               << int(ModalResult::Cancel);
  }
  // Runs two boxes from the same row, one ended by Escape and one by close(). Only Escape is
  // compared with the row's value: closing must give Cancel even for the box that has just an OK
  // button.
  void escapeAndCloseBoxGiveTheCancelResult() {
    QFETCH(unsigned, buttons);
    QFETCH(int, escape);
    {
      MessageDialogBox box(MessageDialogSpec{"t", "c", mosswick::DialogIcon::Information, buttons,
                                             mosswick::DialogPlace::ScreenCentre});
      QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Escape); });
      box.exec();
      QCOMPARE(int(box.result()), escape);
    }
    MessageDialogBox box(MessageDialogSpec{"t", "c", mosswick::DialogIcon::Information, buttons,
                                           mosswick::DialogPlace::ScreenCentre});
    QTimer::singleShot(0, &box, [&box] { box.close(); });
    box.exec();
    QCOMPARE(box.result(), ModalResult::Cancel);
  }

  // Every box the program shows, driven by key events through its window as a keyboard
  // would: the focus moves to each button by Tab, Shift+Tab or the arrow keys, and Enter,
  // the keypad's Enter or Space then gives that button's answer.
  void keysPressTheFocusedButton_data() {
    QTest::addColumn<MessageDialogSpec>("spec");
    QTest::addColumn<int>("target");  // index of the button, left to right
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("press");
    const QList<QPair<const char*, MessageDialogSpec>> boxes = {
        {"file question", mosswick::FileQuestionDialog("/tmp/keep.bak")},
        {"all question", mosswick::AllQuestionDialog()},
        {"deletion failed", mosswick::DeleteFailedDialog("/tmp/keep.bak")},
        {"nothing marked", mosswick::NothingMarkedDialog()},
    };
    for (const auto& [name, spec] : boxes) {
      // A box with n buttons gives n * 6 * 3 rows, so one with two buttons gives 36. The target is
      // an index into buttonsOf(), which the test looks up again from the spec.
      const int count = int(buttonsOf(spec.buttons).size());
      for (int target = 0; target < count; ++target) {
        for (const char* move : {"Tab", "Shift+Tab", "Right", "Left", "Down", "Up"}) {
          for (const char* press : {"Return", "Enter", "Space"}) {
            QTest::addRow("%s, button %d, %s, %s", name, target, move, press)
                << spec << target << QString(move) << QString(press);
          }
        }
      }
    }
  }
  void keysPressTheFocusedButton() {
    QFETCH(MessageDialogSpec, spec);
    QFETCH(int, target);
    QFETCH(QString, move);
    QFETCH(QString, press);
    const QList<BoxButton> buttons = buttonsOf(spec.buttons);
    const int count = int(buttons.size());
    // Focus is expected to start on the default button. The search has no end check, so it relies
    // on defaultButtonOf() naming a button that is in the set.
    int start = 0;
    while (buttons[start].result != mosswick::defaultButtonOf(spec.buttons)) ++start;
    const bool forward = move == "Tab" || move == "Right" || move == "Down";
    // Focus wraps round at both ends. With 3 buttons, start 0 and target 2, forward keys need (2 -
    // 0 + 3) % 3 = 2 steps and backward keys (0 - 2 + 3) % 3 = 1. Adding count keeps the left
    // operand of % from going negative. Where target equals start, no key is sent and the press
    // alone is tested.
    const int steps = forward ? (target - start + count) % count : (start - target + count) % count;
    // Qt reports Shift+Tab as Key_Backtab, and the keypad's Enter as Key_Enter, distinct from
    // Key_Return.
    const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {"Tab", {Qt::Key_Tab, Qt::NoModifier}},
        {"Shift+Tab", {Qt::Key_Backtab, Qt::ShiftModifier}},
        {"Right", {Qt::Key_Right, Qt::NoModifier}},
        {"Left", {Qt::Key_Left, Qt::NoModifier}},
        {"Down", {Qt::Key_Down, Qt::NoModifier}},
        {"Up", {Qt::Key_Up, Qt::NoModifier}},
        {"Return", {Qt::Key_Return, Qt::NoModifier}},
        {"Enter", {Qt::Key_Enter, Qt::KeypadModifier}},
        {"Space", {Qt::Key_Space, Qt::NoModifier}},
    };

    MessageDialogBox box(spec);
    QString focusSeen;
    QStringList defaultsSeen;
    bool stuck = false;
    // A failing QVERIFY or QCOMPARE in here returns from the lambda only, not from the test, so
    // the box can still be open afterwards; the timer's callback deals with that.
    const auto drive = [&] {
      QVERIFY(QTest::qWaitForWindowActive(&box));
      QWindow* window = box.windowHandle();
      QCOMPARE(QApplication::focusWidget(), box.findChild<QPushButton*>(buttons[start].objectName));
      // The keys go to the window rather than to a button, so Qt itself routes them to the focused
      // widget and the focus movement is really exercised.
      for (int i = 0; i < steps; ++i) QTest::keyClick(window, keys[move].first, keys[move].second);
      // Focus and default button are noted before the press, because a successful press closes the
      // box. The defaults are gathered in a list so that none, or more than one, also fails the
      // comparison at the end.
      if (QWidget* focus = QApplication::focusWidget()) focusSeen = focus->objectName();
      for (auto* button : box.findChildren<QPushButton*>())
        if (button->isDefault()) defaultsSeen << button->objectName();
      QTest::keyClick(window, keys[press].first, keys[press].second);
    };
    QTimer::singleShot(0, &box, [&] {
      drive();
      // The key pressed no button, or the driving failed: the box must not stay open.
      if (box.isVisible()) {
        stuck = true;
        // Ends exec(), which would otherwise never return and would hang the whole run.
        box.done(QDialog::Rejected);
      }
    });
    box.exec();
    QVERIFY(!stuck);
    QCOMPARE(box.result(), buttons[target].result);
    QCOMPARE(focusSeen, QString(buttons[target].objectName));
    QCOMPARE(defaultsSeen, QStringList{buttons[target].objectName});
  }

  void answererClicksScriptedButtons() {
    // Must exist before the call below blocks: its timer fires within the modal loop and clicks
    // the button there.
    DialogAnswerer answerer({"ButtonAll"});
    const ModalResult r = showMessageDialog(MessageDialogSpec{
        "a", "Bestätigung", mosswick::DialogIcon::Question,
        mosswick::ButtonYes | mosswick::ButtonAll, mosswick::DialogPlace::FixedTopLeft});
    QCOMPARE(r, ModalResult::All);
    QCOMPARE(answerer.captions, QStringList{"Bestätigung"});
  }

  // The lines the box really draws: short texts on one line, longer ones broken at blanks
  // only, so that an address stays whole; a path wider than any line breaks after a "/".
  void textBreaksOnlyAtBlanks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("lines");      // 0: as many as it takes
    QTest::addColumn<QString>("whole");  // a part that must stand whole on one line
    const QString address = "https://www.quarnex.example/mosswick";
    QTest::newRow("nothing marked") << "Keine Dateien ausgewählt!"
                                    << "Information" << 1 << "";
    QTest::newRow("tool failed") << "Scandisk konnte nicht gestartet werden"
                                 << "Fehler" << 1 << "";
    QTest::newRow("address") << "Bitte besuchen Sie unsere Homepage im WWW: " + address
                             << "Mosswick 1.2" << 0 << address;
    QTest::newRow("address, then words")
        << "Bitte besuchen Sie " + address + " und dann noch einmal und noch einmal die Seite"
        << "Mosswick 1.2" << 0 << address;
    // The path is one word without a blank, 10 + 12 * 29 + 9 = 367 characters long, which forces
    // breaks after slashes.
    QTest::newRow("long path") << QString("/home/ann/") +
                                      QString("verzeichnis-mit-langem-namen/").repeated(12) +
                                      "datei.tmp wirklich löschen?"
                               << "Bestätigung" << 0 << "";
  }
  void textBreaksOnlyAtBlanks() {
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(int, lines);
    QFETCH(QString, whole);
    MessageDialogBox box(MessageDialogSpec{text.toStdString(), caption.toStdString(),
                                           mosswick::DialogIcon::Information, mosswick::ButtonOk,
                                           mosswick::DialogPlace::ScreenCentre});
    box.show();
    auto* label = box.findChild<QLabel*>("Text");
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    const QList<DrawnText> drawn = TextRecorder::textsOf(label);
    // Rows that give 0 leave the number of lines open; their breaks are still checked by the
    // widths and the rejoined text.
    if (lines > 0) QCOMPARE(drawn.size(), lines);
    // No drawn line may be wider than half of the screen's available width.
    const int widest = box.screen()->availableGeometry().width() / 2;
    QString joined;
    for (const DrawnText& line : drawn) {
      QVERIFY2(line.box.right() <= label->width() + 0.5 && line.box.width() <= widest,
               qPrintable(line.text));
      QVERIFY(line.box.bottom() <= label->height() + 0.5);
      // A line ends at a blank, or after a "/" of a word too wide for any line.
      if (!joined.isEmpty()) joined += joined.endsWith('/') ? "" : " ";
      joined += line.text;
    }
    QCOMPARE(joined, text);
    if (!whole.isEmpty()) {
      QVERIFY(std::any_of(drawn.begin(), drawn.end(),
                          [&](const DrawnText& line) { return line.text.contains(whole); }));
    }
    // Room for the caption beside a title bar's icon and close button.
    QFont bold = box.font();
    bold.setBold(true);
    QVERIFY(box.width() >= QFontMetrics(bold).horizontalAdvance(caption) + 80);
  }

  void applicationErrorAppendsFullStopAfterLetters() {
    // Only the first text ends in a letter and gains a full stop; one ending in a quote mark or
    // already in a full stop comes back unchanged.
    QCOMPARE(withFinalFullStop("Konnte Daten für 'Top' nicht holen"),
             QString("Konnte Daten für 'Top' nicht holen."));
    QCOMPARE(withFinalFullStop("Ungültiger Datentyp für 'NR3'"),
             QString("Ungültiger Datentyp für 'NR3'"));
    QCOMPARE(withFinalFullStop("Ende."), QString("Ende."));
  }
};

QTEST_MAIN(MessageDialogTest)
#include "tst_messagedialog.moc"
