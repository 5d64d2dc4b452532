#pragma once

#include <QColor>

class QPalette;

// The on-screen colour of a stored colour value; system colours come from
// the palette.
QColor toQColor(qint32 storedValue, const QPalette& palette);
