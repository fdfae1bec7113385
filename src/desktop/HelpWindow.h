#pragma once
// The program's help window: a Qt help collection shown with its contents, index and search
// beside the page. Like the old help viewer it reports a missing or damaged help file itself.

#include <QTextBrowser>
#include <QWidget>

class QHelpEngine;
class QHelpContentWidget;
class QHelpIndexWidget;
class QLineEdit;
class QTabWidget;

class HelpBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit HelpBrowser(QWidget* parent = nullptr) : QTextBrowser(parent) {}
  void setEngine(QHelpEngine* engine) { engine_ = engine; }
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  QHelpEngine* engine_ = nullptr;  // owned by the help window
};

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  ~HelpWindow() override;

  // Opens the collection at its topics (contents page, start page). A missing or unreadable
  // collection leaves the panes empty and says so on the page.
  void openCollection(const QString& collectionFile);

  QString collectionFile() const { return collectionFile_; }  // as asked for
  bool isLoaded() const { return engine_ != nullptr; }
  QHelpEngine* engine() const { return engine_; }
  HelpBrowser* browser() const { return browser_; }
  QTabWidget* panes() const { return panes_; }

 private:
  void showProblem(const QString& text);
  void showLink(const QUrl& url);
  void buildPanes();

  QString collectionFile_;
  QHelpEngine* engine_ = nullptr;
  QTabWidget* panes_;
  HelpBrowser* browser_;
};

// The folder where the help engine works: $XDG_CACHE_HOME/mosswick/help where that and every
// folder on the way belong to the user (or root) and no one else can change them; otherwise a
// fresh private folder for this run (root with a user's HOME); "" where neither can be had.
QString HelpCacheFolder();
// The copy of an installed collection (with its documentation files) in that folder, made or
// renewed when the originals differ from what was copied; "" where no copy can be made. The
// originals are only read; a link in the folder is removed itself, never written or emptied
// through.
QString UsableHelpCollection(const QString& collectionFile);
