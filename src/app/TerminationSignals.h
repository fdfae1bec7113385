#pragma once
// The system's requests to end the program: SIGTERM (log-out, shutdown, systemd), SIGHUP (the
// terminal went away) and SIGINT (Ctrl+C). The handlers only write the signal's number to a
// pipe; the GUI loop reads it, also inside a scan's message pump, and runs `end`.

#include <QObject>

#include <functional>

class QSocketNotifier;

class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  // One at a time. A signal the process was started with ignored stays ignored, so "nohup"
  // keeps working; each caught signal is caught once, so sending it again ends a program that
  // does not get to its next check, as it would have without us.
  explicit TerminationSignals(std::function<void()> end, QObject* parent = nullptr);
  ~TerminationSignals() override;  // the default handling back

  // Whether a signal has been read (and `end` run).
  bool received() const { return received_; }
  // Whether a signal has come, read or not: set by the handler itself, so work that cannot wait
  // for the loop (a deletion run between two files) stops at once.
  static bool arrived();

 private:
  void readPipe();

  std::function<void()> end_;
  QSocketNotifier* notifier_ = nullptr;
  int readEnd_ = -1;
  bool received_ = false;
};
