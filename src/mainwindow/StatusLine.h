#pragma once
// The status line: a panel that only paints the latest text. Setting a text costs no layout
// work, so the walk may set it for every entry.
//
// A screen reader reads the painted text as the status bar's name, and is told of a new text
// no more often than a listener can follow: a run asks for that as it goes (announceIfDue), at
// most once every kAnnounceIntervalMs, and at once (announceNow) when its text stands, at the
// end of a run or where it failed.

#include <QWidget>

class StatusLine : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kAnnounceIntervalMs = 1000;

  explicit StatusLine(QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);

  // Tells a screen reader of the text if it has not heard it yet.
  void announceNow();
  // The same, if kAnnounceIntervalMs have passed since the last time it was told of a text
  // while a run went on. nowNs: a monotonic time in nanoseconds (the caller's clock).
  void announceIfDue(qint64 nowNs);
  // What a screen reader was last told; its notice reads this.
  QString announcedText() const { return announced_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void announce();

  QString text_;
  QString announced_;
  bool announcePending_ = false;
  bool announcedWhileRunning_ = false;  // lastAnnouncedNs_ holds the time of one
  qint64 lastAnnouncedNs_ = 0;
};
