/*
 * Converts a place between a book page, as shown, and the file's whole text, both counted in
 * UTF-16 units. Both directions decode the pages one by one from page 1, adding up the lengths of
 * their texts as they are, so the cost grows with the distance from the start. Within the page
 * reached, the line breaks are walked to turn one offset into the other.
 */
#include "document/wholetext.h"

#include "document/pagetext.h"
#include "document/paging.h"
#include "platform/errors.h"
#include "state/readerstate.h"

#include <algorithm>

namespace {

// A page's text as the whole text holds it and as the book shows it.
struct PageTexts {
    QString asIs;
    QString shown;
};

std::optional<PageTexts> pageTexts(QByteArrayView file, qint64 fileSize, TextFormat format,
                                   bool crLfPages, qint32 page) {
    PageSpan span{};
    try {
        span = pageSpan(page, fileSize);
    } catch (const RangeError&) {
        return std::nullopt;
    }
    const PageRead where = pageReadFor(span, fileSize, format);
    // The bytes read include those beside the page, so a page whose last character might be cut
    // short by the end of `file` counts as not held.
    if (where.offset + where.length > file.size()) return std::nullopt;
    const QByteArrayView read = file.sliced(where.offset, where.length);
    PageTexts texts;
    texts.asIs = pageTextOf(read, where, format, false);
    texts.shown = crLfPages ? pageTextOf(read, where, format, crLfPages) : texts.asIs;
    return texts;
}

// Walks a page's text as it is beside the same text with every line break
// made CR LF: `step` gets the offsets in both after each character or
// break and says when to stop.
template <class Step> void walkBreaks(QStringView asIs, Step&& step) {
    qint64 shown = 0;
    for (qsizetype at = 0; at < asIs.size();) {
        // A CR LF pair is one step, so no offset handed out falls between its two characters.
        const bool pair = asIs[at] == u'\r' && at + 1 < asIs.size() && asIs[at + 1] == u'\n';
        const bool lone = !pair && (asIs[at] == u'\r' || asIs[at] == u'\n');
        at += pair ? 2 : 1;
        shown += pair || lone ? 2 : 1;
        if (step(qint64(at), shown)) return;
    }
}

qint64 asIsOffsetOf(const PageTexts& texts, qint64 shownOffset) {
    shownOffset = std::clamp<qint64>(shownOffset, 0, texts.shown.size());
    // Equal lengths mean that no break grew, so the offsets agree without a walk.
    if (texts.asIs.size() == texts.shown.size()) return shownOffset;
    qint64 found = 0;
    walkBreaks(texts.asIs, [&](qint64 asIs, qint64 shown) {
        // An offset inside a widened break goes back to before it: for "a\nb" shown as "a\r\nb", 2
        // gives 1 and 3 gives 2.
        if (shown > shownOffset) return true;
        found = asIs;
        return false;
    });
    return found;
}

qint64 shownOffsetOf(const PageTexts& texts, qint64 asIsOffset) {
    asIsOffset = std::clamp<qint64>(asIsOffset, 0, texts.asIs.size());
    if (texts.asIs.size() == texts.shown.size()) return asIsOffset;
    qint64 found = 0;
    walkBreaks(texts.asIs, [&](qint64 asIs, qint64 shown) {
        if (asIs > asIsOffset) return true;
        found = shown;
        return false;
    });
    return found;
}

} // namespace

std::optional<qint64> wholeTextOffset(QByteArrayView file, qint64 fileSize, TextFormat format,
                                      bool crLfPages, PagePlace place) {
    qint64 before = 0;
    for (qint32 page = 1;; ++page) {
        const std::optional<PageTexts> texts = pageTexts(file, fileSize, format, crLfPages, page);
        if (!texts) return std::nullopt;
        if (page == place.page) return before + asIsOffsetOf(*texts, place.offset);
        before += texts->asIs.size();
    }
}

PagePlace pagePlaceOf(QByteArrayView file, qint64 fileSize, TextFormat format, bool crLfPages,
                      qint64 offset) {
    qint64 before = 0;
    PagePlace last;
    for (qint32 page = 1;; ++page) {
        const std::optional<PageTexts> texts = pageTexts(file, fileSize, format, crLfPages, page);
        if (!texts) return last;
        // An offset equal to a page's end belongs to the next page, at 0; only when no page
        // follows does `last` keep it at the end.
        if (offset < before + texts->asIs.size())
            return {page, shownOffsetOf(*texts, offset - before)};
        before += texts->asIs.size();
        last = {page, qint64(texts->shown.size())};
    }
}
