#pragma once
// The real main window on a temporary tree, with a settings directory of its own, for the test
// classes that drive it: they derive from this and call startOnFreshTree() in their init().

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/AppWindows.h"
#include "mainwindow/Main.h"

class MainWindowOnTree {
 protected:
  // A fresh tree and settings directory, and seams that show the window only "/" and the tree:
  // the machine's own drives are not the test's business.
  void startOnFreshTree() {
    settingsHome_ = std::make_unique<QTemporaryDir>();
    tree_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome_->path()));
    seams_ = {};
    const std::string tree = treeDir();
    seams_.drives = [tree] {
      return std::vector<mosswick::Drive>{{"/", "", mosswick::DriveKind::Fixed},
                                          {tree, "Stick", mosswick::DriveKind::Removable}};
    };
    seams_.fixedDiskRoots = [] { return std::vector<std::string>{}; };
  }

  TMWMain& window() { return *MWMain; }
  QString treePath(const QString& relative = {}) const {
    return relative.isEmpty() ? tree_->path() : tree_->filePath(relative);
  }
  // As the program keeps a directory: local encoding, ending in a slash.
  std::string treeDir(const QString& relative = {}) const {
    QString path = treePath(relative);
    if (!path.endsWith('/')) path += '/';
    return QFile::encodeName(path).toStdString();
  }
  QString settingsHomePath(const QString& relative) const {
    return settingsHome_->filePath(relative);
  }

  void openWindow() {
    CreateApplicationWindows(seams_);
    window().show();
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
  }
  // Points Scan at the temporary tree.
  void scanTree() {
    window().StartDir = treeDir();
    window().SpeedButtonStartClick();
  }

  DesktopSeams seams_;  // the window's, from the next openWindow()

 private:
  std::unique_ptr<QTemporaryDir> settingsHome_;
  std::unique_ptr<QTemporaryDir> tree_;
};
