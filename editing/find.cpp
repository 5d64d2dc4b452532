#include "app/folxmain.h"

#include "editing/booksearch.h"
#include "editing/findscan.h"
#include "platform/errors.h"
#include "widgets/finddialog.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QTimer>

#include <cmath>
#include <QCoreApplication>

namespace {

// Status panel 2 while a search goes through the book.
QString searchingText(double progress) {
    return QCoreApplication::translate("Find", "поиск по книге: %1%")
        .arg(int(std::floor(progress * 100)));
}

QString searchStoppedText() {
    return QCoreApplication::translate("Find", "поиск остановлен");
}

} // namespace

void TForm1::FindClick(QObject*) {
    FindDialog1->execute(FindOptions{/*down*/ true, /*matchCase*/ true, /*wholeWord*/ false});
    setFormColor(memo1->colorValue());
}

void TForm1::FindDialog1Find(QObject*) {
    // Find Next pressed again while the book is searched waits for that
    // search: Esc or Cancel stops it.
    if (m_bookSearch) return;
    // The scan reads the text's own lines straight from the view's text, so
    // word wrap never has to be switched off for it: an edit control must
    // unwrap to list its lines, this view would only lay the whole text out
    // twice (about 40 ms for 64 KB) and lose its place for nothing.
    const FindOptions choices = FindDialog1->options();
    const QString typed = FindDialog1->findText();
    const TextEncoding encoding = document.format().encoding;
    const SearchText searched = searchText(typed, encoding);
    const MatchRules rules{choices.matchCase, choices.wholeWord};

    if (!document.isBook()) {
        // The notepad searches its text downward only.
        const FindStep step = findNext(state, memo1->text(), searched, typed, encoding, rules);
        StatusBar1->setPanelText(2, step.statusLine);
        if (step.hit) {
            // As long as the typed text, as searched.
            // The focus stays in the find dialog, so that Enter finds the
            // next hit instead of typing over this one; the view shows the
            // selection all the same.
            memo1->setSelStart(step.hit->offset);
            memo1->setSelLength(typed.size());
        }
        if (const std::optional<QString> box =
                findBoxText(choices.down, step.hit.has_value(), typed))
            dialogs().showInformation(*box);
        return;
    }

    const FindStep step = findOnPage(state, shownPageWindow(searched.text.size()), searched, typed,
                                     encoding, rules, choices.down);
    StatusBar1->setPanelText(2, step.statusLine);
    if (step.hit) {
        memo1->setSelStart(step.hit->offset);
        // A hit the page's end cuts is selected up to there.
        memo1->setSelLength(std::min(typed.size(), memo1->textLength() - step.hit->offset));
        return;
    }
    const bool morePages =
        choices.down ? document.page() < document.pageCount() : document.page() > 1;
    if (searched.canOccur && morePages) {
        startBookSearch(choices, searched, typed, step.statusLine);
        return;
    }
    dialogs().showInformation(notFoundMessage(typed));
}

PageWindow TForm1::shownPageWindow(qsizetype headLength) const {
    // What lies beside the page only widens the search: a file that cannot
    // be read now still lets the page shown be searched.
    const std::optional<ReadOnlyFile> file = [this]() -> std::optional<ReadOnlyFile> {
        if (!document.member()) return ReadOnlyFile::tryOpen(document.path());
        try {
            return document.bytes();
        } catch (const FolivexError&) {
            return std::nullopt;
        }
    }();
    if (!file) return windowOf(memo1->text());
    try {
        if (const Fb2Index* book = document.fb2())
            return fb2PageWindowOf(*book, *document.fb2Bytes(), document.page(), memo1->text(),
                                   headLength);
        const DocumentFormat& format = document.format();
        return pageWindowOf(*file, document.page(), memo1->text(), format.read(), format.crLfPages,
                            headLength);
    } catch (const FolivexError&) {
        return windowOf(memo1->text());
    }
}

void TForm1::startBookSearch(const FindOptions& choices, const SearchText& searched,
                             const QString& typed, const QString& statusLine) {
    ensureFb2Index();
    const DocumentFormat& format = document.format();
    BookSearchRequest request{
        format.read(), format.crLfPages,
        searched.text, MatchRules{choices.matchCase, choices.wholeWord},
        choices.down,  choices.down ? document.page() + 1 : document.page() - 1};
    ReadOnlyFile file = document.bytes();
    m_bookSearch.emplace(BookSearchRun{
        document.isFb2() ? BookSearch(std::move(file), request, document.current().fb2)
                         : BookSearch(std::move(file), request),
        document.generation(), typed, statusLine, QElapsedTimer()});
    m_bookSearch->started.start();
    enableEscapeKey();
    // The first slice runs at once: a book of a few pages is searched
    // before the press returns.
    try {
        searchOnThroughBook();
    } catch (...) {
        endBookSearch();
        throw;
    }
}

void TForm1::scheduleBookSearch() {
    QTimer::singleShot(0, this, [this] {
        if (!m_bookSearch) return;
        // While an error box is open the search waits, so that its end
        // cannot bring a second box over it.
        if (m_reportingError) {
            QTimer::singleShot(50, this, [this] { scheduleBookSearch(); });
            return;
        }
        runCommand([this] { searchOnThroughBook(); }, [this] { endBookSearch(); });
    });
}

void TForm1::searchOnThroughBook() {
    if (!m_bookSearch) return;
    // Another document, or the same one in another encoding: what the search
    // would find is no longer what the view shows.
    if (document.generation() != m_bookSearch->generation) {
        endBookSearch();
        return;
    }
    BookSearch& search = m_bookSearch->search;
    QElapsedTimer slice;
    slice.start();
    bool more = false;
    do {
        more = search.advance(bookSearchPace.bytesPerStep);
    } while (more && slice.elapsed() < bookSearchPace.msPerSlice);
    if (more) {
        if (m_bookSearch->started.elapsed() >= bookSearchPace.progressAfterMs) {
            const double progress = search.progress();
            StatusBar1->setPanelText(2, searchingText(progress));
            StatusBar1->showProgress(int(std::floor(progress * 100)));
        }
        scheduleBookSearch();
        return;
    }

    const std::optional<BookHit> hit = search.hit();
    const QString typed = m_bookSearch->typed;
    const QString statusLine = m_bookSearch->statusLine;
    endBookSearch();
    StatusBar1->setPanelText(2, statusLine);
    if (!hit) {
        // The page shown stays, and so does the find memory.
        dialogs().showInformation(notFoundMessage(typed));
        return;
    }
    turnToPage(hit->page, ShownFrom::Top);
    // The new page's text forgot the last hit: the memory moves to this one.
    state.LastSearchLine = hit->hit.line;
    state.LastSearchPos = hit->hit.column;
    memo1->setSelStart(hit->hit.offset);
    memo1->setSelLength(hit->length);
}

void TForm1::endBookSearch() {
    m_bookSearch.reset();
    StatusBar1->hideProgress();
    enableEscapeKey();
}

bool TForm1::stopBookSearch() {
    if (!m_bookSearch) return false;
    endBookSearch();
    StatusBar1->setPanelText(2, searchStoppedText());
    return true;
}

void TForm1::FindDialog1Close(QObject*) {
    forgetLastHit(state);
    // Cancel and Esc also stop a search through the book.
    if (!stopBookSearch()) StatusBar1->setPanelText(2, QString());
}
