/*
 * Steps on undecoded bytes: pageTextOf() cuts a page at its NUL before it has any line breaks
 * rewritten.
 */
#include "document/linebreaks.h"

QByteArrayView cutAtNul(QByteArrayView bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.first(nul);
}

QByteArray normalizeLineBreaks(QByteArrayView bytes) {
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8);
    // The lines go over whole, a break at a time.
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        out.append(bytes.sliced(lineStart, i - lineStart));
        out.append("\r\n", 2);
        // The LF of a pair is skipped here, else "a\r\nb" would gain a second break.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        lineStart = i + 1;
    }
    out.append(bytes.sliced(lineStart));
    return out;
}
