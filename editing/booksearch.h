#pragma once

#include "editing/caseblindbytes.h"
#include "editing/findscan.h"
#include "fb2/fb2index.h"
#include "platform/fileio.h"
#include "platform/textcodec.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// Find through a whole book: page after page (or before, searching up) from
// the file, in the book's encoding, a little at a time so that the window
// stays responsive while it goes through gigabytes.
//
// Each page is searched as the view would show it, with what lies beside
// it in the file (see PageWindow), so a hit that a page's edge cuts is
// found on the page it starts on, and a whole word is a whole word across
// an edge too. Most pages are never decoded: the search text, turned into
// the file's bytes, is looked for in the raw bytes first, and only a page
// that holds them is read as text.

// The window of page `page` of `file` (a page of the book in `format`, as
// the view shows it) around `pageText`, the page's text as shown. The
// character before the page and the first `headLength` characters of the
// next one come from the file.
PageWindow pageWindowOf(const ReadOnlyFile& file, qint32 page, const QString& pageText,
                        TextFormat format, bool crLfPages, qsizetype headLength);
// The same, with the page's own text read from the file too.
PageWindow readPageWindow(const ReadOnlyFile& file, qint32 page, TextFormat format, bool crLfPages,
                          qsizetype headLength);

// The window of page `page` of an FB2 book around `pageText`, its plain
// text as shown: a line break before it where a page comes before, and the
// next page's first `headLength` characters after a line break (its pages
// start at a block).
PageWindow fb2PageWindowOf(const Fb2Index& index, const Fb2Bytes& bytes, qint32 page,
                           const QString& pageText, qsizetype headLength);

struct BookSearchRequest {
    TextFormat format;
    bool crLfPages = false;
    QString searched; // as the encoding holds it: searchText()
    MatchRules rules;
    bool down = true;
    qint32 firstPage = 1; // the first page to search; the search goes on from it
};

struct BookHit {
    qint32 page = 0;
    FindHit hit;          // line, column and offset on that page, as a page's search gives them
    qsizetype length = 0; // how much of the hit that page holds
};

class BookSearch {
public:
    // Searches `file` (kept open for the search) as `request` says.
    BookSearch(ReadOnlyFile file, BookSearchRequest request);
    // Searches an FB2 book through its pages' text: words of the text only,
    // never its markup or images. The request's format goes unused.
    BookSearch(ReadOnlyFile file, BookSearchRequest request, std::shared_ptr<const Fb2Index> fb2);

    // Searches about `bytes` more of the book, at least one page. True while
    // there is more to search; false once a hit was found (hit()) or the
    // book's end (or start) was reached without one. Raises the file's
    // InOutError when a read fails.
    bool advance(qint64 bytes);

    const std::optional<BookHit>& hit() const { return m_hit; }
    // The part of the pages to search that has been searched, from 0 to 1.
    double progress() const;

private:
    // Passes over the pages ahead that lie in a hole of a sparse file.
    void skipHoles();
    // The pages from `first` to `last` whose bytes may hold a hit, in the
    // search's direction.
    std::vector<qint32> candidatePages(qint32 first, qint32 last);
    // The hit page `page` holds, if any: the first one, or the last when
    // searching up.
    std::optional<BookHit> searchPage(qint32 page) const;

    ReadOnlyFile m_file;
    BookSearchRequest m_request;
    std::shared_ptr<const Fb2Index> m_fb2;
    qint32 m_pageCount = 1;
    qint32 m_nextPage = 1; // the next page to search
    qint32 m_pagesSearched = 0;
    qint32 m_pagesToSearch = 0;
    std::optional<BookHit> m_hit;

    // The search text as the file's bytes, for the raw look with regard to
    // case; empty when the bytes cannot tell, and then every page is read
    // as text.
    QByteArray m_needle;
    // Without regard to case: the raw look for the text in every case.
    std::optional<CaseBlindBytes> m_caseBlind;
};
