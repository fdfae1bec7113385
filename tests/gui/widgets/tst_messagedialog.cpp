#include <QPushButton>
#include <QTest>

#include "DialogAnswerer.h"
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
