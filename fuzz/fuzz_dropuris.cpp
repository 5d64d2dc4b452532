// What a drag from any program hands the window, and what the places' list
// reads from the store, on any bytes:
// - every file a text/uri-list names is an absolute path without a NUL, one
//   at most for each line, and written back as a "file:" URI of its bytes
//   it is found again, alone and the same;
// - a stored place's value that reads as a place is written back to a value
//   that reads as the very same place.
#include "fuzz/fuzzcheck.h"
#include "platform/fileurls.h"
#include "platform/nativepath.h"
#include "settings/readingplaces.h"

#include <QByteArray>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    const QStringList files = filesOfUriList(bytes);
    FUZZ_CHECK(files.size() <= bytes.count('\n') + 1);
    for (const QString& file : files) {
        const QByteArray native = nativePath(file);
        FUZZ_CHECK(native.startsWith('/'));
        FUZZ_CHECK(!native.contains('\0'));
        const QStringList again = filesOfUriList("file://" + native.toPercentEncoding("/"));
        FUZZ_CHECK(again.size() == 1 && again.first() == file);
    }

    const QString value = pathFromNative(bytes);
    if (const std::optional<ReadingPlace> place = readingPlaceOf(value)) {
        FUZZ_CHECK(place->page >= 1 && place->caret >= 0 && place->top >= 0);
        FUZZ_CHECK(readingPlaceOf(readingPlaceValue(*place)) == place);
    }
    return 0;
}
