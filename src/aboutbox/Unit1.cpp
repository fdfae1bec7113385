#include "aboutbox/Unit1.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "aboutbox/ProgramVersionResource.h"
#include "version/VersionInfo.h"
#include "widgets/UiFonts.h"
#include "widgets/UiText.h"
#include "widgets/WindowPictures.h"

TAboutBox* AboutBox = nullptr;

namespace {

const char* const kRightsNotice = "\u00A9 2026 Quarnex. Alle Rechte vorbehalten.";

}  // namespace

// ---------------------------------------------------------------------------------------------

HotTrackList::HotTrackList(QWidget* parent) : QTableWidget(parent) {
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
}

void HotTrackList::setHotRow(int row) {
  if (row == hotRow_) return;
  for (int r : {hotRow_, row}) {
    if (r < 0 || r >= rowCount()) continue;
    for (int c = 0; c < columnCount(); ++c) {
      if (QTableWidgetItem* cell = item(r, c)) {
        QFont font = cell->font();
        font.setUnderline(r == row);
        cell->setFont(font);
      }
    }
  }
  hotRow_ = row;
  viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void HotTrackList::mouseMoveEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  setHotRow(index.isValid() ? index.row() : -1);
  QTableWidget::mouseMoveEvent(event);
}

bool HotTrackList::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave) setHotRow(-1);
  return QTableWidget::viewportEvent(event);
}

// ---------------------------------------------------------------------------------------------

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("AboutBox");
  setWindowTitle(uiText("Info \u00FCber"));
  setFont(ClassicUiFont(11));
  setFixedSize(329, 259);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setGeometry(8, 8, 313, 217);

  // Page 1: the title picture in a single-bordered panel that cuts off its lowest rows.
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName("TabSheet1");
  PageControl1->addTab(TabSheet1, uiText("Info \u00FCber Mosswick"));
  Panel1 = new QFrame(TabSheet1);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
  Panel1->setLineWidth(1);
  Panel1->setFixedSize(275, 169);
  auto* pageLayout = new QVBoxLayout(TabSheet1);
  pageLayout->addWidget(Panel1, 0, Qt::AlignCenter);
  // The panel's inside, so the picture is clipped inside the border, not over it.
  auto* client = new QWidget(Panel1);
  client->setObjectName("Panel1Client");
  client->setGeometry(1, 1, 273, 167);
  Image1 = new QLabel(client);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 273, 177);
  Image1->setScaledContents(true);
  Image1->setPixmap(TitlePicture(uiText(kRightsNotice)));
  Label1 = new QLabel(uiText(kRightsNotice), client);
  Label1->setObjectName("Label1");
  Label1->setGeometry(7, 152, 257, 12);
  Label1->setFont(ArialUiFont(9));
  Label1->setAutoFillBackground(true);
  QPalette strip = Label1->palette();
  strip.setColor(QPalette::Window, Qt::black);
  strip.setColor(QPalette::WindowText, Qt::white);
  Label1->setPalette(strip);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // Page 2: the version information, wider than the page and cut off at its right edge.
  TabSheet2 = new QWidget;
  TabSheet2->setObjectName("TabSheet2");
  PageControl1->addTab(TabSheet2, uiText("Versionsinfo"));
  ListView1 = new HotTrackList(TabSheet2);
  ListView1->setObjectName("ListView1");
  ListView1->setGeometry(8, 10, 345, 169);
  ListView1->setColumnCount(2);
  ListView1->setHorizontalHeaderLabels({QStringLiteral("Resource"), QStringLiteral("Value")});
  ListView1->verticalHeader()->hide();
  ListView1->verticalHeader()->setDefaultSectionSize(ListView1->fontMetrics().height() + 4);
  ListView1->horizontalHeader()->setSectionsClickable(false);
  ListView1->horizontalHeader()->setHighlightSections(false);
  ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  ListView1->setShowGrid(true);
  ListView1->setSortingEnabled(false);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setWordWrap(false);
  fillVersionList();

  PageControl1->setCurrentIndex(0);

  Button1 = new QPushButton(QStringLiteral("&OK"), this);
  Button1->setObjectName("Button1");
  Button1->setGeometry((329 - 75) / 2, 229, 75, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TAboutBox::Button1Click);
}

void TAboutBox::fillVersionList() {
  const auto rows = mosswick::VersionInfoRows(ProgramVersionResource());
  ListView1->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const auto& row = rows[static_cast<std::size_t>(r)];
    ListView1->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(row.resource)));
    ListView1->setItem(r, 1, new QTableWidgetItem(uiText(row.value)));
  }
  ListView1->resizeColumnsToContents();
}

void TAboutBox::Button1Click() {
  accept();
}

void TAboutBox::centreOnScreen() {
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

void TAboutBox::setVisible(bool visible) {
  // First time centred on the screen (not over the owner); afterwards it reappears where it was
  // when closed, as the window keeps its place while hidden.
  if (visible && !placed_) centreOnScreen();
  QDialog::setVisible(visible);
}

void TAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!placed_) {
    centreOnScreen();  // again, now that the frame is known
    placed_ = true;
  }
}
