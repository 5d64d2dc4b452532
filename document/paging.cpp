/*
 * Counting and locating agree: 16384 bytes make two pages, and page 2 is the empty span at offset
 * 16384.
 */
#include "document/paging.h"

#include "platform/errors.h"
#include "state/readerstate.h"

#include <algorithm>
#include <limits>

qint32 pageCountFor(qint64 fileSize) {
    if (fileSize < ReaderState::PageSize) return 1;
    const qint64 count = fileSize / ReaderState::PageSize + 1;
    if (count > std::numeric_limits<qint32>::max()) throw OverflowError();
    return qint32(count);
}

PageSpan pageSpan(qint32 page, qint64 fileSize) {
    if (page < 1) throw RangeError();
    // Widened before multiplying: page 131073 starts at 2147483648, past 32 bits.
    const qint64 offset = qint64(page - 1) * ReaderState::PageSize;
    if (offset > fileSize) throw RangeError();
    return {offset, std::min<qint64>(ReaderState::PageSize, fileSize - offset)};
}
