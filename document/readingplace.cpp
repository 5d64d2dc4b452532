// The place each file was left at: kept in the store when another document
// takes its place or the window closes, and gone back to when the file opens
// again.
#include "app/folxmain.h"

#include "bookmarks/bookmarktexts.h"
#include "document/wholetext.h"
#include "platform/errors.h"
#include "platform/fileio.h"
#include "settings/readingplaces.h"
#include "store/registry.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QTimer>

#include <algorithm>

ReadingPlace TForm1::currentPlace() const {
    ReadingPlace place;
    place.path = storedDocumentPath(document.path(), currentFolder());
    place.book = document.isBook();
    place.page = document.page();
    place.caret = memo1->selStart();
    // Auto-scroll moves the view, not the caret: what was being read is
    // what was in view.
    place.top = memo1->firstVisibleOffset();
    return place;
}

bool TForm1::keepPlace() {
    // Before the first document, and for an untitled text, there is no file.
    if (!namesADocument(document.path())) return true;
    if (std::exchange(m_forgetShownPlace, false)) return true;
    return storePlace();
}

bool TForm1::storePlace() {
    ReadingPlace place = currentPlace();
    // Left without its place, the file still goes first among the recent
    // ones, to open at its start.
    if (!RememberPlace1->isChecked()) place = {place.path, place.book, 1, 0, 0};
    m_placeNotKept = ReadingPlaceNotStored();
    try {
        TRegistry reg(storePath());
        const bool stored = storeReadingPlace(reg, place);
        if (stored) m_storedPlace = place;
        return stored;
    } catch (const FolivexError& error) {
        m_placeNotKept = readingPlaceNotStored(error);
        return false;
    }
}

void TForm1::keepPlaceSoon() {
    if (document.isBook()) m_placeTimer->start();
}

void TForm1::keepPlaceAfterDelay() {
    if (m_forgetShownPlace || !namesADocument(document.path())) return;
    // The place the window would keep now is already the store's.
    if (m_storedPlace && *m_storedPlace == currentPlace() && RememberPlace1->isChecked()) return;
    // Losing a place loses no text: a store that cannot take it says so
    // when the document is left, not now.
    storePlace();
}

void TForm1::setPlaceKeepingDelay(int milliseconds) {
    m_placeTimer->setInterval(milliseconds);
}

bool TForm1::continueAtStoredPlace(TRegistry* store) {
    if (!RememberPlace1->isChecked() || !namesADocument(document.path())) return false;
    std::optional<ReadingPlace> place;
    // A convenience: a store that cannot be read leaves the file at its
    // start rather than keep it from opening.
    try {
        std::optional<TRegistry> own;
        TRegistry& reg = store ? *store : own.emplace(storePath());
        place = storedReadingPlace(reg, storedDocumentPath(document.path(), currentFolder()));
    } catch (const FolivexError&) {
    }
    return place && goToPlace(*place);
}

bool TForm1::goToPlace(const ReadingPlace& place) {
    PagePlace caret{place.page, place.caret};
    PagePlace top{place.page, place.top};
    const DocumentFormat& format = document.format();
    if (place.book && !document.isBook()) {
        // A book's place in a text that opened in the notepad: its whole
        // file is at hand, and its pages are those the book showed.
        const QByteArray& file = document.loaded().bytes;
        const std::optional<qint64> caretAt =
            wholeTextOffset(file, file.size(), format.read(), format.crLfPages, caret);
        if (!caretAt) return false;
        caret = {1, *caretAt};
        top = {
            1,
            wholeTextOffset(file, file.size(), format.read(), format.crLfPages, top).value_or(0)};
    } else if (!place.book && document.isBook()) {
        // A notepad text's place in a book: the pages up to it, a few at
        // most, since a notepad text is short.
        const ReadOnlyFile file = document.bytes();
        const qint64 upTo = std::max(place.caret, place.top);
        const QByteArray bytes = file.readUpTo(0, 4 + 3 * upTo + 2 * ReaderState::PageSize);
        caret = pagePlaceOf(bytes, file.size(), format.read(), format.crLfPages, place.caret);
        top = pagePlaceOf(bytes, file.size(), format.read(), format.crLfPages, place.top);
    }
    // An FB2 book's place beyond its first pages waits for its whole index.
    if (document.isBook() && caret.page > document.pageCount()) ensureFb2Index();
    // A book that has become shorter opens at its start, as if new to it.
    if (document.isBook() && (caret.page < 1 || caret.page > document.pageCount())) return false;
    // A page that cannot be read leaves the page first shown, and its number.
    if (document.isBook() && caret.page != document.page()) turnToPage(caret.page, ShownFrom::Top);
    const qint64 length = memo1->textLength();
    memo1->setSelStart(std::min(caret.offset, length));
    memo1->scrollToOffset(std::min(top.page == caret.page ? top.offset : caret.offset, length));
    return !place.atStart();
}

QString TForm1::openedMessage(bool continued, bool placeKept) const {
    if (const QString notice = loadNotice(); !notice.isEmpty()) return notice;
    if (!placeKept) return m_placeNotKept;
    return continued ? continuedMessage(document.page()) : QString();
}

void TForm1::RememberPlace1Click(QObject*) {
    RememberPlace1->setChecked(!RememberPlace1->isChecked());
}
