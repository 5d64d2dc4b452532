#pragma once

#include "platform/textcodec.h"

#include <QByteArrayView>

#include <optional>

// A place on a book page and the same place in the file's whole text, as the
// notepad holds it (its line breaks as they came), for a file read in one
// mode and opened in the other.
//
// The pages are made from `file`, the file's bytes from its start: all of
// them, or at least those up to the place and one page more. `fileSize` is
// the whole file's. `crLfPages` marks a text without CR bytes,
// whose pages the book shows with CR LF line breaks (document/pagetext.h).

struct PagePlace {
    qint32 page = 1;
    qint64 offset = 0; // in the page's text as the book shows it
    bool operator==(const PagePlace&) const = default;
};

// The offset in the whole text of `place`, an offset past its page's end
// taken as that end; nothing when the file has no such page, or its bytes
// are not in `file`.
std::optional<qint64> wholeTextOffset(QByteArrayView file, qint64 fileSize, TextFormat format,
                                      bool crLfPages, PagePlace place);

// The page that holds `offset` of the whole text, and the offset on it; an
// offset past the text's end is the end of the last page `file` holds.
PagePlace pagePlaceOf(QByteArrayView file, qint64 fileSize, TextFormat format, bool crLfPages,
                      qint64 offset);
