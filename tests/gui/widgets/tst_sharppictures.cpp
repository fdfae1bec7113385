// The windows on a screen of two device pixels to the point: every picture they show, found by
// walking their widgets, comes from a source with at least as many pixels as it covers there,
// so nothing is scaled up.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

#include "aboutbox/Unit1.h"
#include "app/AppWindows.h"
#include "filterdialog/PageControl.h"
#include "filterdialog/Unit3.h"
#include "mainwindow/Main.h"

class SharpPicturesTest : public QObject {
  Q_OBJECT

 private:
  DesktopSeams seams_;  // the main window's
  QStringList faults_;
  int pictures_ = 0;

  static QString nameOf(const QObject* object) {
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
  }

  // An icon shown at the given size: the pixmap it is drawn from at the widget's ratio.
  void checkIcon(const QIcon& icon, QSize size, qreal ratio, const QString& what) {
    if (icon.isNull()) return;
    ++pictures_;
    const QSize device = size * ratio;
    const QSize source = icon.pixmap(size, ratio).size();
    if (source.width() < device.width() || source.height() < device.height())
      faults_ << QStringLiteral("%1: %2 x %3 pixels for %4 x %5")
                     .arg(what)
                     .arg(source.width())
                     .arg(source.height())
                     .arg(device.width())
                     .arg(device.height());
  }

  void checkWindow(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
      const QPixmap picture = label->pixmap();
      if (picture.isNull() || !label->isVisible()) continue;
      ++pictures_;
      const qreal ratio = label->devicePixelRatioF();
      // A stretched picture covers the label; any other one its own size.
      const QSizeF shown = label->hasScaledContents() ? QSizeF(label->contentsRect().size())
                                                      : picture.deviceIndependentSize();
      const QSizeF device = shown * ratio;
      if (picture.width() < device.width() || picture.height() < device.height())
        faults_ << QStringLiteral("%1: %2 x %3 pixels for %4 x %5")
                       .arg(nameOf(label))
                       .arg(picture.width())
                       .arg(picture.height())
                       .arg(device.width())
                       .arg(device.height());
    }
    // Buttons hidden now, such as those a dock widget keeps for a title bar it does not show.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
      if (button->isVisible())
        checkIcon(button->icon(), button->iconSize(), button->devicePixelRatioF(), nameOf(button));
    for (QComboBox* combo : window->findChildren<QComboBox*>())
      if (combo->isVisible())
        for (int i = 0; i < combo->count(); ++i)
          checkIcon(combo->itemIcon(i), combo->iconSize(), combo->devicePixelRatioF(),
                    nameOf(combo) + QStringLiteral(" item %1").arg(i));
    for (QMenu* menu : window->findChildren<QMenu*>()) {
      const int side = menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu);
      for (QAction* action : menu->actions())
        checkIcon(action->icon(), QSize(side, side), window->devicePixelRatioF(),
                  nameOf(menu) + QLatin1Char(' ') + action->text());
    }
    for (PageControl* pages : window->findChildren<PageControl*>())
      for (int i = 0; i < pages->count(); ++i)
        checkIcon(pages->tabIcon(i), QSize(16, 16), pages->devicePixelRatioF(),
                  nameOf(pages) + QLatin1Char(' ') + pages->tabText(i));
  }

 private slots:
  void initTestCase() {
    SetUpApplication(*qApp);
    seams_.drives = [] {
      return std::vector<mosswick::Drive>{{"/", "", mosswick::DriveKind::Fixed},
                                          {"/media/stick/", "", mosswick::DriveKind::Removable}};
    };
  }

  void picturesAtLeastAsLargeAsTheirDevicePixels() {
    CreateApplicationWindows(seams_);
    MWMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(MWMain));
    QCOMPARE(MWMain->devicePixelRatioF(), 2.0);
    for (QWidget* window : {static_cast<QWidget*>(MWMain), static_cast<QWidget*>(Form3),
                            static_cast<QWidget*>(AboutBox)}) {
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window));
      checkWindow(window);
    }
    DestroyApplicationWindows();
    qInfo("%d pictures", pictures_);
    // The waste bins, the title picture, the toolbar, the menus, the tabs and the buttons.
    QVERIFY(pictures_ >= 40);
    QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(QLatin1Char('\n'))));
  }
};

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  SharpPicturesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_sharppictures.moc"
