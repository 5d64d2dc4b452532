#include "platform/fileurls.h"

#include "platform/nativepath.h"

#include <QByteArray>

#include <algorithm>

namespace {

// The path of a local "file:" URI, still percent-encoded; empty for any
// other URI.
QByteArrayView encodedLocalPath(QByteArrayView uri) {
    constexpr qsizetype schemeSize = 5;
    if (uri.size() < schemeSize || uri.first(schemeSize).toByteArray().toLower() != "file:")
        return {};
    QByteArrayView rest = uri.sliced(schemeSize);
    if (rest.startsWith("//")) {
        rest = rest.sliced(2);
        const qsizetype slash = rest.indexOf('/');
        if (slash < 0) return {};
        const QByteArray host = rest.first(slash).toByteArray().toLower();
        if (!host.isEmpty() && host != "localhost") return {};
        rest = rest.sliced(slash);
    }
    // A query or a fragment is no part of a file's name: one of these in a
    // name comes percent-encoded.
    if (const qsizetype end = rest.indexOf('?'); end >= 0) rest = rest.first(end);
    if (const qsizetype end = rest.indexOf('#'); end >= 0) rest = rest.first(end);
    if (!rest.startsWith('/')) return {};
    return rest;
}

} // namespace

QStringList filesOfUriList(QByteArrayView list) {
    QStringList files;
    while (!list.isEmpty()) {
        qsizetype end = list.indexOf('\n');
        if (end < 0) end = list.size();
        QByteArrayView line = list.first(end).trimmed();
        list = list.sliced(std::min(end + 1, list.size()));
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QByteArrayView encoded = encodedLocalPath(line);
        const QByteArray path = QByteArray::fromPercentEncoding(encoded.toByteArray());
        // A name holds no NUL.
        if (!encoded.isEmpty() && !path.contains('\0')) files << pathFromNative(path);
    }
    return files;
}
