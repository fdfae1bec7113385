#pragma once
// The result list's rows and columns: a model over the engine's found-file list. New entries are
// announced in batches (syncAppended), removals and clearing as the list reports them. The
// columns are told once, in kFoundFileColumns; the header, the delegate and the screen reader's
// table ask the model for them by role.

#include <QAbstractTableModel>
#include <QMargins>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "scan/FoundFiles.h"
#include "text/Formats.h"

// Text as the list shows it: ASCII lower-cased, the bytes read as UTF-8 (invalid bytes become
// U+FFFD), and control characters and line or paragraph separators drawn as U+FFFD so that every
// entry stays on its one line.
QString listText(std::string_view bytes);
// A size in the unit in which its figure is at least 1 and below 1024 (1 KB = 1024 bytes), with
// one decimal: "3,0 GB". Below 1 KB there is no shorter form: empty.
QString sizeWithUnit(std::int64_t bytes, const mosswick::DisplayFormats& formats);
// The list's date field without its time, with the year in four digits or in two.
QString dateWithoutTime(std::int64_t mtime, const mosswick::DisplayFormats& formats,
                        bool twoDigitYear);
// A row's tool tip: each column's caption and whole value, one line each, as rich text.
QString entryToolTip(const mosswick::ListedFile& entry, const mosswick::DisplayFormats& formats);

// One column of the list.
struct FoundFileColumn {
  using Text = QString (*)(const mosswick::ListedFile&, const mosswick::DisplayFormats&);
  using Forms = QStringList (*)(const mosswick::ListedFile&, const mosswick::DisplayFormats&);

  const char* caption;  // UTF-8
  int standardWidth;    // of its header section until a divider is dragged
  Qt::Alignment alignment;
  // The value's room in a row: the column's header section, its left edge moved right by
  // inset.left() and its right edge moved left by inset.right(). The last column ends at the
  // row's right edge.
  QMargins inset;
  Text value;  // whole
  // Shorter whole forms, longest first, of a value that is never cut; null for a value cut with
  // "…" where it does not fit.
  Forms shorterForms;
  const char* toolTipUnit;  // after the value in the tool tip
};

inline constexpr std::array kFoundFileColumns{
    FoundFileColumn{"Name", 90, Qt::AlignLeft | Qt::AlignVCenter, QMargins(2, 0, 0, 0),
                    [](const mosswick::ListedFile& entry, const mosswick::DisplayFormats&) {
                      return listText(entry.name());
                    },
                    nullptr, ""},
    FoundFileColumn{"Pfad", 160, Qt::AlignLeft | Qt::AlignVCenter, QMargins(2, 0, -2, 0),
                    [](const mosswick::ListedFile& entry, const mosswick::DisplayFormats&) {
                      return listText(entry.directory());
                    },
                    nullptr, ""},
    FoundFileColumn{"Größe", 60, Qt::AlignRight | Qt::AlignVCenter, QMargins(2, 0, 0, 0),
                    [](const mosswick::ListedFile& entry, const mosswick::DisplayFormats& formats) {
                      return listText(mosswick::FormatThousands(entry.size, formats));
                    },
                    [](const mosswick::ListedFile& entry, const mosswick::DisplayFormats& formats) {
                      return QStringList{sizeWithUnit(entry.size, formats)};
                    },
                    " Bytes"},
    FoundFileColumn{"Datum", 130, Qt::AlignRight | Qt::AlignVCenter, QMargins(0, 0, 2, 0),
                    [](const mosswick::ListedFile& entry, const mosswick::DisplayFormats& formats) {
                      return listText(mosswick::DateField(entry.mtime, formats));
                    },
                    [](const mosswick::ListedFile& entry, const mosswick::DisplayFormats& formats) {
                      return QStringList{dateWithoutTime(entry.mtime, formats, false),
                                         dateWithoutTime(entry.mtime, formats, true)};
                    },
                    ""},
};

class FoundFilesModel : public QAbstractTableModel, private mosswick::FoundFileList::Observer {
  Q_OBJECT
 public:
  enum Role {
    // A cell's shorter whole forms (QStringList, longest first); none where the value may be cut.
    ShorterFormsRole = Qt::UserRole,
    MarkedRole,  // whether the row's entry is marked: the mark in the engine's record
    SerialRole,  // the row's entry's serial number (quint64), which no other entry ever gets
    // Of a column (headerData): its value's room in a row against its section (QMargins).
    InsetRole,
  };

  FoundFilesModel(mosswick::FoundFileList& list, const mosswick::DisplayFormats& formats,
                  QObject* parent = nullptr);
  ~FoundFilesModel() override;

  // A row's index is its first column's.
  QModelIndex index(int row, int column = 0,
                    const QModelIndex& parent = QModelIndex()) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Announces, in one batch, the entries appended to the list since the last call.
  void syncAppended();

  mosswick::FoundFileList& list() const { return list_; }
  const mosswick::DisplayFormats& formats() const { return formats_; }
  // Empty for a row the list no longer holds.
  std::optional<mosswick::ListedFile> entry(int row) const;
  // The row of the entry with this serial number; -1 where it is gone or not yet announced.
  int rowOfSerial(std::uint64_t serial) const;
  std::size_t markedCount() const { return list_.markedCount(); }
  // True while the list removes an entry or is cleared: selection changes then come from the
  // program, not from the user.
  bool changingRows() const { return changingRows_; }

 private:
  void beforeRemove(std::size_t index) override;
  void afterRemove(std::size_t index) override;
  void beforeClear() override;
  void afterClear() override;

  mosswick::FoundFileList& list_;
  const mosswick::DisplayFormats& formats_;
  std::size_t announced_ = 0;  // rows [0, announced_) are known to the views
  bool removingAnnounced_ = false;
  bool changingRows_ = false;
};
