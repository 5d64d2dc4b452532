#pragma once

#include <QtGlobal>

// Book pages: page p holds the file's bytes from (p - 1) * 16384, at most
// 16384 of them. Sizes and offsets are 64-bit so that books of any size open;
// page numbers stay 32-bit.

// size div 16384 + 1 from one page's size on (an exact multiple ends with an
// empty page), else 1. Raises "Integer overflow" when the count does not fit
// 32 bits.
qint32 pageCountFor(qint64 fileSize);

struct PageSpan {
    qint64 offset;
    qint64 length;
};

// Where page `page` lies in a file of `fileSize` bytes. An offset equal to the
// size is the empty last page; a page below 1 or beyond the end raises
// "Range check error".
PageSpan pageSpan(qint32 page, qint64 fileSize);
