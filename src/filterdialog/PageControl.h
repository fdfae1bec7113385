#pragma once
// A page control whose tabs wrap into several rows when they do not fit side by side, as in the
// tab controls of classic dialogs; QTabWidget only scrolls a single row. The row holding the
// current tab always sits next to the page. Screen readers see a page tab list whose tabs hold
// their pages (accessibility/PageControlAccessible).

#include <QIcon>
#include <QVector>
#include <QWidget>

class QStackedWidget;

class PageControl : public QWidget {
  Q_OBJECT
 public:
  explicit PageControl(QWidget* parent = nullptr);

  int addPage(QWidget* page, const QIcon& icon, const QString& title);
  // As a designed form adds its pages: the tab follows the page's window title.
  int addPage(QWidget* page);
  void setTabIcon(int index, const QIcon& icon);
  int count() const { return static_cast<int>(tabs_.size()); }
  int currentIndex() const;
  QWidget* currentWidget() const;
  QWidget* widget(int index) const;
  int indexOf(QWidget* page) const;
  QString tabText(int index) const { return tabs_.value(index).text; }
  QIcon tabIcon(int index) const { return tabs_.value(index).icon; }
  int rowCount() const { return rows_; }
  QRect tabRect(int index) const { return tabs_.value(index).rect; }
  int tabAt(const QPoint& pos) const;  // -1 where no tab is
  QRect pageArea() const;              // where the pages are shown, in this widget's coordinates

  QSize sizeHint() const override;

 public slots:
  void setCurrentIndex(int index);

 signals:
  void currentChanged(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Tab {
    QString text;
    QIcon icon;
    QRect rect;
    int row = 0;  // row in tab order; the visual place depends on the current tab
  };

  QSize naturalTabSize(const Tab& tab) const;
  void layoutTabs();
  void announceCurrentTab(int previous);

  QVector<Tab> tabs_;
  QStackedWidget* stack_;
  int rows_ = 0;
  int tabHeight_ = 0;
};
