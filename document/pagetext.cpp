#include "document/pagetext.h"

#include "document/linebreaks.h"
#include "state/readerstate.h"

#include <algorithm>

PageRead pageReadFor(PageSpan span, qint64 fileSize, TextFormat format) {
    const qint64 textStart = format.byteOrderMark ? byteOrderMark(format.encoding).size() : 0;
    const qint64 look = longestCharacter(format.encoding) - 1;
    const qint64 start = std::max(span.offset, textStart);
    const qint64 end = std::max(span.offset + span.length, start);
    // Page 2 of a 40000-byte UTF-8 file reads from 16381 to 32771, with the page at 3 to 16387.
    const qint64 readFrom = std::max(start - look, textStart);
    const qint64 readTo = std::max(std::min(end + look, fileSize), end);
    return {readFrom, readTo - readFrom, start - readFrom, end - readFrom};
}

QString pageTextOf(QByteArrayView read, const PageRead& where, TextFormat format, bool crLfPages) {
    const TextEncoding encoding = format.encoding;
    auto cutAt = [&](qsizetype at) {
        at = std::min(at, read.size());
        return at + bytesAcrossCut(read.first(at), read.sliced(at), encoding);
    };
    const qsizetype first = where.pageStart == 0 ? 0 : cutAt(where.pageStart);
    const qsizetype last = std::max(cutAt(where.pageEnd), first);
    const QByteArrayView page = read.sliced(first, last - first);
    // A NUL is a character of the page as any other: the view shows it.
    if (isUtf16(encoding)) return decodeText(page, encoding);
    // In the single-byte encodings and UTF-8 a CR or LF byte is that
    // character and nothing else.
    if (crLfPages) return decodeText(normalizeLineBreaks(page), encoding);
    return decodeText(page, encoding);
}
