#pragma once

#include "document/opendocument.h"

// An open of `path` in `encoding` rather than the one detection would find,
// with no byte-order mark taken from the file: as a book when `asBook`,
// else in the notepad when the text fits there. `crLfPages` makes each bare
// LF of a book page CR LF, as for a Windows text with no CR.
inline OpenRequest requestIn(const QString& path, bool asBook, TextEncoding encoding,
                             bool crLfPages = false) {
    OpenRequest request;
    request.path = path;
    request.asBook = asBook;
    request.format.encoding = encoding;
    request.format.crLfPages = crLfPages;
    return request;
}
