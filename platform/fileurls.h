#pragma once

#include <QByteArrayView>
#include <QStringList>

// The files a drag and drop names: a text/uri-list (RFC 2483), one URI a
// line, lines ending in CR LF (or LF), "#" starting a comment line.
//
// Only local files count: "file:" URIs with no host or "localhost"
// ("file:///home/r/war.txt", "file://localhost/...", "file:/home/..."). The
// name's bytes come from its percent-encoding, never from a reading of it
// as UTF-8, so a name in cp866 or cp1251 bytes ("%CA%ED.txt") reaches its
// file; the paths are kept as pathFromNative() keeps them, in the list's
// order. Other URIs are left out.
QStringList filesOfUriList(QByteArrayView list);
