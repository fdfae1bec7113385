// The filter dialog driven as a user drives it: its pages and buttons, the upper-case fields,
// scans that read the selection from it, and the ten texts kept in a real settings file.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DialogAnswerer.h"
#include "TextRecorder.h"
#include "app/AccessibleInterfaces.h"
#include "filterdialog/PageControl.h"
#include "filterdialog/Unit3.h"
#include "scan/DirectoryWalk.h"
#include "scan/FilterCatalogue.h"
#include "scan/FoundFiles.h"
#include "scan/WalkHost.h"
#include "settings/SettingsStore.h"
#include "ui_Unit3.h"

using mosswick::FilterCatalogue;
using mosswick::FilterKind;
using mosswick::kFilterCount;
using mosswick::kFilterPages;

namespace {

constexpr int kGlobal = -1;

// The catalogue rows a button works on: a page's boxes, or for the global buttons the extension
// and name filters of every page.
std::set<std::size_t> rowsOf(int page) {
  std::set<std::size_t> rows;
  for (std::size_t row = 0; row < kFilterCount; ++row) {
    const auto& filter = FilterCatalogue()[row];
    const bool inSet = page == kGlobal
                           ? filter.kind == FilterKind::Extension || filter.kind == FilterKind::Name
                           : QString::fromUtf8(filter.page) == kFilterPages[page];
    if (inSet) rows.insert(row);
  }
  return rows;
}

// A walk host whose message pump runs a test's action once, the first time the walk pumps
// (after the entry named pauseAfter, where one is named).
class PausingHost : public mosswick::WalkHost {
 public:
  std::function<void()> onFirstPump;
  std::string pauseAfter;
  int pumps = 0;

  bool abortRequested() const override { return false; }
  void showDirectory(std::string_view) override {}
  void showEntry(std::string_view name) override { lastShown_ = name; }
  void pumpMessages() override {
    ++pumps;
    if (!paused_ && onFirstPump && (pauseAfter.empty() || lastShown_ == pauseAfter)) {
      paused_ = true;
      onFirstPump();
    }
    QCoreApplication::processEvents();
  }

 private:
  std::string lastShown_;
  bool paused_ = false;
};

std::vector<std::string> scan(const std::string& directory, const TForm3& selection,
                              PausingHost& host) {
  mosswick::FoundFileList found;
  mosswick::ScanContext context{host, selection, found};
  mosswick::ScanDirectory(directory, context);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < found.size(); ++i) names.emplace_back(found.at(i).name());
  std::sort(names.begin(), names.end());
  return names;
}

void makeFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

void writeStore(const QByteArray& text) {
  const QString path = QString::fromStdString(mosswick::DefaultSettingsPath());
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

// Every accessible object below an interface, depth first.
void collect(QAccessibleInterface* iface, QList<QAccessibleInterface*>& into) {
  into << iface;
  for (int i = 0; i < iface->childCount(); ++i) {
    QAccessibleInterface* child = iface->child(i);
    QVERIFY2(child, qPrintable(iface->text(QAccessible::Name)));
    collect(child, into);
  }
}

// What a screen reader is told, as the accessibility bridge passes it on.
QList<QAccessibleEvent*> announced;
void recordAnnouncement(QAccessibleEvent* event) {
  if (event->type() == QAccessible::StateChanged) {
    auto* change = static_cast<QAccessibleStateChangeEvent*>(event);
    announced << new QAccessibleStateChangeEvent(change->accessibleInterface(),
                                                 change->changedStates());
  } else if (event->object()) {
    auto* copy = new QAccessibleEvent(event->object(), event->type());
    copy->setChild(event->child());
    announced << copy;
  }
}

}  // namespace

class FilterDialogTest : public QObject {
  Q_OBJECT

  QTemporaryDir config_;

 private slots:
  void initTestCase() {
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    InstallAccessibleInterfaces();
  }

  void init() { QFile::remove(QString::fromStdString(mosswick::DefaultSettingsPath())); }

  void everyFilterIsABoxOnItsPage() {
    TForm3 form;
    QCOMPARE(form.windowTitle(), QString("Filterauswahl"));
    QCOMPARE(form.size(), QSize(365, 325));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(form.windowFlags().testFlag(Qt::Tool));

    PageControl* pages = form.form().PageControl1;
    QCOMPARE(pages->count(), 8);
    for (int i = 0; i < 8; ++i) QCOMPARE(pages->tabText(i), QString(kFilterPages[i]));
    QCOMPARE(pages->currentIndex(), 0);

    std::set<QCheckBox*> seen;
    for (std::size_t row = 0; row < kFilterCount; ++row) {
      const auto& filter = FilterCatalogue()[row];
      QCheckBox* box = form.findChild<QCheckBox*>(filter.checkBox);
      QVERIFY2(box, filter.checkBox);
      QCOMPARE(form.checkBoxOfRow(row), box);
      QVERIFY2(seen.insert(box).second, filter.checkBox);
      QCOMPARE(box->text(), QString::fromUtf8(filter.caption));
      QCOMPARE(box->isChecked(), filter.defaultOn);
      QCOMPARE(form.isChecked(row), filter.defaultOn);
      const int page = static_cast<int>(
          std::find(kFilterPages.begin(), kFilterPages.end(), std::string_view(filter.page)) -
          kFilterPages.begin());
      QVERIFY2(pages->widget(page)->isAncestorOf(box), filter.checkBox);
    }

    QVERIFY(form.form().CheckBoxRecurseSubDirs->isChecked());
    QVERIFY(form.form().CheckBoxRecurseSubDirs->isHidden());
    QVERIFY(form.recurseSubDirs());
    QCOMPARE(form.form().Label1->text(), QString("Vor der Dateiendung muß ein Punkt stehen!"));
    QCOMPARE(form.form().Edit1->font().pointSize(), 10);
    QCOMPARE(form.form().Edit1->palette().color(QPalette::Base), QColor(Qt::black));
    QCOMPARE(form.form().Edit1->palette().color(QPalette::Text), QColor(Qt::white));
  }

  // The form gives each filter box its place on its page and nothing else: caption and default
  // are the catalogue's alone, and the form holds no box the catalogue lacks. Its pages stand in
  // the catalogue's order without titles; the dialog titles them from the catalogue.
  void theFormHoldsOnlyTheFilterBoxesPlaces() {
    QDialog dialog;
    Ui::TForm3 form;
    form.setupUi(&dialog);
    QCOMPARE(form.PageControl1->count(), int(kFilterPages.size()));
    for (int page = 0; page < form.PageControl1->count(); ++page) {
      QVERIFY2(form.PageControl1->tabText(page).isEmpty(), kFilterPages[page]);
      QVERIFY2(form.PageControl1->widget(page)->windowTitle().isEmpty(), kFilterPages[page]);
    }
    std::set<QCheckBox*> filterBoxes;
    for (const auto& filter : FilterCatalogue()) {
      const int page = static_cast<int>(
          std::find(kFilterPages.begin(), kFilterPages.end(), std::string_view(filter.page)) -
          kFilterPages.begin());
      auto* box = form.PageControl1->widget(page)->findChild<QCheckBox*>(filter.checkBox);
      QVERIFY2(box, filter.checkBox);
      QVERIFY2(box->text().isEmpty(), filter.checkBox);
      QVERIFY2(!box->isChecked(), filter.checkBox);
      filterBoxes.insert(box);
    }
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
      QVERIFY2(filterBoxes.count(box) || box == form.CheckBoxRecurseSubDirs,
               qPrintable(box->objectName()));
    }
  }

  // The eight tabs wrap into rows; a click picks a page and brings its row next to the pages.
  void clickingATabShowsItsPage() {
    TForm3 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PageControl* pages = form.form().PageControl1;
    QVERIFY(pages->rowCount() > 1);
    QVERIFY(pages->pageArea().height() >= 228 + 4);
    for (int page : {7, 3, 0}) {
      QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(page).center());
      QCOMPARE(pages->currentIndex(), page);
      QVERIFY(pages->widget(page)->isVisible());
      QCOMPARE(pages->tabRect(page).bottom() + 1, pages->pageArea().top());
      QVERIFY(form.pageBoxes(page).front()->isVisible());
    }
  }

  // A screen reader finds a page tab list: eight tabs named by their captions, the shown one
  // selected, each holding its page.
  void pagesAreAPageTabListForScreenReaders() {
    TForm3 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    PageControl* pages = form.form().PageControl1;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pages);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::PageTabList);
    QCOMPARE(list->text(QAccessible::Name), QString("Filterseiten"));
    QCOMPARE(list->childCount(), 8);
    for (int i = 0; i < 8; ++i) {
      QAccessibleInterface* tab = list->child(i);
      QVERIFY(tab);
      QCOMPARE(tab->role(), QAccessible::PageTab);
      QCOMPARE(tab->text(QAccessible::Name), QString(kFilterPages[i]));
      QCOMPARE(tab->parent(), list);
      QCOMPARE(list->indexOfChild(tab), i);
      QCOMPARE(list->child(i), tab);  // the same interface when asked again
      QVERIFY(tab->state().focusable);
      QCOMPARE(bool(tab->state().selected), i == 0);
      QCOMPARE(tab->rect(),
               QRect(pages->mapToGlobal(pages->tabRect(i).topLeft()), pages->tabRect(i).size()));
      QCOMPARE(list->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
      QCOMPARE(tab->childCount(), 1);
      QAccessibleInterface* page = tab->child(0);
      QVERIFY(page);
      QCOMPARE(page->object(), pages->widget(i));
      QCOMPARE(page->parent(), tab);
      QCOMPARE(tab->indexOfChild(page), 0);
      QCOMPARE(page->role(), QAccessible::Pane);
      QCOMPARE(page->text(QAccessible::Name), QString(kFilterPages[i]));
    }

    // A click selects its tab.
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(5).center());
    QVERIFY(list->child(5)->state().selected);
    QVERIFY(!list->child(0)->state().selected);

    // Pressing a tab by its action shows its page; with the focus on the list, the current tab
    // has it.
    QAccessibleActionInterface* press = list->child(2)->actionInterface();
    QVERIFY(press);
    QCOMPARE(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    form.form().BitBtn16->setFocus();
    press->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(pages->currentIndex(), 2);
    QCOMPARE(list->focusChild(), nullptr);
    pages->setFocus();
    QCOMPARE(list->focusChild(), list->child(2));
    QVERIFY(list->child(2)->state().focused);
    QVERIFY(!list->child(5)->state().focused);
    QTest::keyClick(pages, Qt::Key_Right);
    QCOMPARE(list->focusChild(), list->child(3));
    QVERIFY(list->child(3)->state().focused);
    QVERIFY(!list->child(2)->state().focused);
  }

  // A new page is announced: the tabs whose selection changed, the selection, and the focus
  // where the list has it. Needs a bridge: run on a display with an accessibility bus.
  void tabChangesAreAnnounced() {
    if (QGuiApplication::platformName() == "offscreen")
      QSKIP("no accessibility bridge offscreen; ctest runs this as tst_filterdialog_a11y");
    QTRY_VERIFY2(QAccessible::isActive(), "no accessibility bus; run through on-display.sh a11y");
    TForm3 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PageControl* pages = form.form().PageControl1;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pages);
    qDeleteAll(announced);
    announced.clear();
    QAccessible::installUpdateHandler(recordAnnouncement);
    pages->setCurrentIndex(5);
    form.activateWindow();
    QTRY_VERIFY(form.isActiveWindow());
    pages->setFocus();
    // The tab is told of once Qt has told of the list's own focus.
    QCoreApplication::processEvents();
    QTest::keyClick(pages, Qt::Key_Right);
    QAccessible::installUpdateHandler(nullptr);
    QCOMPARE(pages->currentIndex(), 6);

    QList<QAccessibleInterface*> selectionChanged;
    QList<int> selected, focused;
    for (QAccessibleEvent* e : std::as_const(announced)) {
      if (e->type() == QAccessible::StateChanged &&
          static_cast<QAccessibleStateChangeEvent*>(e)->changedStates().selected)
        selectionChanged << e->accessibleInterface();
      if (e->object() == pages && e->type() == QAccessible::Selection) selected << e->child();
      if (e->object() == pages && e->type() == QAccessible::Focus) focused << e->child();
    }
    QCOMPARE(selectionChanged, (QList<QAccessibleInterface*>{list->child(0), list->child(5),
                                                             list->child(5), list->child(6)}));
    QCOMPARE(selected, (QList<int>{5, 6}));
    QVERIFY(focused.contains(5));  // the list took the focus on the page shown
    QCOMPARE(focused.last(), 6);
    qDeleteAll(announced);
    announced.clear();
  }

  // Every control a user can reach with the keyboard has a name in words, without "&"; the own
  // extensions' boxes and fields tell which is which.
  void everyFocusableControlHasAName() {
    TForm3 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int page = 0; page < 8; ++page) {
      form.form().PageControl1->setCurrentIndex(page);
      QList<QAccessibleInterface*> all;
      collect(QAccessible::queryAccessibleInterface(&form), all);
      int named = 0;
      for (QAccessibleInterface* iface : all) {
        if (!iface->state().focusable || iface->state().invisible) continue;
        const QString name = iface->text(QAccessible::Name);
        const QString what =
            QString::number(page) + " " + (iface->object() ? iface->object()->objectName() : name);
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(what));
        QVERIFY2(!name.contains('&'), qPrintable(what));
        ++named;
      }
      // The list, its eight tabs and the bottom row's three buttons at least.
      QVERIFY(named >= 12);
    }
    for (int field = 1; field <= 10; ++field) {
      QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(form.userEdit(field));
      QCOMPARE(edit->role(), QAccessible::EditableText);
      QCOMPARE(edit->text(QAccessible::Name), QString("Eigene Endung %1").arg(field));
      QCOMPARE(edit->text(QAccessible::Description),
               QString("Vor der Dateiendung muß ein Punkt stehen!"));
    }
    const std::pair<QCheckBox*, int> boxes[] = {{form.form().CheckBox22, 1},
                                                {form.form().CheckBox41, 5},
                                                {form.form().CheckBox66, 6},
                                                {form.form().CheckBox70, 10}};
    for (const auto& [box, field] : boxes) {
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
      QCOMPARE(iface->role(), QAccessible::CheckBox);
      QCOMPARE(iface->text(QAccessible::Name), QString("Eigene Endung %1 verwenden").arg(field));
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(form.form().BitBtn18)->text(QAccessible::Name),
             QString("Sämtliche"));
    QCOMPARE(
        QAccessible::queryAccessibleInterface(form.form().CheckBoxExe)->text(QAccessible::Name),
        QString("*.~*"));
  }

  // A designed form adds its pages bare and gives their titles afterwards: the tabs follow.
  void tabsFollowTheirPagesTitles() {
    PageControl pages;
    pages.resize(200, 100);
    auto* first = new QWidget;
    auto* second = new QWidget;
    second->setWindowTitle("Vorher");
    QCOMPARE(pages.addPage(first), 0);
    QCOMPARE(pages.addPage(second), 1);
    QCOMPARE(pages.tabText(0), QString());
    QCOMPARE(pages.tabText(1), QString("Vorher"));
    const int narrow = pages.tabRect(1).width();
    first->setWindowTitle("&Erste");
    second->setWindowTitle("Zweite Seite");
    QCOMPARE(pages.tabText(0), QString("&Erste"));
    QCOMPARE(pages.tabText(1), QString("Zweite Seite"));
    QVERIFY(pages.tabRect(1).width() > narrow);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&pages);
    QCOMPARE(list->child(0)->text(QAccessible::Name), QString("Erste"));
    const int plain = pages.tabRect(0).width();
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    pages.setTabIcon(0, QIcon(picture));
    QVERIFY(!pages.tabIcon(0).isNull());
    QVERIFY(pages.tabRect(0).width() > plain);
    pages.setTabIcon(5, QIcon(picture));  // no such tab: nothing happens
    QCOMPARE(pages.count(), 2);
  }

  // Places on the pages' panels, as the user finds them.
  void boxesStandAtTheirGridPlaces_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::newRow("Temporal 1 first") << "CheckBoxExe" << 15 << 32;
    QTest::newRow("Temporal 1 last") << "CheckBox16" << 235 << 128;
    QTest::newRow("Temporal 2 row 2") << "CheckBox107" << 163 << 56;
    QTest::newRow("Multimedia 1 column 3") << "CheckBox23" << 163 << 32;
    QTest::newRow("Multimedia 2 row 5") << "CheckBox42" << 235 << 128;
    QTest::newRow("Multimedia 3 row 3") << "CheckBox158" << 163 << 80;
    QTest::newRow("Archive second ARC") << "CheckBox85" << 163 << 104;
    QTest::newRow("Sonstige column 1") << "CheckBox112" << 15 << 128;
    QTest::newRow("Sonstige column 2") << "CheckBox108" << 123 << 80;
    QTest::newRow("Sonstige column 3") << "CheckBox105" << 243 << 56;
  }
  void boxesStandAtTheirGridPlaces() {
    QFETCH(QString, box);
    QFETCH(int, left);
    QFETCH(int, top);
    TForm3 form;
    QCheckBox* widget = form.findChild<QCheckBox*>(box);
    QVERIFY(widget);
    QCOMPARE(widget->pos(), QPoint(left, top));
    QCOMPARE(widget->parentWidget()->size(), QSize(345, 228));
  }

  void userPairsStandInTheirRows() {
    TForm3 form;
    const char* left[] = {"CheckBox22", "CheckBox28", "CheckBox34", "CheckBox40", "CheckBox41"};
    const char* right[] = {"CheckBox70", "CheckBox69", "CheckBox68", "CheckBox67", "CheckBox66"};
    const int leftFields[] = {1, 2, 3, 4, 5};
    const int rightFields[] = {10, 9, 8, 7, 6};
    for (int r = 0; r < 5; ++r) {
      QCheckBox* l = form.findChild<QCheckBox*>(left[r]);
      QCheckBox* rt = form.findChild<QCheckBox*>(right[r]);
      QLineEdit* le = form.userEdit(leftFields[r]);
      QLineEdit* re = form.userEdit(rightFields[r]);
      QCOMPARE(le->objectName(), QString("Edit%1").arg(leftFields[r]));
      QCOMPARE(re->objectName(), QString("Edit%1").arg(rightFields[r]));
      // Each box stands left of its own field, in the same row.
      QVERIFY(l->geometry().right() < le->x());
      QVERIFY(rt->geometry().right() < re->x());
      QVERIFY(le->geometry().right() < rt->x());
      QVERIFY(qAbs(l->geometry().center().y() - le->geometry().center().y()) <= 3);
      QVERIFY(qAbs(rt->geometry().center().y() - re->geometry().center().y()) <= 3);
      QCOMPARE(l->y(), rt->y());
      if (r > 0) QVERIFY(l->y() > form.findChild<QCheckBox*>(left[r - 1])->y());
    }
  }

  // Each button changes exactly its boxes and nothing else, from either starting state.
  void buttonsSetExactlyTheirBoxes_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("checks");
    QTest::addColumn<int>("count");
    QTest::newRow("Temporal 1 all") << "BitBtn15" << 0 << true << 20;
    QTest::newRow("Temporal 1 none") << "BitBtn14" << 0 << false << 20;
    QTest::newRow("Temporal 2 all") << "BitBtn2" << 1 << true << 17;
    QTest::newRow("Temporal 2 none") << "BitBtn1" << 1 << false << 17;
    QTest::newRow("Multimedia 1 all") << "BitBtn4" << 2 << true << 20;
    QTest::newRow("Multimedia 1 none") << "BitBtn3" << 2 << false << 20;
    QTest::newRow("Multimedia 2 all") << "BitBtn6" << 3 << true << 20;
    QTest::newRow("Multimedia 2 none") << "BitBtn5" << 3 << false << 20;
    QTest::newRow("Multimedia 3 all") << "BitBtn8" << 4 << true << 13;
    QTest::newRow("Multimedia 3 none") << "BitBtn7" << 4 << false << 13;
    QTest::newRow("Archive all") << "BitBtn10" << 5 << true << 20;
    QTest::newRow("Archive none") << "BitBtn9" << 5 << false << 20;
    QTest::newRow("Sonstige all, size rules too") << "BitBtn12" << 6 << true << 12;
    QTest::newRow("Sonstige none, size rules too") << "BitBtn11" << 6 << false << 12;
    QTest::newRow("Eigene none") << "BitBtn13" << 7 << false << 10;
    QTest::newRow("Saemtliche") << "BitBtn18" << kGlobal << true << 120;
    QTest::newRow("Gar Keiner") << "BitBtn17" << kGlobal << false << 120;
  }
  void buttonsSetExactlyTheirBoxes() {
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(bool, checks);
    QFETCH(int, count);
    const std::set<std::size_t> rows = rowsOf(page);
    QCOMPARE(int(rows.size()), count);

    TForm3 form;
    form.show();
    for (int field = 1; field <= 10; ++field)
      form.userEdit(field)->setText(QString(".E%1").arg(field));
    // Every box starts opposite to what the button does, so any box it should leave alone but
    // touches shows up; and the other way round in a second pass.
    for (const bool start : {!checks, checks}) {
      for (std::size_t row = 0; row < kFilterCount; ++row) {
        form.checkBoxOfRow(row)->setChecked(start);
      }
      const std::uint64_t before = form.revision();
      auto* pushButton = form.findChild<QPushButton*>(button);
      QVERIFY(pushButton);
      form.form().PageControl1->setCurrentIndex(page == kGlobal ? 0 : page);
      QTest::mouseClick(pushButton, Qt::LeftButton);
      for (std::size_t row = 0; row < kFilterCount; ++row) {
        const bool expected = rows.count(row) ? checks : start;
        QVERIFY2(form.isChecked(row) == expected, FilterCatalogue()[row].checkBox);
      }
      if (start != checks) QVERIFY(form.revision() != before);
      QVERIFY(form.recurseSubDirs());
      for (int field = 1; field <= 10; ++field) {
        QCOMPARE(form.userText(field), QString(".E%1").arg(field).toStdString());
      }
    }
  }

  void pageButtonsHaveTheirCaptionsAndHints_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Temporal 1 all") << "BitBtn15"
                                    << "&Alle"
                                    << "Alle Filter dieser Seite" << QSize(89, 33);
    QTest::newRow("Archive all") << "BitBtn10"
                                 << "&Alle"
                                 << "" << QSize(89, 33);
    QTest::newRow("Sonstige all") << "BitBtn12"
                                  << "&Alle"
                                  << "" << QSize(89, 33);
    QTest::newRow("Archive none") << "BitBtn9"
                                  << "&Keiner"
                                  << "Kein Filter dieser Seite" << QSize(89, 33);
    QTest::newRow("Eigene none") << "BitBtn13"
                                 << "&Keiner"
                                 << "Kein Filter dieser Seite" << QSize(89, 33);
    QTest::newRow("Saemtliche") << "BitBtn18"
                                << "&Sämtliche"
                                << "Alle Filter auf allen Seiten" << QSize(89, 33);
    QTest::newRow("Gar Keiner") << "BitBtn17"
                                << "&Gar Keiner"
                                << "Kein Filter keiner Seite" << QSize(93, 33);
    QTest::newRow("Ok") << "BitBtn16"
                        << "&Ok"
                        << "" << QSize(89, 33);
  }
  void pageButtonsHaveTheirCaptionsAndHints() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QSize, size);
    TForm3 form;
    auto* b = form.findChild<QPushButton*>(button);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    QCOMPARE(b->toolTip(), hint);
    QCOMPARE(b->size(), size);
    QVERIFY(!b->isDefault());
  }

  void bottomRowLeadsTheTabOrder() {
    TForm3 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.form().BitBtn16);
    QCOMPARE(form.form().BitBtn16->nextInFocusChain(), form.form().BitBtn17);
    QCOMPARE(form.form().BitBtn17->nextInFocusChain(), form.form().BitBtn18);
    QTest::keyClick(&form, Qt::Key_Tab);
    QTest::keyClick(&form, Qt::Key_Tab);
    QTest::keyClick(&form, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.form().PageControl1);
    // With no default button, Enter presses only the focused button.
    form.form().PageControl1->setCurrentIndex(1);
    form.form().BitBtn1->setFocus();
    QTest::keyClick(form.form().BitBtn1, Qt::Key_Return);
    QVERIFY(!form.form().CheckBox47->isChecked());
    form.form().CheckBox58->setChecked(true);
    form.form().CheckBox58->setFocus();
    QTest::keyClick(form.form().CheckBox58, Qt::Key_Return);
    QVERIFY(form.form().CheckBox58->isChecked());
    QVERIFY(form.isVisible());
  }

  // Alt+A and Alt+K press the buttons of the page shown; Alt+S and Alt+G the bottom row's.
  void altKeysActOnThePageShown_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("setPage");  // the rows that change; -2 for none
    QTest::addColumn<bool>("checks");
    QTest::newRow("Alt+A on Temporal 2") << 1 << int(Qt::Key_A) << 1 << true;
    QTest::newRow("Alt+K on Temporal 2") << 1 << int(Qt::Key_K) << 1 << false;
    QTest::newRow("Alt+A on Multimedia 3") << 4 << int(Qt::Key_A) << 4 << true;
    QTest::newRow("Alt+K on Sonstige") << 6 << int(Qt::Key_K) << 6 << false;
    QTest::newRow("Alt+A on Eigene does nothing") << 7 << int(Qt::Key_A) << -2 << true;
    QTest::newRow("Alt+K on Eigene") << 7 << int(Qt::Key_K) << 7 << false;
    QTest::newRow("Alt+S on Archive") << 5 << int(Qt::Key_S) << kGlobal << true;
    QTest::newRow("Alt+G on Multimedia 1") << 2 << int(Qt::Key_G) << kGlobal << false;
  }
  void altKeysActOnThePageShown() {
    QFETCH(int, page);
    QFETCH(int, key);
    QFETCH(int, setPage);
    QFETCH(bool, checks);
    TForm3 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.form().PageControl1->setCurrentIndex(page);
    for (std::size_t row = 0; row < kFilterCount; ++row)
      form.checkBoxOfRow(row)->setChecked(!checks);
    QTest::keyClick(&form, Qt::Key(key), Qt::AltModifier);
    QTest::qWait(300);  // a mnemonic presses its button visibly, 100 ms later
    const std::set<std::size_t> rows = setPage == -2 ? std::set<std::size_t>{} : rowsOf(setPage);
    for (std::size_t row = 0; row < kFilterCount; ++row) {
      const bool expected = rows.count(row) ? checks : !checks;
      QVERIFY2(form.isChecked(row) == expected, FilterCatalogue()[row].checkBox);
    }
    QVERIFY(form.isVisible());
  }

  // "&Ok", Alt+O and the close box all keep what was changed; Esc closes nothing.
  void closingKeepsTheChanges_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Ok") << 0;
    QTest::newRow("Alt+O") << 1;
    QTest::newRow("close box") << 2;
  }
  void closingKeepsTheChanges() {
    QFETCH(int, how);
    TForm3 form;
    QTimer::singleShot(0, &form, [&] {
      QVERIFY(QTest::qWaitForWindowActive(&form));
      form.form().PageControl1->setCurrentIndex(2);
      QTest::mouseClick(form.form().CheckBox17, Qt::LeftButton);
      form.form().PageControl1->setCurrentIndex(0);
      QTest::mouseClick(form.form().CheckBox15, Qt::LeftButton);
      form.form().Edit3->setText(".ABC");
      QTest::keyClick(&form, Qt::Key_Escape);
      QVERIFY(form.isVisible());
      if (how == 0) QTest::mouseClick(form.form().BitBtn16, Qt::LeftButton);
      if (how == 1) QTest::keyClick(&form, Qt::Key_O, Qt::AltModifier);
      if (how == 2) form.close();
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &form, &QDialog::reject);
    guard.start(10000);
    const int result = form.exec();
    QVERIFY(guard.isActive());
    QCOMPARE(result, how == 2 ? int(QDialog::Rejected) : int(QDialog::Accepted));
    QVERIFY(form.form().CheckBox17->isChecked());
    QVERIFY(!form.form().CheckBox15->isChecked());
    QCOMPARE(form.userText(3), std::string(".ABC"));
    // The next opening shows the same state.
    QTimer::singleShot(0, &form, [&] { form.form().BitBtn16->click(); });
    form.exec();
    QVERIFY(form.form().CheckBox17->isChecked());
  }

  void fieldsKeepWhatIsTypedInCapitals() {
    TForm3 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.form().PageControl1->setCurrentIndex(7);
    QLineEdit* edit = form.form().Edit7;
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, ".bak");
    QCOMPARE(edit->text(), QString(".BAK"));
    QCOMPARE(form.userText(7), std::string(".BAK"));
    // Typing in the middle keeps the cursor where it was.
    edit->setCursorPosition(1);
    QTest::keyClicks(edit, "x");
    QCOMPARE(edit->text(), QString(".XBAK"));
    QCOMPARE(edit->cursorPosition(), 2);
    // Every letter, an umlaut too.
    edit->end(false);
    QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_Adiaeresis, Qt::NoModifier, QString::fromUtf8("ä"));
    QApplication::sendEvent(edit, &umlaut);
    QCOMPARE(edit->text(), QString::fromUtf8(".XBAKÄ"));
    QCOMPARE(form.userText(7), std::string(".XBAK\xc3\x84"));

    // Matching upper-cases a file's extension on A to Z only: ".BÄK" finds "x.BÄK", not "x.bäk".
    QTemporaryDir tree;
    const QString root = tree.path() + "/";
    for (const char* name : {"x.BÄK", "y.bäk", "z.bak"}) makeFile(root + QString::fromUtf8(name));
    edit->clear();
    QTest::keyClicks(edit, ".b");
    QApplication::sendEvent(edit, &umlaut);
    QTest::keyClicks(edit, "k");
    QCOMPARE(edit->text(), QString::fromUtf8(".BÄK"));
    QTest::mouseClick(form.form().BitBtn17, Qt::LeftButton);  // only the user's extension
    QTest::mouseClick(form.form().CheckBox67, Qt::LeftButton);
    PausingHost host;
    QCOMPARE(scan(root.toStdString(), form, host), (std::vector<std::string>{"x.BÄK"}));
  }

  // Capitals are the field's own typing: undo and redo step through it by the keys and by the
  // field's German menu as in any field, and every text that comes back reads in capitals.
  void capitalsKeepTheUndoHistory() {
    QTranslator german;
    QVERIFY(german.load(QLocale(QLocale::German), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&german);
    const auto untranslate = qScopeGuard([&] { QCoreApplication::removeTranslator(&german); });
    TForm3 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.form().PageControl1->setCurrentIndex(7);
    QLineEdit* edit = form.form().Edit3;
    edit->setFocus();
    edit->clear();
    // Each step on the field and on a plain field given the same keys in capitals: the same
    // text, the same undo and redo, after every step.
    QLineEdit plain;
    plain.show();
    struct Step {
      const char* typed;  // letters, or empty for the key below
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
    };
    const Step steps[] = {{".abc", Qt::Key_unknown, {}},
                          {"", Qt::Key_Z, Qt::ControlModifier},
                          {"", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
                          {"d", Qt::Key_unknown, {}},
                          {"", Qt::Key_Backspace, {}},
                          {"", Qt::Key_Z, Qt::ControlModifier},
                          {"", Qt::Key_Y, Qt::ControlModifier},
                          {"", Qt::Key_Z, Qt::ControlModifier},
                          {"", Qt::Key_Left, {}},
                          {"x", Qt::Key_unknown, {}},
                          {"", Qt::Key_Z, Qt::ControlModifier}};
    for (const Step& step : steps) {
      if (*step.typed) {
        QTest::keyClicks(edit, step.typed);
        QTest::keyClicks(&plain, QString(step.typed).toUpper());
      } else {
        QTest::keyClick(edit, step.key, step.modifiers);
        QTest::keyClick(&plain, step.key, step.modifiers);
      }
      const QByteArray where = QByteArray("after ") + (*step.typed ? step.typed : "a key");
      QVERIFY2(edit->text() == plain.text(), where + ": " + edit->text().toUtf8());
      QVERIFY2(edit->isUndoAvailable() == plain.isUndoAvailable(), where);
      QVERIFY2(edit->isRedoAvailable() == plain.isRedoAvailable(), where);
      QVERIFY2(edit->cursorPosition() == plain.cursorPosition(), where);
    }
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(&plain, Qt::Key_End);
    QTest::keyClicks(edit, "q");
    QTest::keyClicks(&plain, "Q");

    // The menu's "Rückgängig" is there and undoes; its "Einfügen" pastes in capitals.
    const auto openMenu = [edit] {
      const QPoint centre = edit->rect().center();
      QContextMenuEvent request(QContextMenuEvent::Keyboard, centre, edit->mapToGlobal(centre));
      QApplication::sendEvent(edit, &request);
      return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    const auto item = [](QMenu* menu, const QString& start) -> QAction* {
      for (QAction* action : menu->actions())
        if (action->text().remove('&').startsWith(start)) return action;
      return nullptr;
    };
    QMenu* menu = openMenu();
    QVERIFY(menu);
    QAction* undo = item(menu, QString::fromUtf8("Rückgängig"));
    QVERIFY(undo);
    QVERIFY(undo->isEnabled());
    undo->trigger();
    menu->close();
    plain.undo();
    QCOMPARE(edit->text(), plain.text());

    QGuiApplication::clipboard()->setText("tmp");
    menu = openMenu();
    QVERIFY(menu);
    QAction* paste = item(menu, QString::fromUtf8("Einfügen"));
    QVERIFY(paste);
    paste->trigger();
    menu->close();
    plain.paste();
    QVERIFY(edit->text().endsWith("TMP"));
    QCOMPARE(edit->text(), plain.text().toUpper());
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&plain, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), plain.text());
    // The paste key too, over a selection.
    QGuiApplication::clipboard()->setText(".x");
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString(".X"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), plain.text());
    QCOMPARE(form.userText(3), plain.text().toStdString());
  }

  // At the designed geometry with the installed fonts: every caption is drawn whole inside its
  // control, and the lowered panel of every page shows all four edges.
  void everyCaptionAndFrameIsWhole() {
    TForm3 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PageControl* pages = form.form().PageControl1;
    for (int page = 0; page < pages->count(); ++page) {
      pages->setCurrentIndex(page);
      const QString name = pages->tabText(page);
      QList<QWidget*> controls{pages};
      for (auto* w : form.findChildren<QWidget*>())
        if (w->isVisible() && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)))
          controls << w;
      for (QWidget* control : controls) {
        QString written;
        for (const DrawnText& text : TextRecorder::textsOf(control)) {
          written += text.text;
          // Tabs: inside the tab; other controls: inside the control.
          QRectF room = control->rect();
          if (control == pages) {
            for (int tab = 0; tab < pages->count(); ++tab)
              if (pages->tabRect(tab).contains(text.box.center().toPoint()))
                room = pages->tabRect(tab);
          }
          QVERIFY2(room.adjusted(-0.5, -0.5, 0.5, 0.5).contains(text.box),
                   qPrintable(name + ": '" + text.text + "' of " + control->objectName()));
          // Nothing beside it covers it.
          if (control == pages) continue;
          const QRectF placed = text.box.translated(control->pos());
          for (auto* sibling : control->parentWidget()->findChildren<QWidget*>(
                   QString(), Qt::FindDirectChildrenOnly)) {
            QVERIFY2(sibling == control || !sibling->isVisible() ||
                         !QRectF(sibling->geometry()).intersects(placed),
                     qPrintable(name + ": '" + text.text + "' under " + sibling->objectName()));
          }
        }
        if (auto* button = qobject_cast<QAbstractButton*>(control))
          QCOMPARE(written, QString(button->text()).remove('&'));
      }
      // The page's panel: inside its page, and its light lower and right edges stand out from
      // the page around it.
      QWidget* sheet = pages->widget(page);
      auto* panel = sheet->findChild<QFrame*>(QString("Panel%1").arg(page + 2));
      QVERIFY(panel);
      QVERIFY(sheet->rect().contains(panel->geometry()));
      const QImage image = form.grab().toImage();
      const QRect edge(panel->mapTo(&form, QPoint(0, 0)), panel->size());
      const int midX = edge.center().x(), midY = edge.center().y();
      const auto standsOut = [&](QPoint line, QPoint beside) {
        return qAbs(qGray(image.pixel(line)) - qGray(image.pixel(beside))) >= 12;
      };
      QVERIFY2(standsOut({edge.right(), midY}, {edge.right() + 2, midY}), qPrintable(name));
      QVERIFY2(standsOut({midX, edge.bottom()}, {midX, edge.bottom() + 2}), qPrintable(name));
    }
  }

  // The walk reads the boxes and fields of the dialog for every file.
  void scanUsesTheBoxesAndFields() {
    QTemporaryDir tree;
    const QString root = tree.path() + "/";
    for (const char* name : {"a.tmp", "b.bmp", "noext", "c.xyz", "README.TXT", "d.Xyz.bak"})
      makeFile(root + name);
    TForm3 form;
    form.show();
    PausingHost host;
    QCOMPARE(scan(root.toStdString(), form, host),
             (std::vector<std::string>{"a.tmp", "d.Xyz.bak"}));

    QTest::mouseClick(form.form().BitBtn14, Qt::LeftButton);  // Temporal 1: none
    form.form().PageControl1->setCurrentIndex(2);
    QTest::mouseClick(form.form().CheckBox17, Qt::LeftButton);  // *.BMP
    form.form().PageControl1->setCurrentIndex(7);
    QTest::mouseClick(form.form().CheckBox70, Qt::LeftButton);  // beside Edit10
    form.form().Edit10->clear();
    QTest::keyClicks(form.form().Edit10, ".xyz");
    QTest::mouseClick(form.form().CheckBox28, Qt::LeftButton);  // beside Edit2
    form.form().Edit2->clear();                                 // no extension at all
    form.form().Edit5->setText(".BMP");                         // its box is clear: no second entry
    QCOMPARE(scan(root.toStdString(), form, host),
             (std::vector<std::string>{"b.bmp", "c.xyz", "noext"}));

    // "&Gar Keiner" leaves the user boxes on, so their files are still reported.
    QTest::mouseClick(form.form().BitBtn17, Qt::LeftButton);
    QCOMPARE(scan(root.toStdString(), form, host), (std::vector<std::string>{"c.xyz", "noext"}));
  }

  // The dialog opened from inside a running scan's pump changes the files examined after it.
  void scanPausedInItsPumpFollowsAChange() {
    QTemporaryDir tree;
    const QString root = tree.path() + "/";
    makeFile(root + "first.tmp");  // the only file before the pump opens the dialog
    makeFile(root + "sub/later.tmp");
    makeFile(root + "sub/later.bmp");
    TForm3 form;
    PausingHost host;
    host.pauseAfter = "first.tmp";
    host.onFirstPump = [&] {
      QTimer::singleShot(0, &form, [&] {
        form.form().PageControl1->setCurrentIndex(0);
        QTest::mouseClick(form.form().CheckBox15, Qt::LeftButton);  // *.TMP off
        form.form().PageControl1->setCurrentIndex(2);
        QTest::mouseClick(form.form().CheckBox17, Qt::LeftButton);  // *.BMP on
        QTest::mouseClick(form.form().BitBtn16, Qt::LeftButton);
      });
      QTimer::singleShot(10000, &form, &QDialog::reject);  // a failing test must not hang
      form.exec();
    };
    QCOMPARE(scan(root.toStdString(), form, host),
             (std::vector<std::string>{"first.tmp", "later.bmp"}));
    // After every entry (four in each directory) and before the subdirectory.
    QCOMPARE(host.pumps, 9);
  }

  // Only the ten texts outlive the dialog: a first run has them empty and stores them empty; the
  // next run gets the texts back and the boxes at their defaults.
  void textsSurviveARestartBoxesDoNot() {
    {
      TForm3 form;
      for (int field = 1; field <= 10; ++field) QCOMPARE(form.userText(field), std::string());
    }
    const QString path = QString::fromStdString(mosswick::DefaultSettingsPath());
    QFile stored(path);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray firstRun = stored.readAll();
    stored.close();
    QVERIFY(firstRun.contains("\"NR1\"=\"\""));
    QVERIFY(firstRun.contains("\"NR10\"=\"\""));

    {
      TForm3 form;
      for (int field = 1; field <= 10; ++field) {
        form.userEdit(field)->setText(QString(".f%1").arg(field));
      }
      form.form().BitBtn18->click();
      form.form().CheckBox100->setChecked(true);
      form.form().CheckBox66->setChecked(true);
    }
    TForm3 form;
    for (int field = 1; field <= 10; ++field) {
      QCOMPARE(form.userText(field), QString(".F%1").arg(field).toStdString());
    }
    for (std::size_t row = 0; row < kFilterCount; ++row) {
      QVERIFY2(form.isChecked(row) == FilterCatalogue()[row].defaultOn,
               FilterCatalogue()[row].checkBox);
    }
    QVERIFY(form.recurseSubDirs());
  }

  // A stored value of the wrong type is reported when the dialog is made; the fields read before
  // it have their texts, the rest keep their design text, and the dialog works.
  void aStoreErrorIsShownAndCreationGoesOn() {
    writeStore(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Quarnex\\Mosswick\\1.2\\Ext]\r\n"
        "\"NR1\"=\".AAA\"\r\n"
        "\"NR2\"=\".BBB\"\r\n"
        "\"NR3\"=dword:00000003\r\n"
        "\"NR4\"=\".DDD\"\r\n");
    DialogAnswerer answerer({"ButtonOk"});
    auto form = std::make_unique<TForm3>();
    QCOMPARE(answerer.texts, QStringList{QString::fromUtf8("Ungültiger Datentyp für 'NR3'")});
    QCOMPARE(answerer.captions, QStringList{"Mosswick 1.2"});
    QCOMPARE(form->userText(1), std::string(".AAA"));
    QCOMPARE(form->userText(2), std::string(".BBB"));
    for (int field = 3; field <= 10; ++field) QCOMPARE(form->userText(field), std::string("."));
    QVERIFY(form->isChecked(0));
  }

  // A settings directory that cannot be made: the fields start empty without a word, and the
  // failed save is reported when the dialog goes.
  void aStoreThatCannotBeWrittenIsReportedAtTheEnd() {
    QTemporaryDir base;
    const QString notADirectory = base.path() + "/not-a-directory";
    QFile file(notADirectory);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", notADirectory.toUtf8());
    DialogAnswerer answerer({"ButtonOk"});
    {
      TForm3 form;
      QCoreApplication::processEvents();
      QVERIFY(answerer.texts.isEmpty());
      for (int field = 1; field <= 10; ++field) QCOMPARE(form.userText(field), std::string());
      form.form().Edit1->setText(".KEEP");
    }
    qputenv("XDG_CONFIG_HOME", saved);
    QCOMPARE(answerer.texts,
             QStringList{QString::fromUtf8("Konnte Daten für 'NR1' nicht setzen.")});
  }

  // On the screen, not over the main window.
  void centredOnFirstShowingOnly() {
    QWidget owner;
    owner.setGeometry(0, 0, 200, 150);
    owner.show();
    TForm3 form(&owner);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint centre = form.screen()->geometry().center();
    // Within the width of the window frame, which is not known before the first showing.
    QVERIFY((form.geometry().center() - centre).manhattanLength() <= 8);
    form.hide();
    form.move(10, 20);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.pos(), QPoint(10, 20));
  }
};

QTEST_MAIN(FilterDialogTest)
#include "tst_filterdialog.moc"
