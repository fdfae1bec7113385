// Both rows of page tabs, a tab widget's bar (the about box, the help window) and the filter
// dialog's page control, as a screen reader reads them: one page tab list, read alike.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include "app/AccessibleInterfaces.h"
#include "filterdialog/PageControl.h"

namespace {

const QStringList kCaptions{"&Erste", "Zwei && Drei", "D&ritte"};
const QStringList kNames{"Erste", "Zwei & Drei", "Dritte"};

// The tabs of one control, told the same way for both kinds.
struct TabRow {
  QWidget* control;  // what the list is the interface of
  std::function<QRect(int)> tabRect;
  std::function<int()> current;
  std::function<void(int)> show;
};

}  // namespace

class PageTabsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallAccessibleInterfaces(); }

  void bothRowsOfTabsReadAlike() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tabWidget = new QTabWidget;
    auto* pageControl = new PageControl;
    for (const QString& caption : kCaptions) {
      tabWidget->addTab(new QWidget, caption);
      pageControl->addPage(new QWidget, QIcon(), caption);
    }
    layout->addWidget(tabWidget);
    layout->addWidget(pageControl);
    window.resize(400, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTabBar* bar = tabWidget->tabBar();
    const TabRow rows[] = {
        {bar, [bar](int i) { return bar->tabRect(i); }, [bar] { return bar->currentIndex(); },
         [bar](int i) { bar->setCurrentIndex(i); }},
        {pageControl, [pageControl](int i) { return pageControl->tabRect(i); },
         [pageControl] { return pageControl->currentIndex(); },
         [pageControl](int i) { pageControl->setCurrentIndex(i); }},
    };
    for (const TabRow& row : rows) {
      const char* what = row.control->metaObject()->className();
      QAccessibleInterface* list = QAccessible::queryAccessibleInterface(row.control);
      QVERIFY2(list, what);
      QCOMPARE(list->role(), QAccessible::PageTabList);
      QCOMPARE(list->childCount(), 3);
      row.show(1);
      for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* tab = list->child(i);
        QVERIFY2(tab, what);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), kNames[i]);
        QCOMPARE(tab->parent(), list);
        QCOMPARE(list->indexOfChild(tab), i);
        QCOMPARE(list->child(i), tab);
        QCOMPARE(tab->rect(),
                 QRect(row.control->mapToGlobal(row.tabRect(i).topLeft()), row.tabRect(i).size()));
        QCOMPARE(list->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
        QCOMPARE(bool(tab->state().selected), i == 1);
        QVERIFY(tab->state().focusable && tab->state().selectable);
        QVERIFY(!tab->state().invisible && !tab->state().disabled);
      }
      // Pressing a tab shows its page; the focus on the list is on the tab of the page shown.
      QAccessibleActionInterface* press = list->child(2)->actionInterface();
      QVERIFY2(press, what);
      QCOMPARE(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
      press->doAction(QAccessibleActionInterface::pressAction());
      QCOMPARE(row.current(), 2);
      QVERIFY(list->child(2)->state().selected && !list->child(1)->state().selected);
      row.control->clearFocus();
      QCOMPARE(list->focusChild(), nullptr);
      QVERIFY(!list->child(2)->state().focused);
      row.control->setFocus();
      QVERIFY2(row.control->hasFocus(), what);
      QCOMPARE(list->focusChild(), list->child(2));
      QVERIFY(list->child(2)->state().focused && !list->child(1)->state().focused);
      // A hidden row: its tabs are invisible too.
      row.control->hide();
      QVERIFY(list->child(0)->state().invisible);
      row.control->show();
      // A disabled row: its tabs are disabled.
      row.control->setEnabled(false);
      QVERIFY(list->child(0)->state().disabled);
      row.control->setEnabled(true);
    }
  }

  // The bar of a tab widget is named like it; its tabs tell their tips, and a hidden or
  // disabled tab is told as such. Its pages stay the tab widget's.
  void aTabBarTellsWhatItsTabsTell() {
    QTabWidget pages;
    pages.setAccessibleName("Infoseiten");
    for (const QString& caption : kCaptions) pages.addTab(new QWidget, caption);
    pages.setTabToolTip(0, "Die erste Seite");
    pages.setTabVisible(1, false);
    pages.setTabEnabled(2, false);
    pages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pages.tabBar());
    QCOMPARE(list->text(QAccessible::Name), QString("Infoseiten"));
    QCOMPARE(list->child(0)->text(QAccessible::Description), QString("Die erste Seite"));
    QCOMPARE(list->child(2)->text(QAccessible::Description), QString());
    QVERIFY(!list->child(0)->state().invisible && !list->child(0)->state().disabled);
    QVERIFY(list->child(1)->state().invisible);
    QVERIFY(list->child(2)->state().disabled);
    QCOMPARE(list->child(0)->childCount(), 0);
    QCOMPARE(list->child(0)->child(0), nullptr);
  }

  // The page control's tabs hold their pages: a page is a pane named like its tab, and a
  // point on the page shown is on that page.
  void aPageControlsTabsHoldTheirPages() {
    PageControl pages;
    pages.setAccessibleName("Filterseiten");
    for (const QString& caption : kCaptions) pages.addPage(new QWidget, QIcon(), caption);
    pages.resize(300, 200);
    pages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&pages);
    QCOMPARE(list->text(QAccessible::Name), QString("Filterseiten"));
    QCOMPARE(list->child(0)->text(QAccessible::Description), QString());
    for (int i = 0; i < 3; ++i) {
      QAccessibleInterface* tab = list->child(i);
      QCOMPARE(tab->childCount(), 1);
      QAccessibleInterface* page = tab->child(0);
      QCOMPARE(page->object(), pages.widget(i));
      QCOMPARE(page->role(), QAccessible::Pane);
      QCOMPARE(page->text(QAccessible::Name), kNames[i]);
      QCOMPARE(page->parent(), tab);
    }
    const QPoint onPage = pages.mapToGlobal(pages.pageArea().center());
    QCOMPARE(list->childAt(onPage.x(), onPage.y()), list->child(0)->child(0));
  }
};

QTEST_MAIN(PageTabsTest)
#include "tst_pagetabs.moc"
