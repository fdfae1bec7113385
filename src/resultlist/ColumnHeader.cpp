#include "resultlist/ColumnHeader.h"

#include <QHash>
#include <QPointer>

#include "widgets/UiFonts.h"

namespace {

// The list's columns without its rows: a header over the list's model itself would be told of
// every row that comes or goes, and pass each on to a screen reader.
class ColumnsOnly : public QAbstractTableModel {
 public:
  ColumnsOnly(QAbstractItemModel* list, QObject* parent)
      : QAbstractTableModel(parent), list_(list) {}

  int rowCount(const QModelIndex&) const override { return 0; }
  int columnCount(const QModelIndex& parent) const override {
    return list_ && !parent.isValid() ? list_->columnCount() : 0;
  }
  QVariant data(const QModelIndex&, int) const override { return {}; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && captionsSet_.contains(section))
      return captionsSet_.value(section);
    return list_ ? list_->headerData(section, orientation, role) : QVariant();
  }
  // A caption set on the header itself, as a test of its contrast sets one, stands in for the
  // model's.
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& caption,
                     int role) override {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || orientation != Qt::Horizontal ||
        section < 0 || section >= columnCount(QModelIndex()))
      return false;
    captionsSet_.insert(section, caption);
    emit headerDataChanged(orientation, section, section);
    return true;
  }

 private:
  QPointer<QAbstractItemModel> list_;
  QHash<int, QVariant> captionsSet_;
};

}  // namespace

ColumnHeader::ColumnHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setObjectName("HeaderLBFound");
  setFixedHeight(kHeight);
  setSectionsClickable(false);
  setSectionsMovable(false);
  setHighlightSections(false);
  setSortIndicatorShown(false);
  setSectionResizeMode(QHeaderView::Interactive);
  setStretchLastSection(true);
  setMinimumSectionSize(0);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  setFont(ClassicUiFont(11));
}

void ColumnHeader::showColumnsOf(QAbstractItemModel* list) {
  setModel(new ColumnsOnly(list, this));
  ResetColumnWidths();
}

void ColumnHeader::ResetColumnWidths() {
  for (int section = 0; section < static_cast<int>(kStandardWidths.size()); ++section)
    resizeSection(section, kStandardWidths[static_cast<std::size_t>(section)]);
}
