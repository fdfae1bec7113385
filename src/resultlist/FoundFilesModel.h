#pragma once
// The result list's rows: a model over the engine's found-file list. New entries are announced in
// batches (syncAppended), removals and clearing as the list reports them.

#include <QAbstractListModel>
#include <QString>
#include <cstddef>
#include <optional>
#include <string_view>

#include "scan/FoundFiles.h"
#include "text/Formats.h"

// Text as the list shows it: ASCII lower-cased, the bytes read as UTF-8 (invalid bytes become
// U+FFFD), and control characters and line or paragraph separators drawn as U+FFFD so that every
// entry stays on its one line.
QString listText(std::string_view bytes);
// A row's tool tip: the whole name, directory, size and date, one line each, as rich text.
QString entryToolTip(const mosswick::FoundFile& entry, const mosswick::DateTimeFormats& formats);

class FoundFilesModel : public QAbstractListModel, private mosswick::FoundFileList::Observer {
  Q_OBJECT
 public:
  FoundFilesModel(mosswick::FoundFileList& list, const mosswick::DateTimeFormats& formats,
                  QObject* parent = nullptr);
  ~FoundFilesModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Announces, in one batch, the entries appended to the list since the last call.
  void syncAppended();

  mosswick::FoundFileList& list() const { return list_; }
  const mosswick::DateTimeFormats& formats() const { return formats_; }
  // Empty for a row the list no longer holds.
  std::optional<mosswick::FoundFile> entry(int row) const;
  // True while the list removes an entry or is cleared: selection changes then come from the
  // program, not from the user.
  bool changingRows() const { return changingRows_; }

 private:
  void beforeRemove(std::size_t index) override;
  void afterRemove(std::size_t index) override;
  void beforeClear() override;
  void afterClear() override;

  mosswick::FoundFileList& list_;
  const mosswick::DateTimeFormats& formats_;
  std::size_t announced_ = 0;  // rows [0, announced_) are known to the views
  bool removingAnnounced_ = false;
  bool changingRows_ = false;
};
