#pragma once
// The column header above the result list: four sections whose widths steer the list's columns.

#include <QHeaderView>
#include <array>

class QStandardItemModel;

class ColumnHeader : public QHeaderView {
  Q_OBJECT
 public:
  static constexpr std::array<int, 4> kStandardWidths{90, 160, 60, 130};
  static constexpr int kHeight = 20;

  explicit ColumnHeader(QWidget* parent = nullptr);

  // Sets the standard widths; the list repaints through sectionResized.
  void ResetColumnWidths();

 private:
  QStandardItemModel* captions_;
};
