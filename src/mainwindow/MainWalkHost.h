#pragma once
// The main window's answers to the directory walk: its abort flag, and the status line and the
// messages through the window's pump.

#include <string_view>

#include "mainwindow/MessagePump.h"
#include "scan/WalkHost.h"

class MainWalkHost : public mosswick::WalkHost {
 public:
  // abortRequested: the window's flag, set by Abort and Exit while a walk runs.
  MainWalkHost(MessagePump& pump, const bool& abortRequested)
      : pump_(pump), abortRequested_(abortRequested) {}

  bool abortRequested() const override { return abortRequested_; }
  void showDirectory(std::string_view directory) override { pump_.showDirectory(directory); }
  void showEntry(std::string_view name) override { pump_.showEntry(name); }
  void pumpMessages() override { pump_.pump(); }

 private:
  MessagePump& pump_;
  const bool& abortRequested_;
};
