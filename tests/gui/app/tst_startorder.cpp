// The program's own start: the main window is shown and painted first, the other windows are
// made after. What that first paint shows must not depend on the order.

#include <QApplication>
#include <QFontInfo>
#include <QTest>

#include "aboutbox/Unit1.h"
#include "app/AppWindows.h"
#include "filterdialog/Unit3.h"
#include "mainwindow/Main.h"
#include "widgets/UiFonts.h"

class StartOrderTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanupTestCase() { DestroyApplicationWindows(); }

  // A control that names a designed face ("MS Sans Serif", "Arial") is drawn in its stand-in
  // from the first paint on, not in whatever the system offers for an unknown name.
  void theFirstPaintShowsTheDesignedFaces() {
    SetUpApplication(*qApp);
    ShowApplicationWindows();
    QVERIFY(QTest::qWaitForWindowExposed(MWMain));
    QTRY_VERIFY(Form3 && AboutBox);  // made once the main window was painted
    const QMap<QString, QString> standIns{
        {QStringLiteral("MS Sans Serif"), QFontInfo(ClassicUiFont(11)).family()},
        {QStringLiteral("Arial"), QFontInfo(ArialUiFont(11)).family()}};
    QMap<QString, int> named;
    for (QWidget* control : MWMain->findChildren<QWidget*>()) {
      const QString face = control->font().families().value(0);
      if (!control->isVisible() || !standIns.contains(face)) continue;
      ++named[face];
      QVERIFY2(QFontInfo(control->font()).family() == standIns[face],
               qPrintable(control->objectName() + ": " + QFontInfo(control->font()).family()));
    }
    QVERIFY(named["MS Sans Serif"] > 5);
    QVERIFY(named["Arial"] >= 2);  // the list and the status line
  }
};

QTEST_MAIN(StartOrderTest)
#include "tst_startorder.moc"
