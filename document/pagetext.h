#pragma once

#include "document/paging.h"
#include "platform/textcodec.h"

#include <QByteArrayView>
#include <QString>

// What to read of a file for one book page, and the page's text from it.
//
// A page holds the characters that start in its 16384 bytes: in UTF-8 and
// UTF-16 a character its end cuts is taken whole from the bytes after it,
// and the rest of one its start cuts is left to the page before. So the
// pages' texts joined in order are the decoded file, nothing lost, doubled
// or broken. Page 1 starts after the file's byte-order mark.
struct PageRead {
    qint64 offset = 0;    // where to read in the file
    qint64 length = 0;    // how many bytes
    qint64 pageStart = 0; // the page's own bytes within what is read
    qint64 pageEnd = 0;
};

// For page `span` of a file of `fileSize` bytes in `format`: its bytes and,
// in UTF-8 and UTF-16, up to three either side. In a single-byte encoding
// exactly the page.
PageRead pageReadFor(PageSpan span, qint64 fileSize, TextFormat format);

// The page's text from the bytes `read` as pageReadFor() asked: decoded,
// every byte of it, a NUL too, and, for a text whose pages gain CR bytes
// (`crLfPages`, see DocumentFormat), with its line breaks made CR LF.
QString pageTextOf(QByteArrayView read, const PageRead& where, TextFormat format,
                   bool crLfPages);
