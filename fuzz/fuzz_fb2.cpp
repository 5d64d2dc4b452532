// An FB2 book of any bytes: it is refused as not FictionBook or read to its
// end or its fault, and then every page builds from the index without an
// error; the pages start in order, each holds no more than a page's text
// (a title page and the entities a page may expand aside), every section
// starts on a page of the book and every image lies inside the file.
#include "fb2/fb2index.h"
#include "fb2/fb2page.h"
#include "fuzz/fuzzcheck.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Fb2MemoryBytes bytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    Fb2Index index;
    try {
        index = indexFb2(bytes, QStringLiteral("fuzz.fb2"));
    } catch (const Fb2FormatError& error) {
        FUZZ_CHECK(!error.details().isEmpty());
        return 0;
    }
    FUZZ_CHECK(index.pageCount() >= 1);
    for (qsizetype i = 1; i < index.pages.size(); ++i)
        FUZZ_CHECK(index.pages[i - 1].offset <= index.pages[i].offset);
    FUZZ_CHECK(index.pages.last().offset <= index.end.offset);
    for (const Fb2Section& section : index.sections)
        FUZZ_CHECK(section.page >= 1 && section.page <= index.pageCount());
    for (auto it = index.binaries.cbegin(); it != index.binaries.cend(); ++it) {
        FUZZ_CHECK(0 <= it->start && it->start <= it->end && it->end <= bytes.size());
        (void)fb2ImageBytes(index, bytes, it.key());
    }
    FUZZ_CHECK(index.fault.isEmpty() || index.fault.startsWith(QStringLiteral("FB2: ")));
    for (qint32 page = 1; page <= index.pageCount(); ++page) {
        const Fb2Page built = buildFb2Page(index, bytes, page);
        const qsizetype limit = qsizetype(size) * 4096 + 4096;
        FUZZ_CHECK(built.plainText().size() <= limit);
    }
    return 0;
}
