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

  // A control that names the classic face ("MS Sans Serif", as designed) is drawn in its
  // stand-in from the first paint on, not in whatever the system offers for an unknown name.
  void theFirstPaintShowsTheDesignedFaces() {
    SetUpApplication(*qApp);
    ShowApplicationWindows();
    QVERIFY(QTest::qWaitForWindowExposed(MWMain));
    QTRY_VERIFY(Form3 && AboutBox);  // made once the main window was painted
    const QString classic = QFontInfo(ClassicUiFont(11)).family();
    int named = 0;
    for (QWidget* control : MWMain->findChildren<QWidget*>()) {
      if (!control->isVisible() || control->font().families().value(0) != "MS Sans Serif") continue;
      ++named;
      QVERIFY2(QFontInfo(control->font()).family() == classic,
               qPrintable(control->objectName() + ": " + QFontInfo(control->font()).family()));
    }
    QVERIFY(named > 5);
  }
};

QTEST_MAIN(StartOrderTest)
#include "tst_startorder.moc"
