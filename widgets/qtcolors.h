#pragma once

#include <QColor>

class QPalette;

// The on-screen colour of a stored colour value; system colours come from
// the palette.
QColor toQColor(qint32 storedValue, const QPalette& palette);

// The stored value of a colour chosen on the screen, in a colour dialog for
// instance: its RGB with a top byte of 0.
qint32 toStoredColor(const QColor& color);
