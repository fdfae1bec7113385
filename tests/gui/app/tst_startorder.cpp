// The program's own start: the main window is shown and painted first, the other windows are
// made after. What that first paint shows must not depend on the order.

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include "aboutbox/Unit1.h"
#include "app/AppWindows.h"
#include "filterdialog/PageControl.h"
#include "filterdialog/Unit3.h"
#include "mainwindow/Main.h"
#include "mainwindow/StatusLine.h"
#include "widgets/UiFonts.h"

class StartOrderTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanupTestCase() { DestroyApplicationWindows(); }

  // The start gives the program's own controls their screen-reader interfaces before any
  // window is made, whichever control a screen reader asks about first. Runs first: no window
  // of the program exists yet.
  void theStartInstallsEveryScreenReaderInterface() {
    QVERIFY(!MWMain);
    SetUpApplication(*qApp);
    QMenu menu;
    menu.addAction("&I&nhalt");
    PageControl pages;
    pages.setAccessibleName("Filterseiten");
    pages.addPage(new QWidget, QIcon(), "&Temporal 1");
    QTabWidget tabs;
    tabs.setAccessibleName("Infoseiten");
    tabs.addTab(new QWidget, "&Info");
    StatusLine line;
    line.setText("  bereit");
    struct Expected {
      QAccessibleInterface* iface;
      QAccessible::Role role;
      QString name;
    };
    // A child as the interface tells it; none where the interface has no children.
    auto child = [](QAccessibleInterface* parent) {
      return parent && parent->childCount() > 0 ? parent->child(0) : nullptr;
    };
    QAccessibleInterface* pageList = QAccessible::queryAccessibleInterface(&pages);
    QAccessibleInterface* tabBar = QAccessible::queryAccessibleInterface(tabs.tabBar());
    const Expected table[] = {
        {child(QAccessible::queryAccessibleInterface(&menu)), QAccessible::MenuItem, "Inhalt"},
        {pageList, QAccessible::PageTabList, "Filterseiten"},
        {child(pageList), QAccessible::PageTab, "Temporal 1"},
        {child(child(pageList)), QAccessible::Pane, "Temporal 1"},
        {tabBar, QAccessible::PageTabList, "Infoseiten"},
        {child(tabBar), QAccessible::PageTab, "Info"},
        {QAccessible::queryAccessibleInterface(&line), QAccessible::StatusBar, "  bereit"},
    };
    for (const Expected& row : table) {
      QVERIFY2(row.iface, qPrintable(row.name));
      QCOMPARE(row.iface->role(), row.role);
      QCOMPARE(row.iface->text(QAccessible::Name), row.name);
    }
  }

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
