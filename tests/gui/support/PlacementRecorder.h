#pragma once
// The main window's placement as the settings file holds it, read through the program's own
// reading rules.

#include <QRect>

#include "settings/StoredSettings.h"

struct PlacementRecorder : mosswick::PlacementTarget {
  QRect rect;
  void setTop(int v) override { rect.moveTop(v); }
  void setLeft(int v) override { rect.moveLeft(v); }
  void setHeight(int v) override { rect.setHeight(v); }
  void setWidth(int v) override { rect.setWidth(v); }

  // Throws as the reading does.
  static QRect stored() {
    PlacementRecorder recorder;
    mosswick::ReadMainPlacement(recorder);
    return recorder.rect;
  }
};
