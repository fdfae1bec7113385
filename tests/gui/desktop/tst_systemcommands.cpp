#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "DialogAnswerer.h"
#include "ListFixture.h"
#include "app/AppWindows.h"
#include "desktop/HelpWindow.h"
#include "desktop/SystemCommands.h"
#include "filterdialog/Unit3.h"
#include "resultlist/FoundFilesDelegate.h"
#include "resultlist/FoundFilesModel.h"
#include "scan/FileMatching.h"
#include "scan/FoundFiles.h"
#include "text/Formats.h"
#include "ui_Unit3.h"
#include "widgets/MessageDialogBox.h"

// Records every start and opening; only the programs and addresses listed succeed.
class FakeLauncher : public Launcher {
 public:
  // One line for each attempt, in order: "open " and the address, or the program and its arguments
  // joined by single spaces. An argument that itself holds spaces can't be told apart here.
  QStringList calls;
  // Holds program names and addresses side by side. The match is exact, and for a program the
  // arguments play no part, so "firefox" succeeds whatever it is asked to open.
  QStringList succeeding;

  bool startDetached(const QString& program, const QStringList& arguments) override {
    // Recorded before the result is decided, so failed attempts are in the list too and a test can
    // compare the whole chain of fallbacks.
    calls << (QStringList{program} + arguments).join(' ');
    return succeeding.contains(program);
  }
  bool openUrl(const QUrl& url) override {
    calls << "open " + url.toString();
    return succeeding.contains(url.toString());
  }
};

// Looks at each message box as it is shown, before anyone answers it.
class BoxInspector : public QObject {
 public:
  // A filter on the application sees the events of its objects before they do, so boxes that a
  // command makes and destroys inside its own call are seen without the test having a pointer to
  // them.
  BoxInspector() { qApp->installEventFilter(this); }
  ~BoxInspector() override { qApp->removeEventFilter(this); }
  QStringList icons;  // "error", "other" or "none" for each box
  // The buttons' object names, one list for each box, at the same position as its entry in icons.
  QList<QStringList> buttons;

 protected:
  // Tells the error icon by its pixels: the style's critical icon is rendered at the size of the
  // shown pixmap and both are compared as images. A box without a child label named "Icon" counts
  // as "none", and a different picture as "other".
  static QString iconKind(QWidget* box) {
    auto* label = box->findChild<QLabel*>("Icon");
    if (!label) return "none";
    const QPixmap shown = label->pixmap();
    const QPixmap error = box->style()
                              ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, box)
                              .pixmap(shown.size());
    return shown.toImage() == error.toImage() ? "error" : "other";
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* box = qobject_cast<MessageDialogBox*>(watched)) {
        icons << iconKind(box);
        QStringList names;
        for (auto* b : box->findChildren<QPushButton*>()) names << b->objectName();
        buttons << names;
      }
    }
    // False lets the event go on to the box; the filter only watches.
    return false;
  }
};

using Command = void (SystemCommands::*)(QWidget*) const;
// Lets the member pointer be stored in a QVariant, which the test's data column and QFETCH need.
Q_DECLARE_METATYPE(Command)

class SystemCommandsTest : public QObject {
  Q_OBJECT

  FakeLauncher launcher;
  // Built from launcher, which must therefore be declared before it. The tests set
  // launcher.succeeding and read launcher.calls around each command, so both have to be about this
  // one object.
  const SystemCommands commands{launcher};
  QWidget owner;

  static QString programDir() { return QCoreApplication::applicationDirPath(); }

  // Results are not checked, since the files may well not be there. The .Mwhelp folder goes too,
  // so that no search index of an earlier run is left beside the program.
  static void removeHelpBesideProgram() {
    for (const char* name : {"Mwhelp.qhc", "Mwhelp.qch"})
      QFile::remove(programDir() + '/' + QLatin1String(name));
    QDir(programDir() + "/.Mwhelp").removeRecursively();
  }

  // Copies only what is missing, because QFile::copy refuses to overwrite; a test can call this
  // whatever ran before it. A failing QVERIFY leaves only this function, not the test that called
  // it.
  static void putHelpBesideProgram() {
    for (const char* name : {"Mwhelp.qhc", "Mwhelp.qch"}) {
      const QString to = programDir() + '/' + QLatin1String(name);
      if (!QFile::exists(to))
        QVERIFY(QFile::copy(QStringLiteral(MOSSWICK_PROGRAM_DIR "/") + QLatin1String(name), to));
    }
  }

  // The search path of an ordinary user often lacks the sbin folders, so these are searched
  // second. The result is empty where the tool is not installed.
  static QString defragmenter() {
    QString found = QStandardPaths::findExecutable("e4defrag");
    if (found.isEmpty())
      found = QStandardPaths::findExecutable("e4defrag", {"/usr/local/sbin", "/usr/sbin", "/sbin"});
    return found;
  }

  // The plain text of a page of the installed help, as the help window's engine holds it.
  void readHelpPage(const QString& fileName, QString& text) {
    // The text goes back through a parameter because QVERIFY returns without a value and so needs
    // a void function. On failure the caller runs on with its text unset, so it has to ask
    // QTest::currentTestFailed() before using it.
    putHelpBesideProgram();
    OpenHelpContents(&owner);
    HelpWindow* window = ActiveHelpWindow();
    QVERIFY(window && window->isLoaded());
    QUrl url;
    const QString ns = window->engine()->registeredDocumentations().constFirst();
    // Pages are found by file name alone, whatever folder of the help they are in.
    for (const QUrl& file : window->engine()->files(ns, QString(), "html"))
      if (file.fileName() == fileName) url = file;
    QVERIFY(url.isValid());
    QTextDocument page;
    page.setHtml(QString::fromUtf8(window->engine()->fileData(url)));
    // Line breaks and runs of white space become single spaces, so a phrase can be looked for
    // however the page wraps it.
    text = page.toPlainText().simplified();
  }

 private slots:
  void initTestCase() {
    SetUpApplication(*qApp);
    removeHelpBesideProgram();
  }
  // The window goes first, as its engine works on the files removed after it. Deleting is harmless
  // when there is no window, since the pointer is then null.
  void cleanupTestCase() {
    delete ActiveHelpWindow();
    removeHelpBesideProgram();
  }
  // Qt Test runs this before each test function and again before each data row, so no calls or
  // successes carry over from one row to the next.
  void init() {
    launcher.calls.clear();
    launcher.succeeding.clear();
  }

  void failedToolStartShowsItsError_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("explorer") << Command(&SystemCommands::startExplorer)
                              << QString("Der Explorer konnte nicht gestartet werden");
    QTest::newRow("scandisk") << Command(&SystemCommands::startScandisk)
                              << QString("Scandisk konnte nicht gestartet werden");
    QTest::newRow("defrag") << Command(&SystemCommands::startDefrag)
                            << QString("Defrag konnte nicht gestartet werden");
  }
  void failedToolStartShowsItsError() {
    QFETCH(Command, command);
    QFETCH(QString, message);
    // init() left the list of successes empty, so whatever the command tries through the launcher
    // fails. Comparing the captions with a list of one also proves that a single box came up, not
    // one for each failed attempt.
    BoxInspector inspector;
    DialogAnswerer answerer({"ButtonOk"});
    (commands.*command)(&owner);
    QCOMPARE(answerer.captions, QStringList{"Fehler"});
    QCOMPARE(answerer.texts, QStringList{message});
    QVERIFY(answerer.unanswered.isEmpty());
    QCOMPARE(inspector.icons, QStringList{"error"});
    QCOMPARE(inspector.buttons, QList<QStringList>{{"ButtonOk"}});
  }

  // What each tool tries, in order, and that a start which works shows nothing.
  void toolsTryTheirCounterparts() {
    const QString cwd = QDir::currentPath();
    {
      // Nothing succeeds yet, so both commands run through all they have: one attempt for the
      // explorer, two for scandisk. Each then shows its box, hence two answers.
      DialogAnswerer answerer({"ButtonOk", "ButtonOk"});
      commands.startExplorer(&owner);
      commands.startScandisk(&owner);
      QCOMPARE(launcher.calls, (QStringList{"open " + QUrl::fromLocalFile(cwd).toString(),
                                            "gnome-disks", "partitionmanager"}));
    }

    launcher.calls.clear();
    // Now the folder opens and the second disk tool starts. The first three calls stay the same as
    // before, as gnome-disks is still tried first and still fails, but no box may follow.
    launcher.succeeding = {QUrl::fromLocalFile(cwd).toString(), "partitionmanager",
                           "x-terminal-emulator"};
    DialogAnswerer answerer({});
    commands.startExplorer(&owner);
    commands.startScandisk(&owner);
    QCOMPARE(launcher.calls.mid(0, 3), (QStringList{"open " + QUrl::fromLocalFile(cwd).toString(),
                                                    "gnome-disks", "partitionmanager"}));
    const QString defrag = defragmenter();
    // Without e4defrag on the machine this part is left out. Otherwise the start is the fourth
    // call, index 3. The shell takes the word after its script as $0, so "sh" stands there and the
    // tool and the folder become $1 and $2. Only the start and end of the call are compared, which
    // leaves the script's wording free.
    if (!defrag.isEmpty()) {
      commands.startDefrag(&owner);
      QCOMPARE(launcher.calls.size(), 4);
      QVERIFY2(launcher.calls[3].startsWith("x-terminal-emulator -e sh -c "),
               qPrintable(launcher.calls[3]));
      QVERIFY(launcher.calls[3].endsWith(" sh " + defrag + ' ' + cwd));
    }
    // Lets pending events run, so that a box put up late would still be caught.
    QTest::qWait(20);
    QVERIFY(answerer.captions.isEmpty());
  }

  void websiteFallsBackInOrder_data() {
    QTest::addColumn<QString>("succeeding");
    QTest::addColumn<int>("attempts");
    // attempts counts the calls up to and including the one that works. The last two rows both
    // make three; what tells them apart is the box shown when the third fails as well.
    QTest::newRow("desktop handler") << QString(kMakerWebsite) << 1;
    QTest::newRow("firefox") << QString("firefox") << 2;
    QTest::newRow("chromium") << QString("chromium") << 3;
    QTest::newRow("none") << QString() << 3;
  }
  void websiteFallsBackInOrder() {
    QFETCH(QString, succeeding);
    QFETCH(int, attempts);
    const QString address(kMakerWebsite);
    launcher.succeeding = {succeeding};
    BoxInspector inspector;
    DialogAnswerer answerer(succeeding.isEmpty() ? QStringList{"ButtonOk"} : QStringList{});
    commands.openMakerWebsite(&owner);
    const QStringList all{"open " + address, "firefox " + address, "chromium " + address};
    // With firefox succeeding, attempts is 2, so the first two entries are expected: the desktop
    // handler, then firefox. A further call after a success would make the lists differ.
    QCOMPARE(launcher.calls, all.mid(0, attempts));
    QTest::qWait(20);
    if (succeeding.isEmpty()) {
      QCOMPARE(answerer.captions, QStringList{"Mosswick 1.2"});
      QCOMPARE(answerer.texts,
               QStringList{"Bitte besuchen Sie unsere Homepage im WWW: " + address});
      QCOMPARE(inspector.icons, QStringList{"none"});
      QCOMPARE(inspector.buttons, QList<QStringList>{{"ButtonOk"}});
    } else {
      QVERIFY(answerer.captions.isEmpty());
    }
  }

  // The desktop's real opener decides by its exit status. Stand-ins on an otherwise empty
  // search path: xdg-open exiting as the row says (3: nothing can open the address), firefox
  // where the row has it; each writes what it was asked to the log.
  void openerExitStatusDecides_data() {
    QTest::addColumn<QString>("opener");  // the stand-in's body after logging
    QTest::addColumn<bool>("firefox");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<QStringList>("boxes");
    const QString folder = QUrl::fromLocalFile(QDir::currentPath()).toString();
    const QString web(kMakerWebsite);
    // Each row runs the explorer first and the website second, and the log and the boxes follow
    // that order. With a failing opener and no browser on the path both commands end in a box;
    // with firefox there the website is rescued and only the folder's "Fehler" is left.
    QTest::newRow("opener fails") << "exit 3" << false
                                  << QStringList{"xdg-open " + folder, "xdg-open " + web}
                                  << QStringList{"Fehler", "Mosswick 1.2"};
    QTest::newRow("opener fails, firefox there")
        << "exit 3" << true
        << QStringList{"xdg-open " + folder, "xdg-open " + web, "firefox " + web}
        << QStringList{"Fehler"};
    QTest::newRow("opener succeeds")
        << "exit 0" << true << QStringList{"xdg-open " + folder, "xdg-open " + web}
        << QStringList{};
    // Still running when the patience ends: it runs the handler in its place, and goes on.
    QTest::newRow("opener still busy")
        << "/bin/sleep 1; echo \"finished $1\" >> \"$LOG\"; exit 3" << true
        << QStringList{"xdg-open " + folder, "xdg-open " + web, "finished " + folder,
                       "finished " + web}
        << QStringList{};
  }
  void openerExitStatusDecides() {
    QFETCH(QString, opener);
    QFETCH(bool, firefox);
    QFETCH(QStringList, started);
    QFETCH(QStringList, boxes);
    QTemporaryDir bin;
    const QString log = bin.filePath("log");
    auto standIn = [&](const QString& name, const QString& body) {
      QFile script(bin.filePath(name));
      QVERIFY(script.open(QIODevice::WriteOnly));
      script.write(QString("#!/bin/sh\nLOG='%1'\necho \"%2 $1\" >> \"$LOG\"\n%3\n")
                       .arg(log, name, body)
                       .toUtf8());
      // Closed before it is run: the text has to be on disk, and Linux refuses to execute a file
      // that is still open for writing.
      script.close();
      QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    };
    standIn("xdg-open", opener);
    if (firefox) standIn("firefox", "exit 0");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    Launcher desktop;
    desktop.openerPatienceMs = 500;
    {
      const SystemCommands onTheDesktop(desktop);
      DialogAnswerer answerer({"ButtonOk", "ButtonOk"});
      onTheDesktop.startExplorer(&owner);
      onTheDesktop.openMakerWebsite(&owner);
      QTest::qWait(20);
      QCOMPARE(answerer.captions, boxes);
    }
    qputenv("PATH", path);
    const auto logged = [&] {
      QFile file(log);
      return file.open(QIODevice::ReadOnly)
                 ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                 : QStringList();
    };
    // The busy openers outlive the commands, so the log is polled. The folder's opener starts at
    // about 0 s and the website's at 0.5 s; they finish at about 1 s and 1.5 s, which gives the
    // order the row expects.
    QTRY_COMPARE_WITH_TIMEOUT(logged(), started, 5000);
  }

  // No help beside the program: the help window says so; the program shows no box.
  void missingHelpIsReportedByTheHelpWindow() {
    removeHelpBesideProgram();
    QTemporaryDir elsewhere;
    // An empty current directory, so that the path compared below can only come from the program's
    // own folder.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    DialogAnswerer answerer({});
    OpenHelpContents(&owner);
    HelpWindow* window = ActiveHelpWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->collectionFile(), programDir() + "/Mwhelp.qhc");
    QVERIFY(!window->isLoaded());
    QVERIFY(window->browser()->toPlainText().contains("wurde nicht gefunden"));
    QVERIFY(window->browser()->toPlainText().contains(programDir() + "/Mwhelp.qhc"));
    QTest::qWait(20);
    QVERIFY(answerer.captions.isEmpty());
  }

  // The help built for the program, put beside this test program; asked for from another
  // current directory, twice.
  void helpOpensAtItsTopicsFromTheProgramsDirectory() {
    // QFile::copy fails on an existing target, so this relies on the files being absent, as the
    // test before this one leaves them.
    for (const char* name : {"Mwhelp.qhc", "Mwhelp.qch"}) {
      QVERIFY(QFile::copy(QStringLiteral(MOSSWICK_PROGRAM_DIR "/") + QLatin1String(name),
                          programDir() + '/' + QLatin1String(name)));
    }
    QTemporaryDir elsewhere;
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    // Makes sure a relative name would find nothing here; that the help loads is then proof that
    // it was looked for beside the program.
    QVERIFY(!QFile::exists("Mwhelp.qhc"));

    OpenHelpContents(&owner);
    HelpWindow* window = ActiveHelpWindow();
    QCOMPARE(window->collectionFile(), programDir() + "/Mwhelp.qhc");
    QVERIFY(window->isLoaded());
    QHelpContentModel* contents = window->engine()->contentModel();
    QTRY_COMPARE(contents->rowCount(), 1);
    const QModelIndex top = contents->index(0, 0);
    QCOMPARE(contents->data(top, Qt::DisplayRole).toString(), QString("Mosswick 1.2"));
    QCOMPARE(contents->rowCount(top), 5);
    QCOMPARE(window->panes()->count(), 3);
    QCOMPARE(window->panes()->currentIndex(), 0);
    QVERIFY(window->browser()->toPlainText().contains(QString::fromUtf8("Mosswick räumt")));

    // The index and the full-text search work on the German pages.
    QHelpSearchEngine* search = window->engine()->searchEngine();
    QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
    int found = 0;
    // A search made before the index is complete can end with no hits, so it is repeated until
    // there are some. The pauses add up to at most 100 times 100 ms, or 10 seconds, on top of the
    // searches themselves.
    for (int attempt = 0; attempt < 100 && found == 0; ++attempt) {  // indexing runs meanwhile
      // Noted before the search starts, so that the wait below is for this search to end and not
      // satisfied by an earlier one.
      const qsizetype before = searched.count();
      search->search("Papierkorb");
      QTRY_VERIFY(searched.count() > before);
      found = search->searchResultCount();
      if (found == 0) QTest::qWait(100);
    }
    QVERIFY(found > 0);
    QTRY_VERIFY(window->engine()->indexModel()->rowCount() > 10);

    // Asked again: the same window and file, back at the topics.
    window->panes()->setCurrentIndex(2);
    // Another page is chosen and the text emptied first, so that the topics seen afterwards can
    // only come from the second call.
    window->browser()->clear();
    OpenHelpContents(&owner);
    QCOMPARE(ActiveHelpWindow(), window);
    QCOMPARE(window->collectionFile(), programDir() + "/Mwhelp.qhc");
    QCOMPARE(window->panes()->currentIndex(), 0);
    QVERIFY(window->browser()->toPlainText().contains(QString::fromUtf8("Mosswick räumt")));
  }

  // The index sorted for German readers, also while it is filtered; opening the index or the
  // search page puts the focus where the word looked for is typed.
  void helpIndexAndSearchPagesForGermanReaders() {
    putHelpBesideProgram();
    OpenHelpContents(&owner);
    HelpWindow* window = ActiveHelpWindow();
    QVERIFY(window && window->isLoaded());
    // Only the active window has a focus widget, so the focus checks below would fail without this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QHelpIndexModel* index = window->engine()->indexModel();
    QTRY_VERIFY(index->rowCount() > 10);
    QCollator german(QLocale(QLocale::German, QLocale::Germany));
    german.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorts a copy, and stably: words the collator holds equal, such as two that differ only in
    // case, keep the order the model gave them and so don't count as wrongly sorted.
    const auto sortedForGermans = [&german](QStringList words) {
      std::stable_sort(words.begin(), words.end(),
                       [&german](const QString& a, const QString& b) { return german(a, b); });
      return words;
    };
    QStringList words = index->stringList();
    QCOMPARE(words, sortedForGermans(words));
    QVERIFY(words.indexOf(QString::fromUtf8("Überblick")) >= 0);
    // By code points "Ü" (220) would come after "W" (87) and this would fail; German collation
    // places it with the "U".
    QVERIFY(words.indexOf(QString::fromUtf8("Überblick")) < words.indexOf("Website"));
    QVERIFY(words.indexOf(QString::fromUtf8("Löschen")) < words.indexOf("Markieren"));

    window->panes()->setCurrentIndex(1);
    auto* filter = window->findChild<QLineEdit*>("HelpIndexFilter");
    QVERIFY(filter);
    QTRY_COMPARE(QApplication::focusWidget(), filter);
    // Typed into whatever has the focus, not straight into the filter, as a reader would who has
    // just opened the page.
    QTest::keyClicks(QApplication::focusWidget(), "s");
    words = index->stringList();
    QVERIFY(words.size() > 3);
    QCOMPARE(words, sortedForGermans(words));
    QCOMPARE(window->findChild<QHelpIndexWidget*>("HelpIndex")->currentIndex().data().toString(),
             QString("Scan"));
    // Otherwise the next keys would be added to the "s" and filter for "ser".
    filter->clear();
    // A word in plain words and in one with an umlaut: "Überblick" among the U, before
    // "Verzeichnis scannen", not after every plain word as the engine lists them.
    QTest::keyClicks(filter, "er");
    words = index->stringList();
    QVERIFY2(
        words.contains(QString::fromUtf8("Überblick")) && words.contains("Verzeichnis scannen"),
        qPrintable(words.join(", ")));
    QCOMPARE(words, sortedForGermans(words));
    QVERIFY(words.indexOf(QString::fromUtf8("Überblick")) < words.indexOf("Verzeichnis scannen"));
    filter->clear();

    window->panes()->setCurrentIndex(2);
    auto* query = window->findChild<QWidget*>("HelpSearchQuery");
    QVERIFY(query);
    // The focus is in a line edit somewhere inside the query widget, not on that widget itself, so
    // its kind and its ancestor are checked. The null check comes first because focus may arrive
    // late.
    QTRY_VERIFY(QApplication::focusWidget() &&
                qobject_cast<QLineEdit*>(QApplication::focusWidget()) &&
                query->isAncestorOf(QApplication::focusWidget()));
    window->panes()->setCurrentIndex(0);
  }

  // What the filter page says about "&Sämtliche" is what the button does in the real filter
  // dialog; what it says about case is what the matching does.
  void helpFilterPageTellsWhatTheProgramDoes() {
    QString text;
    readHelpPage("filter.html", text);
    // A check that failed in the helper ended only the helper; without this the test would go on
    // with an empty page.
    if (QTest::currentTestFailed()) return;
    QVERIFY2(!text.contains("spielt beim Vergleich keine Rolle"), qPrintable(text));

    TForm3 dialog;
    const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
    // All boxes start switched off, so the ones checked after the click are just those the button
    // turned on. A box that was on from the start would be counted wrongly.
    for (QCheckBox* box : boxes) box->setChecked(false);
    dialog.form().BitBtn18->click();
    int turnedOn = 0;
    for (QCheckBox* box : boxes) turnedOn += box->isChecked() ? 1 : 0;
    // The number is taken out of the page's sentence and compared with the count from the real
    // dialog, so a box added to or removed from the button's reach makes the page's text fail
    // here.
    const QRegularExpression counted(
        QString::fromUtf8("Sämtliche und Gar Keiner schalten die (\\d+) Kästchen"));
    const QRegularExpressionMatch said = counted.match(text);
    QVERIFY2(said.hasMatch(), qPrintable(text));
    QCOMPARE(said.captured(1).toInt(), turnedOn);
    // The two size rules stay off and are named as left alone, as are the own extensions.
    QVERIFY(!dialog.form().CheckBox100->isChecked() && !dialog.form().CheckBox116->isChecked());
    for (QCheckBox* rule : {dialog.form().CheckBox100, dialog.form().CheckBox116})
      QVERIFY2(
          text.contains(QString::fromUtf8("„") + rule->text().trimmed() + QString::fromUtf8("“")),
          qPrintable(rule->text()));
    QVERIFY(
        text.contains(QString::fromUtf8("die zehn eigenen Endungen auf „Eigene“ lassen sie, "
                                        "wie sie sind")));

    // Extensions are upper-cased before they are compared, names are not.
    QCOMPARE(mosswick::FileMatcher::FoundExtension("brief.bak"), std::string(".BAK"));
    QVERIFY(text.contains(QString::fromUtf8("*.BAK findet also „brief.bak“")));
    QVERIFY(text.contains(
        QString::fromUtf8("README.TXT findet nur eine Datei, die „README.TXT“ heißt")));
  }

  // What the list page says about the whole and the shorter forms and the tool tip is what the
  // list draws; the keys it names mark as it says.
  void helpListPageTellsWhatTheListShows() {
    QString text;
    readHelpPage("loeschen.html", text);
    if (QTest::currentTestFailed()) return;
// A macro and not a function, so that a failing QVERIFY2 returns from the test itself. The words
// are evaluated once, and the loop that runs a single time makes it one statement.
#define VERIFY_SAID(words)                                                        \
  do {                                                                            \
    const QString said = (words);                                                 \
    QVERIFY2(text.contains(said), qPrintable("not said: " + said + "\n" + text)); \
  } while (false)

    // The examples are the program's own forms.
    const mosswick::DisplayFormats formats = mosswick::GermanFormats();
    // Three times 1024 to the third power. That this reads "3,0 GB" shows the units go by 1024; by
    // thousands it would be 3,2. The later value, 1 shifted by 40, is 1024 times 1024 to the
    // third, one unit further up.
    constexpr std::int64_t kBytes = 3221225472;
    const std::int64_t written = QDateTime(QDate(2026, 12, 17), QTime(14, 30)).toSecsSinceEpoch();
    VERIFY_SAID(QString::fromStdString(mosswick::FormatThousands(kBytes, formats)));
    VERIFY_SAID(sizeWithUnit(kBytes, formats));
    QCOMPARE(sizeWithUnit(kBytes, formats), QString::fromUtf8("3,0 GB"));
    VERIFY_SAID(sizeWithUnit(std::int64_t{1} << 40, formats));
    VERIFY_SAID(QString::fromStdString(mosswick::DateField(written, formats)));
    VERIFY_SAID(dateWithoutTime(written, formats, false));
    VERIFY_SAID(dateWithoutTime(written, formats, true));
    VERIFY_SAID(QString::fromUtf8("mit „…“ am Ende"));
    // A size is shown in bytes only while it fits: the page no longer says it always is.
    QVERIFY2(!text.contains(QString::fromUtf8("Größe in Bytes und Datum der letzten")),
             qPrintable(text));

    // The tool tip holds every value whole.
    VERIFY_SAID("Kurzinfo");
    const mosswick::NewFoundFile entry("/daten/", "brief.bak", kBytes, written);
    QTextDocument tip;
    tip.setHtml(entryToolTip(entry, formats));
    // The tip is HTML; reading it back as plain text keeps tags and entities from getting between
    // the words compared.
    const QString tipText = tip.toPlainText();
    QVERIFY2(tipText.contains(QString::fromStdString(mosswick::FormatThousands(kBytes, formats)) +
                              " Bytes"),
             qPrintable(tipText));
    QVERIFY2(tipText.contains(QString::fromStdString(mosswick::DateField(written, formats))),
             qPrintable(tipText));
    VERIFY_SAID(QString::fromUtf8("Größe in Bytes und Datum mit Uhrzeit"));

    // Marking by keys, in the order the page's table names them.
    struct Step {
      // Words the page must contain for this key.
      const char* said;
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      // The rows marked once the key has been pressed, in ascending order, as the loop below
      // collects them.
      QList<int> marked;
    };
    ListFixture list;
    for (int i = 0; i < 30; ++i)
      list.list.append(mosswick::NewFoundFile("/d/", "f" + std::to_string(i), 1));
    // The entries went straight into the list, so the model has to take them in before the view
    // can show or click them.
    list.model().syncAppended();
    list.view->setFocus();
    list.click(2);
    // Rows are taken as 16 pixels high. A viewport of 160 pixels gives 10, and Page Down from row
    // 0 is then expected to mark row 10. The result has to stay below the 30 entries.
    const int rowsShown = list.view->viewport()->height() / 16;
    // Each step starts from what the one before left, so their order can't be changed. Shift+Down
    // extends the mark from row 0 to 0 and 1. Ctrl+Down only moves the current row to 2.
    // Ctrl+Space there marks row 2 and, pressed again, unmarks it; plain Space marks it once more
    // and keeps the others.
    const Step steps[] = {
        {"Pfeil nach unten", Qt::Key_Down, Qt::NoModifier, {3}},
        {"Pfeil nach oben", Qt::Key_Up, Qt::NoModifier, {2}},
        {"Ende", Qt::Key_End, Qt::NoModifier, {29}},
        {"Pos1", Qt::Key_Home, Qt::NoModifier, {0}},
        {"Bild ab", Qt::Key_PageDown, Qt::NoModifier, {rowsShown}},
        {"Bild auf", Qt::Key_PageUp, Qt::NoModifier, {0}},
        {"Umschalt zusammen mit einer dieser Tasten", Qt::Key_Down, Qt::ShiftModifier, {0, 1}},
        {"Strg zusammen mit einer dieser Tasten", Qt::Key_Down, Qt::ControlModifier, {0, 1}},
        {"Strg+Leertaste", Qt::Key_Space, Qt::ControlModifier, {0, 1, 2}},
        {"Strg+Leertaste", Qt::Key_Space, Qt::ControlModifier, {0, 1}},
        {"Leertaste", Qt::Key_Space, Qt::NoModifier, {0, 1, 2}},
    };
    for (const Step& step : steps) {
      VERIFY_SAID(QString::fromUtf8(step.said));
      QTest::keyClick(list.view, step.key, step.modifiers);
      QList<int> marked;
      // Read from the list and not from the view's selection, since what is tested is which
      // entries the program itself holds as marked.
      for (int row = 0; row < 30; ++row)
        if (list.list.isMarked(std::size_t(row))) marked << row;
      QVERIFY2(marked == step.marked, step.said);
    }
    VERIFY_SAID(QString::fromUtf8("Strg+A markiert nicht alle Einträge"));
#undef VERIFY_SAID
  }

  // The search page in German, Qt's own parts of it included, also when nothing is found.
  void helpSearchPageSpeaksGerman() {
    putHelpBesideProgram();
    OpenHelpContents(&owner);
    HelpWindow* window = ActiveHelpWindow();
    QVERIFY(window && window->isLoaded());
    window->panes()->setCurrentIndex(2);
    QHelpSearchEngine* search = window->engine()->searchEngine();
    QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
    // A word that is on none of the pages, to bring up the texts for an empty result. It doesn't
    // matter here whether the index is complete, as the result is empty either way.
    search->search("xyzzyquux");
    QTRY_VERIFY(searched.count() > 0);
    // Gives the page time to show the result after the engine's signal.
    QTest::qWait(50);

    QStringList shown;
    QWidget* page = window->panes()->currentWidget();
    // Gathers the texts from the whole page by widget kind, so that the parts Qt builds itself are
    // included along with the program's own.
    for (auto* label : page->findChildren<QLabel*>()) shown << label->text();
    for (auto* button : page->findChildren<QAbstractButton*>())
      shown << button->text() << button->toolTip();
    for (auto* browser : page->findChildren<QTextBrowser*>()) shown << browser->toPlainText();
    const QString all = shown.join('\n');
    // Each of these has to be the entire text of some widget, as contains() on a list compares
    // whole entries. The English words below are looked for anywhere in the joined text, so that a
    // fragment is enough to fail.
    for (const char* german : {"Suche nach:", "Suche", "0 - 0 von 0 Treffern"})
      QVERIFY2(shown.contains(QString::fromUtf8(german)),
               qPrintable(german + QString(" in ") + all));
    QVERIFY2(all.contains("keine"), qPrintable(all));
    for (const char* english : {"Search", "Hits", "did not match", "Previous", "Next"})
      QVERIFY2(!all.contains(english), qPrintable(english + QString(" in ") + all));
  }

  // Everything under a folder as lstat and the bytes give it, links not followed.
  static QStringList fingerprint(const QString& root) {
    // One line for each entry: path, mode in octal, owner, inode, size and modification time to
    // the nanosecond, and for regular files the content. The inode gives away a file replaced by
    // an identical one. The root folder itself has no line.
    QStringList seen;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(QFile::encodeName(root).toStdString())) {
      struct stat st;
      if (::lstat(entry.path().c_str(), &st) != 0) continue;
      QString line = QString("%1 %2 %3 %4 %5 %6.%7")
                         .arg(QString::fromStdString(entry.path().string()))
                         .arg(st.st_mode, 0, 8)
                         .arg(st.st_uid)
                         .arg(st.st_ino)
                         .arg(st.st_size)
                         .arg(st.st_mtim.tv_sec)
                         .arg(st.st_mtim.tv_nsec);
      QFile file(QString::fromStdString(entry.path().string()));
      // For a link lstat gives the link's own mode, so its target is not read here.
      if (S_ISREG(st.st_mode) && file.open(QIODevice::ReadOnly)) line += ' ' + file.readAll();
      seen << line;
    }
    // The order in which a directory is walked is not fixed; sorting makes two fingerprints
    // comparable.
    seen.sort();
    return seen;
  }

  // Opens the help afresh with the cache in `cache`; the help opens at its topics and can search.
  static void openHelpWithCache(QWidget* owner, const QString& cache) {
    // A window still open would keep its engine and the cache folder it was opened with.
    delete ActiveHelpWindow();
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    OpenHelpContents(owner);
    // Put back straight after opening, before the checks below, which can leave the function
    // early.
    qputenv("XDG_CACHE_HOME", saved);
    HelpWindow* window = ActiveHelpWindow();
    QVERIFY(window && window->isLoaded());
    QVERIFY(!window->engine()->isReadOnly());  // it has a folder to keep its search index in
    QTRY_COMPARE(window->engine()->contentModel()->rowCount(), 1);
    QVERIFY(window->browser()->toPlainText().contains(QString::fromUtf8("Mosswick räumt")));
  }

  // An old copy is renewed in a cache of one's own: links in the folder go themselves, what they
  // lead to is neither emptied nor written.
  void renewingTheHelpCacheNeverWorksThroughItsLinks() {
    putHelpBesideProgram();
    QTemporaryDir tree;
    const QString root = tree.path();
    const QString help = root + "/cache/mosswick/help";
    QVERIFY(QDir().mkpath(help));
    QVERIFY(QDir().mkpath(root + "/kept/sub"));
    for (const char* name : {"kept/a", "kept/sub/b", "kept/note"}) {
      QFile file(root + '/' + QLatin1String(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("mine");
    }
    // One link stands where the index folder belongs and one where a file of the cache does.
    // Emptying the folder through the first would remove kept/a and kept/sub/b; writing through
    // the second would replace the text of kept/note.
    QVERIFY(QFile::link(root + "/kept", help + "/.Mwhelp"));
    QVERIFY(QFile::link(root + "/kept/note", help + "/Mwhelp.qhc.source"));
    const QStringList kept = fingerprint(root + "/kept");

    openHelpWithCache(&owner, root + "/cache");
    QCOMPARE(fingerprint(root + "/kept"), kept);
    // Holds both when a real file has taken the link's place and when nothing is there.
    QVERIFY(!QFileInfo(help + "/Mwhelp.qhc.source").isSymLink());
    QVERIFY(!QFileInfo(help + "/.Mwhelp").isSymLink());
    // Closed before the temporary folder that holds its cache is removed.
    delete ActiveHelpWindow();
  }

  // The working copy follows the installed help: renewed when either file of it changes, in
  // size alone (a package keeps the times of its files, an older one too) or in time alone,
  // the engine's old search index going with it; kept, index and all, while nothing changed.
  void helpCopyIsRenewedWhenTheInstalledHelpChanges_data() {
    QTest::addColumn<QString>("changed");
    QTest::addColumn<int>("grown");      // bytes added at its end
    QTest::addColumn<int>("secondsOn");  // how far its time moves on
    QTest::newRow("collection rewritten, same size, newer") << "Mwhelp.qhc" << 0 << 60;
    QTest::newRow("collection larger, same time") << "Mwhelp.qhc" << 16 << 0;
    QTest::newRow("documentation rewritten, same size, newer") << "Mwhelp.qch" << 0 << 60;
    QTest::newRow("documentation larger, same time") << "Mwhelp.qch" << 16 << 0;
  }
  void helpCopyIsRenewedWhenTheInstalledHelpChanges() {
    QFETCH(QString, changed);
    QFETCH(int, grown);
    QFETCH(int, secondsOn);
    QTemporaryDir tree;
    const QString installed = tree.path() + "/installed";
    const QString copies = tree.path() + "/cache/mosswick/help";
    QVERIFY(QDir().mkpath(installed));
    for (const char* name : {"Mwhelp.qhc", "Mwhelp.qch"})
      QVERIFY(QFile::copy(QStringLiteral(MOSSWICK_PROGRAM_DIR "/") + QLatin1String(name),
                          installed + '/' + QLatin1String(name)));
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(tree.path() + "/cache"));
    // The checks below return from the test when they fail, so a guard puts the variable back on
    // each way out.
    const auto restore = qScopeGuard([&saved] { qputenv("XDG_CACHE_HOME", saved); });
    // Asks for the usable copy directly, without a help window, so no engine has the files open
    // while they are changed.
    const auto copyMade = [&] { return UsableHelpCollection(installed + "/Mwhelp.qhc"); };
    const auto bytes = [](const QString& path) {
      QFile file(path);
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    };
    const auto copiesMatch = [&] {
      for (const char* name : {"Mwhelp.qhc", "Mwhelp.qch"})
        if (bytes(copies + '/' + QLatin1String(name)) !=
            bytes(installed + '/' + QLatin1String(name)))
          return false;
      return true;
    };
    const QString indexMark = copies + "/.Mwhelp/index-mark";  // stands for the search index

    QString made = copyMade();
    QCOMPARE(made, copies + "/Mwhelp.qhc");
    QVERIFY(copiesMatch());
    QVERIFY(QDir().mkpath(copies + "/.Mwhelp"));
    QFile mark(indexMark);
    QVERIFY(mark.open(QIODevice::WriteOnly));
    mark.close();
    QCOMPARE(copyMade(), made);
    QVERIFY(QFile::exists(indexMark));  // nothing changed: the copy and its index are kept

    QFile original(installed + '/' + changed);
    const QDateTime time = QFileInfo(original).lastModified();
    QVERIFY(original.open(QIODevice::ReadWrite));
    QByteArray content = original.readAll();
    // Either the size changes or it doesn't: 16 added bytes, or the last byte altered in place.
    // XOR with a value other than zero always gives a different byte, for example 0x78 becomes
    // 0x22.
    if (grown > 0) {
      content += QByteArray(grown, 'x');
    } else {
      content[content.size() - 1] = char(content.back() ^ 0x5a);
    }
    // Reading left the position at the end; without going back, the new content would be appended
    // to the old.
    QVERIFY(original.seek(0));
    QCOMPARE(original.write(content), content.size());
    // Written out before the time is set, as a buffered write reaching the disk later would move
    // the time to now.
    QVERIFY(original.flush());
    // The write itself has changed the time. With secondsOn at 0 this puts the old one back, so
    // that the size alone tells of the change.
    QVERIFY(original.setFileTime(time.addSecs(secondsOn), QFileDevice::FileModificationTime));
    original.close();
    // Confirms that the file system kept the time as set; otherwise the row would not test what
    // its name says.
    QCOMPARE(QFileInfo(original).lastModified(), time.addSecs(secondsOn));

    // The copy keeps its path while its content follows the installed file, and the mark that
    // stood for the index is gone with the old folder.
    QCOMPARE(copyMade(), made);
    QVERIFY(copiesMatch());
    QVERIFY(!QFile::exists(indexMark));
  }

  // Root with another user's HOME: links that user planted in or at the help cache are not
  // followed and nothing there is changed; the help works from a folder of root's own.
  void rootNeverWorksThroughAnotherUsersHelpCache() {
    if (::geteuid() != 0) QSKIP("needs root to give files to another user");
    putHelpBesideProgram();
    // First a real help folder with links inside it, then a help folder that is itself a link to
    // root's files.
    for (const bool folderIsALink : {false, true}) {
      QTemporaryDir tree;
      const QString root = tree.path();
      const QString help = root + "/home/cache/mosswick/help";
      QVERIFY(QDir().mkpath(root + "/rootside/sub"));
      // The collection's name is among them because, with the folder itself a link, this is the
      // file a copy written through it would overwrite.
      for (const char* name : {"rootside/a", "rootside/sub/b", "rootside/Mwhelp.qhc"}) {
        QFile file(root + '/' + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("root's own");
      }
      QVERIFY(QFile::setPermissions(root + "/rootside", QFileDevice::ReadOwner |
                                                            QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner));
      if (folderIsALink) {
        QVERIFY(QDir().mkpath(root + "/home/cache/mosswick"));
        QVERIFY(QFile::link(root + "/rootside", help));
      } else {
        QVERIFY(QDir().mkpath(help));
        QVERIFY(QFile::link(root + "/rootside", help + "/.Mwhelp"));
        QVERIFY(QFile::link(root + "/rootside/a", help + "/Mwhelp.qhc.source"));
      }
      const std::string home = QFile::encodeName(root + "/home").toStdString();
      // lchown changes the owner of a link itself; chown would follow it and give root's files
      // away. The walk below doesn't enter linked folders either, so rootside stays root's.
      QCOMPARE(::lchown(home.c_str(), 65534, 65534), 0);
      for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        QCOMPARE(::lchown(entry.path().c_str(), 65534, 65534), 0);
      // Taken over the whole tree after the owners are set, so a file added, removed or changed on
      // either side shows up below.
      const QStringList before = fingerprint(root);

      openHelpWithCache(&owner, root + "/home/cache");
      QCOMPARE(fingerprint(root), before);
      delete ActiveHelpWindow();
    }
  }
};

// Creates the QApplication before the test object, which has a QWidget as a member and so can't be
// made without one.
QTEST_MAIN(SystemCommandsTest)
#include "tst_systemcommands.moc"
