#include "resultlist/FoundFileMarks.h"

#include <algorithm>

#include "resultlist/FoundFilesModel.h"

FoundFileMarks::FoundFileMarks(FoundFilesModel* model, QObject* parent)
    : QItemSelectionModel(model, parent), model_(model) {
  // Connected before any view connects: the records change first.
  connect(this, &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            mark(deselected, false);
            mark(selected, true);
          });
  // Entries that arrive marked are selected as they are shown.
  connect(model, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { selectArrivedMarks(first, last); });
  const auto recount = [this] { marksKnown_ = model_->markedCount(); };
  connect(model, &QAbstractItemModel::rowsRemoved, this, recount);
  connect(model, &QAbstractItemModel::modelReset, this, recount);
}

// A row is marked or not, whatever column a command names.
void FoundFileMarks::select(const QItemSelection& selection, SelectionFlags command) {
  if (command & (Select | Deselect | Toggle)) command |= Rows;
  QItemSelectionModel::select(selection, command);
}

void FoundFileMarks::mark(const QItemSelection& rows, bool marked) {
  mosswick::FoundFileList& list = model_->list();
  const std::size_t count = list.size();
  for (const QItemSelectionRange& range : rows) {
    const auto top = static_cast<std::size_t>(std::max(range.top(), 0));
    const std::size_t end = std::min(static_cast<std::size_t>(range.bottom() + 1), count);
    list.setMarkedRange(top, end, marked);
  }
  marksKnown_ = list.markedCount();
}

void FoundFileMarks::selectArrivedMarks(int first, int last) {
  if (model_->markedCount() == marksKnown_) return;  // the usual case: nothing came marked
  QItemSelection arrived;
  for (int row = first; row <= last; ++row)
    if (model_->index(row).data(FoundFilesModel::MarkedRole).toBool())
      arrived.select(model_->index(row), model_->index(row));
  if (!arrived.isEmpty()) select(arrived, Select);
  marksKnown_ = model_->markedCount();
}
