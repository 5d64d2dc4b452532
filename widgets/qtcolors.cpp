/*
 * Turns stored colour values into QColor and back; system colours are resolved through the
 * palette, so converting one there and back leaves a fixed RGB.
 */
#include "widgets/qtcolors.h"

#include "platform/colors.h"

#include <QPalette>

QColor toQColor(qint32 storedValue, const QPalette& palette) {
    if (const auto rgb = rgbOfStoredColor(storedValue))
        return QColor(rgb->red, rgb->green, rgb->blue);
    switch (storedValue & 0xFF) {
    case WindowTextColor & 0xFF:
        return palette.color(QPalette::WindowText);
    case ButtonFaceColor & 0xFF:
        return palette.color(QPalette::Button);
    // Any other system index lands here, such as 5, the window colour.
    default:
        return palette.color(QPalette::Window);
    }
}

qint32 toStoredColor(const QColor& color) {
    // Alpha is not carried over.
    const QColor rgb = color.toRgb();
    return storedColor(rgb.red(), rgb.green(), rgb.blue());
}
