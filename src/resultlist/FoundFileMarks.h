#pragma once
// The list's marks as Qt's item views see a selection. A mark is kept in one place, the bit in
// the engine's record: the delegate, the counters, the deletion and the screen reader's table
// read it there (through the model's MarkedRole). This selection model only works out what a
// click or key means for the marks (the anchored range a Shift key moves, a toggle), always for
// whole rows, and puts each change into the records before any view hears of it.

#include <QItemSelectionModel>
#include <cstddef>

class FoundFilesModel;

class FoundFileMarks : public QItemSelectionModel {
  Q_OBJECT
 public:
  explicit FoundFileMarks(FoundFilesModel* model, QObject* parent = nullptr);

  using QItemSelectionModel::select;
  void select(const QItemSelection& selection, SelectionFlags command) override;

 private:
  void mark(const QItemSelection& rows, bool marked);
  void selectArrivedMarks(int first, int last);

  FoundFilesModel* model_;
  std::size_t marksKnown_ = 0;  // the list's marked count after the last change seen here
};
