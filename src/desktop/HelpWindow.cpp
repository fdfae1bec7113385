#include "desktop/HelpWindow.h"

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
#include <QVBoxLayout>

namespace {

const char* const kStartPage = "index.html";

QString escaped(const QString& text) {
  return text.toHtmlEscaped();
}

}  // namespace

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
  if (engine_ && name.scheme() == QLatin1String("qthelp")) return engine_->fileData(name);
  return QTextBrowser::loadResource(type, name);
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("HelpWindow");
  setWindowTitle(QString::fromUtf8("Hilfethemen: Mosswick 1.2"));
  resize(760, 520);

  panes_ = new QTabWidget;
  panes_->setObjectName("HelpPanes");
  browser_ = new HelpBrowser;
  browser_->setObjectName("HelpPage");
  browser_->setOpenExternalLinks(true);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(panes_);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({240, 520});
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);
}

HelpWindow::~HelpWindow() {
  // The engine's widgets use its models: they go first.
  browser_->setEngine(nullptr);
  while (panes_->count() > 0) delete panes_->widget(0);
  delete engine_;
}

void HelpWindow::showProblem(const QString& text) {
  browser_->setEngine(nullptr);
  browser_->setHtml(QStringLiteral("<h2>Mosswick-Hilfe</h2><p>%1</p>").arg(escaped(text)));
}

void HelpWindow::showLink(const QUrl& url) {
  if (url.isValid()) browser_->setSource(url);
}

void HelpWindow::openCollection(const QString& collectionFile) {
  show();
  raise();
  activateWindow();
  if (engine_ && collectionFile == collectionFile_) {
    // Asked again: back to the topics, as the first time.
    panes_->setCurrentIndex(0);
    showLink(engine_->findFile(QUrl(QString::fromLatin1(kStartPage))));
    return;
  }

  browser_->setEngine(nullptr);
  while (panes_->count() > 0) delete panes_->widget(0);
  delete engine_;
  engine_ = nullptr;
  collectionFile_ = collectionFile;

  if (!QFileInfo(collectionFile).isFile()) {
    showProblem(QString::fromUtf8("Die Hilfedatei \u201E%1\u201C wurde nicht gefunden.")
                    .arg(QDir::toNativeSeparators(collectionFile)));
    return;
  }
  auto* engine = new QHelpEngine(UsableHelpCollection(collectionFile), this);
  if (!engine->setupData() || engine->registeredDocumentations().isEmpty()) {
    const QString why = engine->error();
    delete engine;
    showProblem(QString::fromUtf8("Die Hilfedatei \u201E%1\u201C ist beschädigt oder kann nicht "
                                  "gelesen werden.%2")
                    .arg(QDir::toNativeSeparators(collectionFile),
                         why.isEmpty() ? QString() : QStringLiteral(" (") + why + ')'));
    return;
  }
  engine_ = engine;
  browser_->setEngine(engine_);
  buildPanes();

  const QString ns = engine_->registeredDocumentations().constFirst();
  QUrl start;
  for (const QUrl& file : engine_->files(ns, QString(), QStringLiteral("html"))) {
    if (file.fileName() == QLatin1String(kStartPage)) start = file;
  }
  if (start.isEmpty()) start = engine_->findFile(QUrl(QString::fromLatin1(kStartPage)));
  showLink(start);
}

void HelpWindow::buildPanes() {
  QHelpContentWidget* contents = engine_->contentWidget();
  contents->setObjectName("HelpContents");
  panes_->addTab(contents, QString::fromUtf8("Inhalt"));
  connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showLink);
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
  connect(filter, &QLineEdit::textChanged, index,
          [index](const QString& text) { index->filterIndices(text); });
  connect(filter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
  connect(index, &QHelpIndexWidget::documentActivated, this,
          [this](const QHelpLink& link, const QString&) { showLink(link.url); });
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
  search->reindexDocumentation();

  panes_->setCurrentIndex(0);
}

QString UsableHelpCollection(const QString& collectionFile) {
  const QFileInfo source(collectionFile);
  const QDir sourceDir = source.absoluteDir();
  if (QFileInfo(sourceDir.absolutePath()).isWritable()) return source.absoluteFilePath();

  // The collection refers to its documentation files by relative paths: copy them together.
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  const QString target = cache + QStringLiteral("/help");
  if (cache.isEmpty() || !QDir().mkpath(target)) return source.absoluteFilePath();
  QStringList files = sourceDir.entryList({QStringLiteral("*.qch")}, QDir::Files);
  files.prepend(source.fileName());
  for (const QString& name : files) {
    const QFileInfo from(sourceDir.filePath(name));
    const QFileInfo to(target + QLatin1Char('/') + name);
    // The engine writes its own notes into the copy; only a newer original replaces it.
    if (to.isFile() && to.lastModified() >= from.lastModified()) continue;
    QFile::remove(to.filePath());
    if (!QFile::copy(from.filePath(), to.filePath())) return source.absoluteFilePath();
  }
  return target + QLatin1Char('/') + source.fileName();
}
