#include "aboutbox/Unit1.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include "aboutbox/ProgramVersionResource.h"
#include "version/VersionInfo.h"
#include "widgets/UiFonts.h"
#include "widgets/UiText.h"
#include "widgets/WindowPictures.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  // Both faces were designed in pixels, which a form cannot say: it knows points only.
  setFont(ClassicUiFont(11));
  setupUi(this);
  Label1->setFont(ArialUiFont(9));
  Image1->setPixmap(TitlePicture(Label1->text(), Image1->devicePixelRatioF()));

  // The form makes the list before its page joins the dialog, and the heading alone keeps the
  // default face then.
  ListView1->horizontalHeader()->setFont(ListView1->font());
  ListView1->verticalHeader()->setDefaultSectionSize(ListView1->fontMetrics().height() + 4);
  ListView1->horizontalHeader()->setSectionsClickable(false);
  ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  fillVersionList();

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
