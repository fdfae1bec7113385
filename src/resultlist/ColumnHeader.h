#pragma once
// The column header above the result list: a section per column of the list's model, captioned
// by it, whose widths steer the list's columns.

#include <QHeaderView>
#include <array>
#include <cstddef>

#include "resultlist/FoundFilesModel.h"

class ColumnHeader : public QHeaderView {
  Q_OBJECT
 public:
  static constexpr auto kStandardWidths = [] {
    std::array<int, kFoundFileColumns.size()> widths{};
    for (std::size_t column = 0; column < widths.size(); ++column)
      widths[column] = kFoundFileColumns[column].standardWidth;
    return widths;
  }();
  static constexpr int kHeight = 20;

  explicit ColumnHeader(QWidget* parent = nullptr);

  // Shows the columns of the list's model, at their standard widths.
  void showColumnsOf(QAbstractItemModel* list);
  // Sets the standard widths; the list repaints through sectionResized.
  void ResetColumnWidths();
};
