#pragma once
// The folder browser of "Verzeichnis scannen". Where the desktop offers its own folder dialog
// (a portal or the platform theme's), that one runs; otherwise Qt's own, German as the rest:
// its columns as wide as their texts and its dates in the result list's formats.

#include <QString>
#include <QStyledItemDelegate>

#include "text/Formats.h"

class QFileDialog;
class QWidget;

inline constexpr int kFolderDialogDateColumn = 3;

// The date column of Qt's own dialog: each folder's modification time as the result list
// writes it, whatever Qt's locale would say.
class FolderDialogDates : public QStyledItemDelegate {
 public:
  explicit FolderDialogDates(QObject* parent);
  // The text the view shows for `index`.
  QString shownText(const QModelIndex& index) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  mosswick::DisplayFormats formats_;
};

// Made, not shown: a dialog that chooses one folder, starting in `directory`. Qt's own dialog
// fits its columns and shows its dates once it is shown; the desktop's is left as it is.
QFileDialog* MakeFolderDialog(QWidget* parent, const QString& title, const QString& directory);

// Runs the folder browser modally: the chosen folder's path, or an empty text on cancel.
QString ChooseFolder(QWidget* parent, const QString& title);
