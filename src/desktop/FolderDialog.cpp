#include "desktop/FolderDialog.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <memory>

#include "text/Formats.h"
#include "widgets/UiText.h"

namespace {

void fitColumns(QTreeView* view) {
  view->header()->resizeSections(QHeaderView::ResizeToContents);
}

// Qt's own dialog has its widgets only once it is about to show (the desktop's has none), so
// they are set up at the first showing. The file model fills in the background: the columns
// are fitted again whenever a folder's listing is complete.
class OwnDialogFitter : public QObject {
 public:
  explicit OwnDialogFitter(QFileDialog* dialog) : QObject(dialog), dialog_(dialog) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == dialog_ && event->type() == QEvent::Show && !done_) {
      done_ = true;
      setUp();
    }
    return false;
  }

 private:
  void setUp() {
    auto* view = dialog_->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;  // the desktop's own dialog
    dialog_->setViewMode(QFileDialog::Detail);
    view->setItemDelegateForColumn(kFolderDialogDateColumn, new FolderDialogDates(view));
    view->header()->setStretchLastSection(true);
    if (auto* files = dialog_->findChild<QFileSystemModel*>())
      connect(files, &QFileSystemModel::directoryLoaded, view, [view] { fitColumns(view); });
    fitColumns(view);
  }

  QFileDialog* dialog_;
  bool done_ = false;
};

}  // namespace

FolderDialogDates::FolderDialogDates(QObject* parent)
    : QStyledItemDelegate(parent), formats_(mosswick::LocaleFormats()) {}

QString FolderDialogDates::shownText(const QModelIndex& index) const {
  QStyleOptionViewItem option;
  initStyleOption(&option, index);
  return option.text;
}

// The model's own text follows Qt's locale; the view shows the list's instead.
void FolderDialogDates::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const auto* files = qobject_cast<const QFileSystemModel*>(index.model());
  if (!files) return;
  const QDateTime when = files->lastModified(index);
  if (when.isValid()) option->text = uiText(mosswick::DateField(when.toSecsSinceEpoch(), formats_));
}

QFileDialog* MakeFolderDialog(QWidget* parent, const QString& title, const QString& directory) {
  auto* dialog = new QFileDialog(parent, title, directory);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->installEventFilter(new OwnDialogFitter(dialog));
  return dialog;
}

QString ChooseFolder(QWidget* parent, const QString& title) {
  const std::unique_ptr<QFileDialog> dialog(MakeFolderDialog(parent, title, QStringLiteral("/")));
  if (dialog->exec() != QDialog::Accepted) return {};
  return dialog->selectedFiles().value(0);
}
