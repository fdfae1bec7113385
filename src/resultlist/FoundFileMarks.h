#pragma once
// The list's marks as Qt's item views see a selection. A mark is kept in one place, the bit in
// the engine's record: the delegate, the counters, the deletion and the screen reader's table
// read it there (through the model's MarkedRole). This selection model holds the caret and no
// ranges of its own: each command a click or key makes is carried out on the records at once,
// always for whole rows, and the rows whose mark changed are then told to the views.
//
// A command with Current (Shift's anchored run) replaces the run the previous one made, as Qt
// does: the rows that run flipped are flipped back first. That is the one thing kept here, and
// only until the next command starts a run of its own.

#include <QItemSelectionModel>
#include <cstddef>
#include <vector>

class FoundFilesModel;

class FoundFileMarks : public QItemSelectionModel {
  Q_OBJECT
 public:
  explicit FoundFileMarks(FoundFilesModel* model, QObject* parent = nullptr);

  using QItemSelectionModel::select;
  void select(const QItemSelection& selection, SelectionFlags command) override;
  void clear() override;
  void reset() override;

 private:
  struct Rows {  // [first, end)
    int first;
    int end;
  };
  enum class Change { Mark, Unmark, Toggle };

  std::vector<Rows> markedRows(int first, int end) const;
  std::vector<Rows> setRows(Rows rows, Change change);
  void endRun() { run_.clear(); }
  void tellChanges(const std::vector<Rows>& flips);
  void tellArrivedMarks(int first, int last);

  FoundFilesModel* model_;
  Change runChange_ = Change::Mark;
  std::vector<Rows> run_;       // the rows the current run flipped
  std::size_t marksKnown_ = 0;  // the list's marked count after the last change told
};
