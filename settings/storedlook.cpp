/*
 * Translates the window state and the font style to their stored codes and flags and back. The
 * functions keep no state, and the way back is lossy: underline and strike-out are never recorded.
 */
#include "settings/storedlook.h"

WindowStateCode windowStateCode(Qt::WindowStates states) {
    if (states & Qt::WindowMinimized) return WindowStateCode::Minimised;
    if (states & Qt::WindowMaximized) return WindowStateCode::Maximised;
    return WindowStateCode::Normal;
}

std::optional<Qt::WindowState> windowStateFor(qint32 storedCode) {
    switch (storedCode) {
    case qint32(WindowStateCode::Normal):
        return Qt::WindowNoState;
    case qint32(WindowStateCode::Minimised):
        return Qt::WindowMinimized;
    case qint32(WindowStateCode::Maximised):
        return Qt::WindowMaximized;
    default:
        return std::nullopt;
    }
}

FontStyleFlags fontStyleFlags(const FontStyle& style) {
    if (style.underline || style.strikeOut) return {};
    return {style.bold && !style.italic, style.italic && !style.bold, style.bold && style.italic};
}

FontStyle applyFontStyleFlags(FontStyle style, const FontStyleFlags& flags) {
    // The two-value initialiser leaves underline and strikeOut at their default of false, which is
    // how a true flag clears them.
    if (flags.bold) style = {true, false};
    if (flags.italic) style = {false, true};
    if (flags.boldItalic) style = {true, true};
    return style;
}
