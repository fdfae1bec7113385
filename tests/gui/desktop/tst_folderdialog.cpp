// The folder browser of "Verzeichnis scannen" where the desktop offers none: Qt's own dialog,
// German as the rest, every column as wide as its texts and the dates as the result list writes
// them. ctest runs it under de_DE, en_US and C.

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>

#include <clocale>
#include <memory>
#include <string>

#include "app/AppWindows.h"
#include "desktop/FolderDialog.h"
#include "text/Formats.h"

namespace {

void setModified(const QString& path, const QDateTime& when) {
  const timespec time{static_cast<time_t>(when.toSecsSinceEpoch()), 0};
  const timespec times[2] = {time, time};
  QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

}  // namespace

class FolderDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    std::setlocale(LC_ALL, "");
    SetUpApplication(*qApp);  // Qt's own texts in German
  }

  void columnsWholeAndDatesAsTheList() {
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString root = QDir(tree.path()).canonicalPath();
    const QDateTime modified(QDate(2026, 12, 17), QTime(23, 45, 23));
    for (const char* name : {"Bilder", "Sicherungen vom letzten Jahr"}) {
      QVERIFY(QDir(root).mkdir(name));
      setModified(root + '/' + name, modified);
    }

    const std::unique_ptr<QFileDialog> dialog(
        MakeFolderDialog(nullptr, QStringLiteral("Ordner"), root));
    dialog->show();
    // The listing arrives from the model's own thread, so the spy is in place before it can.
    auto* files = dialog->findChild<QFileSystemModel*>();
    QVERIFY(files);
    QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const auto rootLoaded = [&] {
      for (const QList<QVariant>& arguments : loaded)
        if (arguments.value(0).toString() == root) return true;
      return false;
    };
    QTRY_VERIFY(rootLoaded());

    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(view);
    QVERIFY(view->isVisible());
    const QAbstractItemModel* model = view->model();
    const QModelIndex top = view->rootIndex();
    QCOMPARE(model->rowCount(top), 2);
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QString("Typ"));

    // A text is elided when it and the style's margins on both sides exceed its section.
    const int margin =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const QFontMetrics metrics(view->font());
    QHeaderView* header = view->header();
    // What the view draws: its delegate's text where it has its own.
    const auto shown = [view](const QModelIndex& index) {
      if (auto* dates = dynamic_cast<FolderDialogDates*>(view->itemDelegateForIndex(index)))
        return dates->shownText(index);
      return index.data().toString();
    };
    const std::string expectedDate =
        mosswick::DateField(modified.toSecsSinceEpoch(), mosswick::LocaleFormats());
    for (int row = 0; row < 2; ++row) {
      for (int column : {2, 3}) {
        const QString text = shown(model->index(row, column, top));
        QVERIFY2(header->sectionSize(column) >= metrics.horizontalAdvance(text) + margin,
                 qPrintable(QString("%1 in %2 px").arg(text).arg(header->sectionSize(column))));
      }
      QCOMPARE(shown(model->index(row, 2, top)), QString("Verzeichnis"));
      const QString date = shown(model->index(row, 3, top));
      QCOMPARE(date.toStdString(), expectedDate);
      QVERIFY2(
          !date.contains(QRegularExpression("Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec")),
          qPrintable(date));
    }
    for (int column = 0; column < 4; ++column)
      QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
               qPrintable(model->headerData(column, Qt::Horizontal).toString()));
    // Where the program speaks German by itself, the German date.
    const std::string timeLocale = std::setlocale(LC_TIME, nullptr);
    if (timeLocale == "C" || timeLocale.rfind("de_", 0) == 0)
      QCOMPARE(expectedDate, std::string("17.12.2026 23:45"));
  }
};

QTEST_MAIN(FolderDialogTest)
#include "tst_folderdialog.moc"
