#pragma once
// The information panel's counters: files found, files marked and the marked files' size in KB.
// A figure is shown whole where it fits its label in the label's font, else in its shorter whole
// form with a unit and one decimal ("4,3 Mrd.", "8,0 EB"): the labels are right-aligned, so a
// figure wider than its label would lose its leading digits unseen.

#include <QString>

#include <cstdint>

#include "scan/FoundFiles.h"
#include "text/Formats.h"

class QLabel;

// Whether the text fits the label's room on one line.
bool CounterFits(const QLabel* label, const QString& text);
// Label3D7, Label3D8: a count in plain decimal.
void ShowCount(QLabel* label, std::uint64_t count, const mosswick::DisplayFormats& formats);
// Label3D9: a total of bytes in KB, "#,##0".
void ShowKilobytes(QLabel* label, mosswick::ByteSum bytes, const mosswick::DisplayFormats& formats);
