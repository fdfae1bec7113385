#include "resultlist/ColumnHeader.h"

#include <QStandardItemModel>

#include "resultlist/accessibility/FoundFilesAccessible.h"
#include "widgets/UiFonts.h"

ColumnHeader::ColumnHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), captions_(new QStandardItemModel(0, 4, this)) {
  setObjectName("HeaderLBFound");
  captions_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Pfad"),
                                        QStringLiteral("Größe"), QStringLiteral("Datum")});
  setModel(captions_);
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

  ResetColumnWidths();
}

void ColumnHeader::ResetColumnWidths() {
  for (int section = 0; section < static_cast<int>(kStandardWidths.size()); ++section)
    resizeSection(section, kStandardWidths[static_cast<std::size_t>(section)]);
}
