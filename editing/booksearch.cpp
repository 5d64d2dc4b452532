#include "editing/booksearch.h"

#include "document/pagetext.h"
#include "document/paging.h"
#include "fb2/fb2page.h"
#include "state/readerstate.h"

#include <algorithm>
#include <cstring>

namespace {

QString textOf(const ReadOnlyFile& file, PageSpan span, TextFormat format, bool crLfPages) {
    const PageRead where = pageReadFor(span, file.size(), format);
    return pageTextOf(file.readAt(where.offset, where.length), where, format, crLfPages);
}

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// The character just before page `page`'s text: the last of the
// characters that start in the few bytes before it (a character the edge
// cuts is the page before's). Empty when it is a line break, or there is
// none.
QString characterBefore(const ReadOnlyFile& file, const PageSpan& page, TextFormat format,
                        bool crLfPages) {
    const qint64 from =
        std::max(page.offset - longestCharacter(format.encoding), markLength(format));
    if (from >= page.offset) return {};
    const QString before = textOf(file, {from, page.offset - from}, format, crLfPages);
    if (before.isEmpty() || isLineBreak(before.back())) return {};
    const bool pair = before.size() >= 2 && before.back().isLowSurrogate() &&
                      before[before.size() - 2].isHighSurrogate();
    return before.right(pair ? 2 : 1);
}

// Whether the bytes of a text can tell where it may occur: the text turned
// into the file's bytes (in every letter case, without regard to case)
// occurs in the bytes of every page whose text holds it.
bool bytesTell(const QString& searched, bool crLfPages) {
    // A decoder stands U+FFFD for what it cannot read.
    if (searched.contains(QChar::ReplacementCharacter)) return false;
    // Windows text without CR shows each LF as CR LF.
    return !(crLfPages && (searched.contains(u'\r') || searched.contains(u'\n')));
}

// The open file as the FB2 page builder reads it.
class OpenFileBytes : public Fb2Bytes {
public:
    explicit OpenFileBytes(const ReadOnlyFile& file)
        : m_file(file) {}
    qint64 size() const override { return m_file.size(); }
    QByteArray readUpTo(qint64 offset, qint64 count) const override {
        if (offset >= m_file.size()) return {};
        return m_file.readUpTo(offset, std::min(count, m_file.size() - offset));
    }

private:
    const ReadOnlyFile& m_file;
};

} // namespace

PageWindow fb2PageWindowOf(const Fb2Index& index, const Fb2Bytes& bytes, qint32 page,
                           const QString& pageText, qsizetype headLength) {
    PageWindow window;
    if (page > 1) window.text = QStringLiteral("\n");
    window.pageStart = window.text.size();
    window.text += pageText;
    window.pageEnd = window.text.size();
    if (headLength > 0 && page < index.pageCount())
        window.text += u'\n' + buildFb2Page(index, bytes, page + 1).plainText().left(headLength);
    return window;
}

PageWindow pageWindowOf(const ReadOnlyFile& file, qint32 page, const QString& pageText,
                        TextFormat format, bool crLfPages, qsizetype headLength) {
    const qint64 size = file.size();
    const PageSpan span = pageSpan(page, size);
    PageWindow window;
    window.text = characterBefore(file, span, format, crLfPages);
    window.pageStart = window.text.size();
    window.text += pageText;
    window.pageEnd = window.text.size();
    if (headLength > 0 && page < pageCountFor(size)) {
        const PageSpan next = pageSpan(page + 1, size);
        // Enough bytes for that many characters, whatever their length.
        const qint64 bytes = (headLength + 1) * longestCharacter(format.encoding);
        const QString head =
            textOf(file, {next.offset, std::min(next.length, bytes)}, format, crLfPages);
        window.text += head.left(headLength);
    }
    return window;
}

PageWindow readPageWindow(const ReadOnlyFile& file, qint32 page, TextFormat format, bool crLfPages,
                          qsizetype headLength) {
    const QString text = textOf(file, pageSpan(page, file.size()), format, crLfPages);
    return pageWindowOf(file, page, text, format, crLfPages, headLength);
}

BookSearch::BookSearch(ReadOnlyFile file, BookSearchRequest request)
    : m_file(std::move(file))
    , m_request(std::move(request))
    , m_pageCount(pageCountFor(m_file.size()))
    , m_nextPage(m_request.firstPage) {
    const qint32 first = m_request.firstPage;
    if (first >= 1 && first <= m_pageCount)
        m_pagesToSearch = m_request.down ? m_pageCount - first + 1 : first;
    if (bytesTell(m_request.searched, m_request.crLfPages)) {
        if (m_request.rules.matchCase)
            m_needle = encodeText(m_request.searched, m_request.format.encoding);
        else
            m_caseBlind = CaseBlindBytes::of(m_request.searched, m_request.format.encoding);
    }
}

BookSearch::BookSearch(ReadOnlyFile file, BookSearchRequest request,
                       std::shared_ptr<const Fb2Index> fb2)
    : m_file(std::move(file))
    , m_request(std::move(request))
    , m_fb2(std::move(fb2))
    , m_pageCount(m_fb2->pageCount())
    , m_nextPage(m_request.firstPage) {
    const qint32 first = m_request.firstPage;
    if (first >= 1 && first <= m_pageCount)
        m_pagesToSearch = m_request.down ? m_pageCount - first + 1 : first;
}

double BookSearch::progress() const {
    return m_pagesToSearch == 0 ? 1.0 : double(m_pagesSearched) / m_pagesToSearch;
}

void BookSearch::skipHoles() {
    if (m_fb2) return;
    const qint64 size = m_file.size();
    const auto offsetOf = [&](qint32 page) { return pageSpan(page, size).offset; };
    if (m_request.down) {
        const qint64 data = m_file.dataFrom(offsetOf(m_nextPage));
        const auto dataPage =
            qint32(std::min<qint64>(data / ReaderState::PageSize + 1, m_pageCount));
        if (dataPage > m_nextPage) {
            m_pagesSearched += dataPage - m_nextPage;
            m_nextPage = dataPage;
        }
        return;
    }
    // Up: the first of the pages before that a hole holds with all the pages
    // up to this one, found by halves, since holes are told only forward.
    const PageSpan span = pageSpan(m_nextPage, size);
    const qint64 end = span.offset + span.length;
    if (m_file.dataFrom(span.offset) < end) return;
    qint32 low = 1;
    qint32 high = m_nextPage; // [offsetOf(high), end) is a hole
    while (low < high) {
        const qint32 middle = low + (high - low) / 2;
        if (m_file.dataFrom(offsetOf(middle)) >= end)
            high = middle;
        else
            low = middle + 1;
    }
    // Pages high..m_nextPage hold nothing but the hole.
    m_pagesSearched += m_nextPage - high + 1;
    m_nextPage = high - 1;
}

bool BookSearch::advance(qint64 bytes) {
    if (m_hit || m_pagesSearched >= m_pagesToSearch || m_request.searched.isEmpty()) return false;
    // Holes of a sparse file are passed over whole, however long.
    skipHoles();
    if (m_pagesSearched >= m_pagesToSearch) return false;
    const qint32 pages = qint32(
        std::clamp<qint64>(bytes / ReaderState::PageSize, 1, m_pagesToSearch - m_pagesSearched));
    const qint32 first = m_request.down ? m_nextPage : m_nextPage - pages + 1;
    const qint32 last = first + pages - 1;
    for (qint32 page : candidatePages(first, last)) {
        if ((m_hit = searchPage(page))) {
            m_pagesSearched += m_request.down ? page - first + 1 : last - page + 1;
            return false;
        }
    }
    m_pagesSearched += pages;
    m_nextPage = m_request.down ? last + 1 : first - 1;
    return m_pagesSearched < m_pagesToSearch;
}

std::vector<qint32> BookSearch::candidatePages(qint32 first, qint32 last) {
    if (m_fb2) {
        // The file's bytes are markup and base64: every page is read as text.
        std::vector<qint32> pages;
        for (qint32 page = first; page <= last; ++page)
            pages.push_back(page);
        if (!m_request.down) std::reverse(pages.begin(), pages.end());
        return pages;
    }
    const qint64 size = m_file.size();
    const qint64 from = pageSpan(first, size).offset;
    const PageSpan lastSpan = pageSpan(last, size);
    const qint64 end = lastSpan.offset + lastSpan.length; // where the pages' bytes end
    // A hole of a sparse file reads as NUL bytes, which the searched text
    // never holds: nothing is found in it.
    if (m_file.dataFrom(from) >= end) return {};

    std::vector<qint32> pages;
    const auto pageOf = [](qint64 offset) { return qint32(offset / ReaderState::PageSize + 1); };
    if (m_caseBlind) {
        // A hit that starts on the last page may end on the next one.
        const qint64 to = std::min(size, end + m_caseBlind->longestHit() - 1);
        const QByteArray bytes = m_file.readAt(from, to - from);
        m_caseBlind->scan(bytes, end - from, [&](qsizetype at) {
            const qint32 page = pageOf(from + at);
            pages.push_back(page);
            // The page is searched whole: on to the next one.
            return qsizetype(qint64(page) * ReaderState::PageSize - from);
        });
        for (const qsizetype at : m_caseBlind->otherLengths(bytes)) {
            const qint64 earliest = std::max(from, from + at - m_caseBlind->longestHit() + 1);
            const qint64 latest = std::min(from + at, end - 1);
            for (qint64 offset = earliest; offset <= latest; offset += ReaderState::PageSize)
                pages.push_back(pageOf(offset));
            if (earliest <= latest) pages.push_back(pageOf(latest));
        }
        std::sort(pages.begin(), pages.end());
        pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    } else if (m_needle.isEmpty()) {
        for (qint32 page = first; page <= last; ++page)
            pages.push_back(page);
    } else {
        // A hit that starts on the last page may end on the next one.
        const qint64 to = std::min(size, end + m_needle.size() - 1);
        // A book that became shorter since it was opened fails here, naming it.
        const QByteArray bytes = m_file.readAt(from, to - from);
        const char* haystack = bytes.constData();
        const qsizetype length = bytes.size();
        qsizetype at = 0;
        while (at < length) {
            const void* found =
                memmem(haystack + at, size_t(length - at), m_needle.constData(), m_needle.size());
            if (!found) break;
            const qint64 offset = from + (static_cast<const char*>(found) - haystack);
            if (offset >= end) break;
            const qint32 page = pageOf(offset);
            pages.push_back(page);
            // The page is searched whole: on to the next one.
            at = qint64(page) * ReaderState::PageSize - from;
        }
    }
    if (!m_request.down) std::reverse(pages.begin(), pages.end());
    return pages;
}

std::optional<BookHit> BookSearch::searchPage(qint32 page) const {
    const QString& searched = m_request.searched;
    PageWindow window;
    if (m_fb2) {
        const OpenFileBytes bytes(m_file);
        window = fb2PageWindowOf(*m_fb2, bytes, page, buildFb2Page(*m_fb2, bytes, page).plainText(),
                                 searched.size());
    } else {
        window =
            readPageWindow(m_file, page, m_request.format, m_request.crLfPages, searched.size());
    }
    const std::optional<FindHit> hit =
        m_request.down ? scanPageForNext(window, searched, 0, 0, m_request.rules)
                       : scanPageForPrevious(window, searched, 0, 0, m_request.rules);
    if (!hit) return std::nullopt;
    const qsizetype onPage = window.pageEnd - window.pageStart - hit->offset;
    return BookHit{page, *hit, std::min(searched.size(), onPage)};
}
