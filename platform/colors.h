#pragma once

#include <QtGlobal>

#include <optional>

// Colours as the program stores them in settings and bookmarks: 32-bit values
// with red in the low byte, then green, then blue. A top byte of 2 marks a
// palette-relative colour (the same RGB here); a top byte of 0xFF names a
// system colour by the index in the low byte.

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

constexpr qint32 SystemColorFlag = qint32(0xFF000000);
constexpr qint32 WindowTextColor = SystemColorFlag | 8;
constexpr qint32 ButtonFaceColor = SystemColorFlag | 15;

constexpr qint32 storedColor(int red, int green, int blue, int topByte = 0) {
    return qint32(quint32(topByte) << 24 | quint32(blue) << 16 | quint32(green) << 8 |
                  quint32(red));
}

// The RGB of a stored colour; nothing for a system colour.
std::optional<Rgb> rgbOfStoredColor(qint32 value);
