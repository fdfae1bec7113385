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

TAboutBox* AboutBox = nullptr;

namespace {

const char* const kRightsNotice = "\u00A9 2026 Quarnex. Alle Rechte vorbehalten.";

QFont dialogFont() {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("DejaVu Sans")});
  font.setPixelSize(11);
  return font;
}

QFont fontOf(const QStringList& families, int pixels, int weight = QFont::Normal) {
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(pixels);
  font.setWeight(QFont::Weight(weight));
  return font;
}

// Text centred across the 400-pixel picture at height centreY, outlined, over a soft shadow.
void DrawShadedText(QPainter& p, const QFont& font, const QString& text, int centreY,
                    const QBrush& fill, const QColor& outline) {
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF box = path.boundingRect();
  path.translate(200 - box.center().x(), centreY - box.center().y());
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 0, 50, 160));
  p.drawPath(path.translated(4, 4));
  p.setBrush(fill);
  p.setPen(QPen(outline, 1.5));
  p.drawPath(path);
}

}  // namespace

QPixmap TitlePicture() {
  QPixmap picture(400, 290);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient violet(0, 0, 400, 290);
  violet.setColorAt(0, QColor(70, 10, 110));
  violet.setColorAt(0.55, QColor(128, 40, 170));
  violet.setColorAt(1, QColor(60, 0, 90));
  p.fillRect(picture.rect(), violet);

  // A soft glow behind the name and a few rings for depth.
  QRadialGradient glow(QPointF(200, 120), 190);
  glow.setColorAt(0, QColor(220, 160, 255, 120));
  glow.setColorAt(1, QColor(220, 160, 255, 0));
  p.fillRect(picture.rect(), glow);
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 6; ++i) {
    p.setPen(QPen(QColor(255, 255, 255, 28 - 4 * i), 2));
    p.drawEllipse(QPointF(330, 40), 60 + 28 * i, 60 + 28 * i);
  }

  const QStringList display{QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"),
                            QStringLiteral("serif")};
  QLinearGradient silver(0, 80, 0, 160);
  silver.setColorAt(0, Qt::white);
  silver.setColorAt(1, QColor(225, 200, 255));
  DrawShadedText(p, fontOf(display, 62, QFont::Bold), QStringLiteral("Mosswick"), 125, silver,
                 QColor(40, 0, 70));
  DrawShadedText(p, fontOf(display, 64, QFont::Bold), QStringLiteral("1.2"), 200,
                 QColor(255, 215, 90), QColor(90, 50, 0));

  p.setPen(QColor(235, 220, 255));
  p.setFont(fontOf({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}, 11));
  p.drawText(QRect(0, 250, 400, 18), Qt::AlignCenter, QString::fromUtf8(kRightsNotice));
  return picture;
}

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
  setWindowTitle(QString::fromUtf8("Info \u00FCber"));
  setFont(dialogFont());
  setFixedSize(329, 259);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setGeometry(8, 8, 313, 217);

  // Page 1: the title picture in a single-bordered panel that cuts off its lowest rows.
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName("TabSheet1");
  PageControl1->addTab(TabSheet1, QString::fromUtf8("Info \u00FCber Mosswick"));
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
  Image1->setPixmap(TitlePicture());
  Label1 = new QLabel(QString::fromUtf8(kRightsNotice), client);
  Label1->setObjectName("Label1");
  Label1->setGeometry(7, 152, 257, 12);
  Label1->setFont(fontOf(
      {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")},
      9));
  Label1->setAutoFillBackground(true);
  QPalette strip = Label1->palette();
  strip.setColor(QPalette::Window, Qt::black);
  strip.setColor(QPalette::WindowText, Qt::white);
  Label1->setPalette(strip);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // Page 2: the version information, wider than the page and cut off at its right edge.
  TabSheet2 = new QWidget;
  TabSheet2->setObjectName("TabSheet2");
  PageControl1->addTab(TabSheet2, QString::fromUtf8("Versionsinfo"));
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
    ListView1->setItem(r, 1, new QTableWidgetItem(QString::fromUtf8(row.value.c_str())));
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
