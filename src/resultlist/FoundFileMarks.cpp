#include "resultlist/FoundFileMarks.h"

#include <QSignalBlocker>
#include <algorithm>
#include <map>

#include "resultlist/FoundFilesModel.h"

FoundFileMarks::FoundFileMarks(FoundFilesModel* model, QObject* parent)
    : QItemSelectionModel(model, parent), model_(model), marksKnown_(model->markedCount()) {
  // Rows that come or go end the run, as they end Qt's: its rows are no longer the ones it
  // flipped.
  connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { endRun(); });
  connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { endRun(); });
  connect(model, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { tellArrivedMarks(first, last); });
  const auto recount = [this] { marksKnown_ = model_->markedCount(); };
  connect(model, &QAbstractItemModel::rowsRemoved, this, recount);
  connect(model, &QAbstractItemModel::modelReset, this, recount);
}

// What Qt's selection model does with its ranges, done to the marks: Clear unmarks every row;
// a command without Current ends the run, one with Current takes the run's changes back; Select,
// Deselect or Toggle then make a new run of the rows given.
void FoundFileMarks::select(const QItemSelection& selection, SelectionFlags command) {
  if (command == NoUpdate) return;
  const int rowCount = model_->rowCount();
  const bool changesMarks = command & (Select | Deselect | Toggle);
  std::vector<Rows> flips;
  const auto note = [&flips](const std::vector<Rows>& rows) {
    flips.insert(flips.end(), rows.begin(), rows.end());
  };
  if (command & Clear) {
    note(setRows({0, rowCount}, Change::Unmark));
    endRun();
  }
  if (changesMarks && (command & Current)) {
    const Change back = runChange_ == Change::Mark     ? Change::Unmark
                        : runChange_ == Change::Unmark ? Change::Mark
                                                       : Change::Toggle;
    for (const Rows rows : std::vector<Rows>(run_)) note(setRows(rows, back));
  }
  if (changesMarks || !(command & Current)) endRun();
  if (changesMarks) {
    runChange_ = (command & Deselect) ? Change::Unmark
                 : (command & Toggle) ? Change::Toggle
                                      : Change::Mark;
    for (const QItemSelectionRange& range : selection) {
      const Rows rows{std::max(range.top(), 0), std::min(range.bottom() + 1, rowCount)};
      if (rows.first >= rows.end) continue;
      const std::vector<Rows> flipped = setRows(rows, runChange_);
      run_.insert(run_.end(), flipped.begin(), flipped.end());
      note(flipped);
    }
  }
  tellChanges(flips);
}

void FoundFileMarks::clear() {
  select(QItemSelection(), Clear);
  clearCurrentIndex();
}

// The model was reset: the records are another list's, and their marks stay as they are.
void FoundFileMarks::reset() {
  endRun();
  const QSignalBlocker quiet(this);
  clearCurrentIndex();
}

// The marked rows in [first, end), as runs.
std::vector<FoundFileMarks::Rows> FoundFileMarks::markedRows(int first, int end) const {
  const mosswick::FoundFileList& list = model_->list();
  const std::size_t marks = list.markedCount();
  if (marks == 0 || first >= end) return {};
  if (marks == list.size()) return {{first, end}};
  std::vector<Rows> runs;
  std::size_t seen = 0;
  for (int row = first; row < end && seen < marks; ++row) {
    if (!list.isMarked(static_cast<std::size_t>(row))) continue;
    ++seen;
    if (!runs.empty() && runs.back().end == row)
      ++runs.back().end;
    else
      runs.push_back({row, row + 1});
  }
  return runs;
}

// Carries out one change on the rows and returns those whose mark it flipped.
std::vector<FoundFileMarks::Rows> FoundFileMarks::setRows(Rows rows, Change change) {
  mosswick::FoundFileList& list = model_->list();
  const auto first = static_cast<std::size_t>(rows.first);
  const auto end = static_cast<std::size_t>(rows.end);
  const std::vector<Rows> marked = markedRows(rows.first, rows.end);
  std::vector<Rows> unmarked;
  int from = rows.first;
  for (const Rows run : marked) {
    if (from < run.first) unmarked.push_back({from, run.first});
    from = run.end;
  }
  if (from < rows.end) unmarked.push_back({from, rows.end});
  // A run that flips nothing is not written: Qt clears before it selects, and a pass over a
  // million records for nothing would double the time select all takes.
  switch (change) {
    case Change::Mark:
      if (!unmarked.empty()) list.setMarkedRange(first, end, true);
      return unmarked;
    case Change::Unmark:
      if (!marked.empty()) list.setMarkedRange(first, end, false);
      return marked;
    case Change::Toggle:
      for (const Rows run : marked)
        list.setMarkedRange(static_cast<std::size_t>(run.first), static_cast<std::size_t>(run.end),
                            false);
      for (const Rows run : unmarked)
        list.setMarkedRange(static_cast<std::size_t>(run.first), static_cast<std::size_t>(run.end),
                            true);
      return rows.first < rows.end ? std::vector<Rows>{rows} : std::vector<Rows>{};
  }
  return {};
}

// A row flipped an odd number of times by one command changed; between two ends of the flipped
// runs every row went the same way, so one look at the record tells which.
void FoundFileMarks::tellChanges(const std::vector<Rows>& flips) {
  marksKnown_ = model_->markedCount();
  std::map<int, int> edges;  // row -> flips starting there minus flips ending there
  for (const Rows rows : flips) {
    ++edges[rows.first];
    --edges[rows.end];
  }
  QItemSelection marked, unmarked;
  const int lastColumn = model_->columnCount() - 1;
  int covering = 0;
  for (auto edge = edges.begin(); edge != edges.end(); ++edge) {
    covering += edge->second;
    const auto next = std::next(edge);
    if (covering % 2 == 0 || next == edges.end()) continue;
    const int first = edge->first, last = next->first - 1;
    const bool nowMarked = model_->list().isMarked(static_cast<std::size_t>(first));
    (nowMarked ? marked : unmarked)
        .append(QItemSelectionRange(model_->index(first, 0), model_->index(last, lastColumn)));
  }
  if (!marked.isEmpty() || !unmarked.isEmpty()) emit selectionChanged(marked, unmarked);
}

// Entries that arrive marked are told as marked rows, ending the run as any other change.
void FoundFileMarks::tellArrivedMarks(int first, int last) {
  if (model_->markedCount() == marksKnown_) return;  // the usual case: nothing came marked
  const std::vector<Rows> arrived = markedRows(first, last + 1);
  if (!arrived.empty()) endRun();
  tellChanges(arrived);
}
