/*
 * Splits stored colours into channels, refusing system ones.
 */
#include "platform/colors.h"

std::optional<Rgb> rgbOfStoredColor(qint32 value) {
    // Unsigned, so 0xFF000008 >> 24 gives 0xFF, not -1.
    const quint32 v = quint32(value);
    if ((v >> 24) == 0xFF) return std::nullopt;
    return Rgb{int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)};
}
