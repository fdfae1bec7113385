#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "DialogAnswerer.h"
#include "TextRecorder.h"
#include "widgets/MessageDialogBox.h"

using mosswick::MessageDialogSpec;
using mosswick::ModalResult;

class MessageDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void buttonsKeepTheirFixedOrder() {
    MessageDialogSpec spec{
        "x wirklich löschen?", "Bestätigung", mosswick::DialogIcon::Question,
        mosswick::ButtonYes | mosswick::ButtonNo | mosswick::ButtonCancel | mosswick::ButtonAll,
        mosswick::DialogPlace::FixedTopLeft};
    MessageDialogBox box(spec);
    box.show();
    QStringList order;
    QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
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
    QTest::newRow("ok only") << unsigned(mosswick::ButtonOk) << int(ModalResult::Ok);
    QTest::newRow("ok cancel") << unsigned(mosswick::ButtonOk | mosswick::ButtonCancel)
                               << int(ModalResult::Cancel);
  }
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

  void answererClicksScriptedButtons() {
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
    if (lines > 0) QCOMPARE(drawn.size(), lines);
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
    QCOMPARE(withFinalFullStop("Konnte Daten für 'Top' nicht holen"),
             QString("Konnte Daten für 'Top' nicht holen."));
    QCOMPARE(withFinalFullStop("Ungültiger Datentyp für 'NR3'"),
             QString("Ungültiger Datentyp für 'NR3'"));
    QCOMPARE(withFinalFullStop("Ende."), QString("Ende."));
  }
};

QTEST_MAIN(MessageDialogTest)
#include "tst_messagedialog.moc"
