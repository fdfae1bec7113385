/*
 * Shows a Qt help collection beside its contents, index and search panes. openCollection() drops
 * the previous engine, has UsableHelpCollection() provide a private copy, sets up a new engine on
 * it and only then builds the panes and shows the start page. Pages reach the browser through
 * loadResource(), which asks the same engine, so the browser's pointer and the panes must go
 * before the engine does. A failed opening ends in showProblem() with no engine kept.
 */
#include "desktop/HelpWindow.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLineEdit>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "settings/SettingsStore.h"
#include "widgets/MessageDialogBox.h"

namespace {

const char* const kStartPage = "index.html";

QString escaped(const QString& text) {
  return text.toHtmlEscaped();
}

}  // namespace

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
  // Pages, images and style sheets inside the collection have qthelp addresses, which only the
  // engine can resolve. Without an engine the base class handles them like other addresses.
  if (engine_ && name.scheme() == QLatin1String("qthelp")) return engine_->fileData(name);
  return QTextBrowser::loadResource(type, name);
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("HelpWindow");
  setWindowTitle(QStringLiteral("Hilfethemen: ") + QString::fromUtf8(kApplicationTitle));
  resize(760, 520);

  // Made without parents: the splitter adopts both panes_ and browser_ when they are added, and so
  // they are destroyed with the window.
  panes_ = new QTabWidget;
  panes_->setObjectName("HelpPanes");
  browser_ = new HelpBrowser;
  browser_->setObjectName("HelpPage");
  browser_->setOpenExternalLinks(true);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(panes_);
  splitter->addWidget(browser_);
  // Only the page takes up extra width when the window grows; the starting sizes, 240 + 520, add
  // up to the window's 760.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({240, 520});
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);
}

// The browser is a child widget and outlives this body, so it has to forget the engine before the
// engine is deleted.
HelpWindow::~HelpWindow() {
  // The engine's widgets use its models: they go first.
  browser_->setEngine(nullptr);
  while (panes_->count() > 0) delete panes_->widget(0);
  delete engine_;
}

void HelpWindow::showProblem(const QString& text) {
  browser_->setEngine(nullptr);
  // The text is put into HTML and may hold a file path, so characters such as < and & are escaped
  // first.
  browser_->setHtml(QStringLiteral("<h2>Mosswick-Hilfe</h2><p>%1</p>").arg(escaped(text)));
}

void HelpWindow::showLink(const QUrl& url) {
  if (url.isValid()) browser_->setSource(url);
}

void HelpWindow::openCollection(const QString& collectionFile) {
  show();
  raise();
  activateWindow();
  // The shortcut needs a loaded engine: after a failed opening engine_ is null, and asking for the
  // same file tries everything again.
  if (engine_ && collectionFile == collectionFile_) {
    // Asked again: back to the topics, as the first time.
    panes_->setCurrentIndex(0);
    showLink(engine_->findFile(QUrl(QString::fromLatin1(kStartPage))));
    return;
  }

  browser_->setEngine(nullptr);
  while (panes_->count() > 0) delete panes_->widget(0);
  delete engine_;
  // Null from here until a new engine has proved usable, so each early return below leaves
  // isLoaded() false.
  engine_ = nullptr;
  collectionFile_ = collectionFile;

  if (!QFileInfo(collectionFile).isFile()) {
    showProblem(QString::fromUtf8("Die Hilfedatei \u201E%1\u201C wurde nicht gefunden.")
                    .arg(QDir::toNativeSeparators(collectionFile)));
    return;
  }
  // The installed files are only read: the engine works on a copy in the user's cache, where
  // it also keeps its search index. Without one it reads the original and has no index.
  const QString usable = UsableHelpCollection(collectionFile);
  auto* engine = new QHelpEngine(usable.isEmpty() ? collectionFile : usable, this);
  engine->setReadOnly(usable.isEmpty());
  // A collection that opens but has no documentation registered counts as damaged too; the start
  // page below relies on there being at least one entry.
  if (!engine->setupData() || engine->registeredDocumentations().isEmpty()) {
    // Taken before the engine, which holds the message, is deleted.
    const QString why = engine->error();
    delete engine;
    showProblem(QString::fromUtf8("Die Hilfedatei \u201E%1\u201C ist beschädigt oder kann nicht "
                                  "gelesen werden.%2")
                    .arg(QDir::toNativeSeparators(collectionFile),
                         why.isEmpty() ? QString() : QStringLiteral(" (") + why + ')'));
    return;
  }
  // Stored before buildPanes(), which takes its widgets and models from engine_.
  engine_ = engine;
  browser_->setEngine(engine_);
  buildPanes();

  const QString ns = engine_->registeredDocumentations().constFirst();
  QUrl start;
  // Looked up by bare file name, since the folder part of the address depends on how the
  // documentation was built. If several folders have such a page, the last one listed is taken.
  for (const QUrl& file : engine_->files(ns, QString(), QStringLiteral("html"))) {
    if (file.fileName() == QLatin1String(kStartPage)) start = file;
  }
  if (start.isEmpty()) start = engine_->findFile(QUrl(QString::fromLatin1(kStartPage)));
  showLink(start);
}

void HelpWindow::buildPanes() {
  // The engine creates this widget, but the tab adopts it. Deleting the pages of panes_ therefore
  // deletes the engine's widgets as well.
  QHelpContentWidget* contents = engine_->contentWidget();
  contents->setObjectName("HelpContents");
  panes_->addTab(contents, QString::fromUtf8("Inhalt"));
  connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showLink);
  // The contents are built in the background, so the top level can be expanded only when the model
  // reports that it is filled.
  connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, contents,
          [contents] { contents->expandToDepth(0); });

  auto* indexPage = new QWidget;
  auto* filter = new QLineEdit(indexPage);
  filter->setObjectName("HelpIndexFilter");
  filter->setPlaceholderText(QString::fromUtf8("Suchbegriff eingeben"));
  filter->setClearButtonEnabled(true);
  QHelpIndexWidget* index = engine_->indexWidget();
  index->setObjectName("HelpIndex");
  auto* indexLayout = new QVBoxLayout(indexPage);
  indexLayout->setContentsMargins(2, 2, 2, 2);
  indexLayout->addWidget(filter);
  indexLayout->addWidget(index);
  panes_->addTab(indexPage, QString::fromUtf8("Index"));
  // Sorted for German readers ("Überblick" among the U, not after "Website"), again after each
  // filtering, which gives the engine's own order back.
  QHelpIndexModel* indexModel = engine_->indexModel();
  // Replacing the model's list loses the selection, so the selected word is remembered by its text
  // and looked up again at its new row. That keeps the match found by the filter selected, which
  // Return then opens.
  const auto sortIndex = [indexModel, index] {
    const QString current = index->currentIndex().data().toString();
    QStringList words = indexModel->stringList();
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(words.begin(), words.end(),
                     [&collator](const QString& a, const QString& b) { return collator(a, b); });
    // Already in order: leaving the model alone avoids a needless reset of the view.
    if (words == indexModel->stringList()) return;
    indexModel->setStringList(words);
    if (!current.isEmpty()) index->setCurrentIndex(indexModel->index(int(words.indexOf(current))));
  };
  connect(indexModel, &QHelpIndexModel::indexCreated, index, sortIndex);
  connect(filter, &QLineEdit::textChanged, index, [index, sortIndex](const QString& text) {
    // Filter first, then sort: the filter refills the model in the engine's order.
    index->filterIndices(text);
    sortIndex();
  });
  // Whoever opens the index wants to type the word looked for.
  connect(panes_, &QTabWidget::currentChanged, filter, [this, indexPage, filter](int page) {
    if (panes_->widget(page) == indexPage) filter->setFocus(Qt::OtherFocusReason);
  });
  connect(filter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
  connect(index, &QHelpIndexWidget::documentActivated, this,
          [this](const QHelpLink& link, const QString&) { showLink(link.url); });
  // A word with several pages opens the first of them; no choice is offered.
  connect(index, &QHelpIndexWidget::documentsActivated, this,
          [this](const QList<QHelpLink>& links, const QString&) {
            if (!links.isEmpty()) showLink(links.constFirst().url);
          });

  QHelpSearchEngine* search = engine_->searchEngine();
  auto* searchPage = new QWidget;
  auto* searchLayout = new QVBoxLayout(searchPage);
  searchLayout->setContentsMargins(2, 2, 2, 2);
  QHelpSearchQueryWidget* query = search->queryWidget();
  query->setObjectName("HelpSearchQuery");
  QHelpSearchResultWidget* results = search->resultWidget();
  results->setObjectName("HelpSearchResults");
  searchLayout->addWidget(query);
  searchLayout->addWidget(results, 1);
  panes_->addTab(searchPage, QString::fromUtf8("Suchen"));
  connect(query, &QHelpSearchQueryWidget::search, search,
          [search, query] { search->search(query->searchInput()); });
  connect(results, &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::showLink);
  connect(panes_, &QTabWidget::currentChanged, query, [this, searchPage, query](int page) {
    if (panes_->widget(page) != searchPage) return;
    // The input line belongs to the query widget's inside and is found by type; if there is none,
    // the focus stays where it is.
    if (auto* input = query->findChild<QLineEdit*>()) input->setFocus(Qt::OtherFocusReason);
  });
  // The index is written beside the collection, so it is built only when the engine works on a
  // copy.
  if (!engine_->isReadOnly()) search->reindexDocumentation();

  panes_->setCurrentIndex(0);
}

QString HelpCacheFolder() {
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  const QString kept = cache.isEmpty() ? QString() : cache + QStringLiteral("/mosswick/help");
  if (!kept.isEmpty() && mosswick::MakeOwnFolder(QFile::encodeName(kept).toStdString()))
    return kept;
  // A cache folder that another user could change (root running with a user's HOME, say):
  // files there are never written or removed. A fresh folder of this run's own instead.
  static const std::unique_ptr<QTemporaryDir> fresh = [] {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder counts only as an absolute path; otherwise, or if no private folder can
    // be made there, the temporary folder is tried. The result is kept in a static, so later calls
    // in this run get the same folder, or the same failure. QTemporaryDir removes the folder at
    // the end of the run.
    for (const QString& base : {runtime.startsWith('/') ? runtime : QString(), QDir::tempPath()}) {
      if (base.isEmpty()) continue;
      auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/mosswick-help-XXXXXX"));
      if (dir->isValid() && mosswick::MakeOwnFolder(QFile::encodeName(dir->path()).toStdString()))
        return dir;
    }
    return std::unique_ptr<QTemporaryDir>();
  }();
  return fresh ? fresh->path() : QString();
}

QString UsableHelpCollection(const QString& collectionFile) {
  const QFileInfo source(collectionFile);
  const QDir sourceDir = source.absoluteDir();
  const QString target = HelpCacheFolder();
  // The caller takes the empty text as the sign to read the original, without a search index.
  if (target.isEmpty()) return QString();

  // The collection refers to its documentation files by relative paths: they are copied
  // together. A note of the originals' sizes and times tells whether the copies still match.
  QStringList files = sourceDir.entryList({QStringLiteral("*.qch")}, QDir::Files, QDir::Name);
  // The collection itself leads the list, followed by the documentation files sorted by name, so
  // unchanged originals give the same note each time.
  files.prepend(source.fileName());
  QByteArray originals;
  for (const QString& name : files) {
    const QFileInfo from(sourceDir.filePath(name));
    // One line per file: path, size, time in milliseconds. A file /h/a.qch of 5000 bytes changed
    // at 1000 gives "/h/a.qch 5000 1000". A file added, removed, resized or given a new time
    // changes the note and so renews the copies.
    originals += QFile::encodeName(from.absoluteFilePath()) + ' ' +
                 QByteArray::number(from.size()) + ' ' +
                 QByteArray::number(from.lastModified().toMSecsSinceEpoch()) + '\n';
  }
  const QString copy = target + QLatin1Char('/') + source.fileName();
  const QString notePath = copy + QStringLiteral(".source");
  if (QFileInfo(copy).isFile() && !QFileInfo(notePath).isSymLink()) {
    QFile note(notePath);
    if (note.open(QIODevice::ReadOnly) && note.readAll() == originals) return copy;
  }

  // Older copies go, with the search index the engine built for them. A link goes itself; what
  // it leads to is never touched, and nothing is written through one.
  std::error_code ignored;
  // The index folder is named after the collection with a leading dot: for a.qhc it is ".a".
  // remove_all deletes a link itself without following it, and a failure here does not stop the
  // copying.
  std::filesystem::remove_all(
      QFile::encodeName(target + QStringLiteral("/.") + source.completeBaseName()).toStdString(),
      ignored);
  for (const QString& name : files) {
    const QString to = target + QLatin1Char('/') + name;
    // QFile::copy() refuses to overwrite, so the old copy has to go first.
    QFile::remove(to);
    if (!QFile::copy(sourceDir.filePath(name), to)) return QString();
    // A copy takes over the original's permissions, and installed files are often read-only; the
    // engine needs to write to its collection.
    QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  QFile::remove(notePath);
  QFile note(notePath);
  // NewOnly fails if the name exists again after the removal, so an existing file or link is not
  // written through. A short write counts as failure too.
  if (!note.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
      note.write(originals) != originals.size())
    return QString();
  return copy;
}
