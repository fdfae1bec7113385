#include "aboutbox/Unit1.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTabBar>

#include "aboutbox/ProgramVersionResource.h"
#include "ui_Unit1.h"
#include "version/VersionInfo.h"
#include "widgets/UiFonts.h"
#include "widgets/UiText.h"
#include "widgets/WindowPictures.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::TAboutBox>()) {
  // Both faces were designed in pixels, which a form cannot say: it knows points only.
  setFont(ClassicUiFont(11));
  ui_->setupUi(this);
  ui_->Label1->setFont(ArialUiFont(9));
  ui_->Image1->setPixmap(TitlePicture(ui_->Label1->text(), ui_->Image1->devicePixelRatioF()));

  // The form makes the list before its page joins the dialog, and the heading alone keeps the
  // default face then.
  ui_->ListView1->horizontalHeader()->setFont(ui_->ListView1->font());
  ui_->ListView1->verticalHeader()->setDefaultSectionSize(ui_->ListView1->fontMetrics().height() +
                                                          4);
  ui_->ListView1->horizontalHeader()->setSectionsClickable(false);
  ui_->ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  fillVersionList();

  connect(ui_->Button1, &QPushButton::clicked, this, &TAboutBox::Button1Click);
  // Names for screen readers, as the filter dialog names its pages: the tab list's, and the
  // list's after its page.
  ui_->PageControl1->setAccessibleName(QStringLiteral("Infoseiten"));
  ui_->ListView1->setAccessibleName(ui_->PageControl1->tabText(1));
  ui_->PageControl1->tabBar()->installEventFilter(this);
}

TAboutBox::~TAboutBox() = default;

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  QTabBar* tabs = ui_->PageControl1->tabBar();
  if (watched == tabs && event->type() == QEvent::FocusIn) {
    // A screen reader hears the tab of the page shown, not just the tab list: told of after
    // Qt has told of the list's own focus, once this event is done.
    QMetaObject::invokeMethod(
        this,
        [tabs] {
          if (!tabs->hasFocus() || tabs->currentIndex() < 0) return;
          QAccessibleEvent focus(tabs, QAccessible::Focus);
          focus.setChild(tabs->currentIndex());
          QAccessible::updateAccessibility(&focus);
        },
        Qt::QueuedConnection);
  }
  return QDialog::eventFilter(watched, event);
}

void TAboutBox::fillVersionList() {
  const auto rows = mosswick::VersionInfoRows(ProgramVersionResource());
  ui_->ListView1->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const auto& row = rows[static_cast<std::size_t>(r)];
    ui_->ListView1->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(row.resource)));
    ui_->ListView1->setItem(r, 1, new QTableWidgetItem(uiText(row.value)));
  }
  ui_->ListView1->resizeColumnsToContents();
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
