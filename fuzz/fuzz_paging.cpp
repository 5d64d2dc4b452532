// Page arithmetic for any 64-bit file size and any 32-bit page number. For a
// size of 0 or more the page count is size div 16384 + 1 (1 below one page),
// or "Integer overflow" exactly when that does not fit 32 bits; a page exists
// exactly when it is 1 or more and starts at or before the end; its span is
// (page - 1) * 16384 and at most 16384 bytes; every page before the last is
// full and the last one ends at the end of the file. A negative size has no
// pages. Any other error is a fault.
#include "document/paging.h"
#include "fuzz/fuzzcheck.h"
#include "platform/errors.h"

#include <limits>
#include <optional>

namespace {

constexpr qint64 PageSize = 16384;
constexpr qint64 MaxCount = std::numeric_limits<qint32>::max();

std::optional<PageSpan> spanOrNothing(qint32 page, qint64 fileSize) {
    try {
        return pageSpan(page, fileSize);
    } catch (const RangeError&) {
        return std::nullopt;
    }
}

void checkPage(qint32 page, qint64 fileSize) {
    const std::optional<PageSpan> span = spanOrNothing(page, fileSize);
    // In 128 bits, so that the reference cannot overflow itself.
    const __int128 offset = (__int128(page) - 1) * PageSize;
    const bool exists = page >= 1 && offset <= fileSize;
    FUZZ_CHECK(span.has_value() == exists);
    if (!span) return;
    FUZZ_CHECK(span->offset == offset);
    FUZZ_CHECK(span->length >= 0 && span->length <= PageSize);
    FUZZ_CHECK(span->offset + span->length <= fileSize);
    // Short only where the file ends.
    FUZZ_CHECK(span->length == PageSize || span->offset + span->length == fileSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const auto fileSize = input.take<qint64>();
    const auto page = input.take<qint32>();

    std::optional<qint32> count;
    try {
        count = pageCountFor(fileSize);
    } catch (const OverflowError&) {
    }
    const qint64 expected = fileSize < PageSize ? 1 : fileSize / PageSize + 1;
    FUZZ_CHECK(count.has_value() == (expected <= MaxCount));
    if (count) FUZZ_CHECK(*count == expected);

    checkPage(page, fileSize);
    if (fileSize < 0) {
        FUZZ_CHECK(!spanOrNothing(1, fileSize));
        return 0;
    }
    if (!count) return 0;

    // The count and the spans agree: the last page ends the file, the one
    // after it does not exist.
    const std::optional<PageSpan> last = spanOrNothing(*count, fileSize);
    FUZZ_CHECK(last && last->offset + last->length == fileSize);
    if (*count < MaxCount) FUZZ_CHECK(!spanOrNothing(*count + 1, fileSize));
    if (page >= 1) FUZZ_CHECK(spanOrNothing(page, fileSize).has_value() == (page <= *count));
    return 0;
}
