// What the two kinds of bookmark share on the window's side: the values read
// off the window when one is stored, and the steps that put them back.
#include "app/folxmain.h"

#include "autoscroll/intervaltimer.h"
#include "bookmarks/bookmarktexts.h"
#include "bookmarks/readingbookmark.h"
#include "platform/codepages.h"
#include "platform/errors.h"
#include "platform/fileio.h"
#include "settings/fontlook.h"
#include "settings/storedlook.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>

ReadingBookmark TForm1::currentBookmark() const {
    const QFont font = memo1->font();
    const FontStyleFlags flags = fontStyleFlags(fontStyleOf(font));
    ReadingBookmark bookmark;
    bookmark.file = storedDocumentPath(state.FileName, currentFolder());
    bookmark.page = state.CurrentPage;
    bookmark.position = qint32(memo1->selStart());
    bookmark.bgColor = memo1->colorValue();
    bookmark.fontColor = memo1->fontColorValue();
    bookmark.font = font.family();
    bookmark.charset = state.Format.encoding == TextEncoding::Dos866 ? OemCharset : RussianCharset;
    bookmark.fontSize = storedFontSize(font, memo1->logicalDpiY());
    bookmark.fontStyleBold = flags.bold;
    bookmark.fontStyleItalic = flags.italic;
    bookmark.fontStyleBoldItalic = flags.boldItalic;
    bookmark.toolBar = CoolBar1->isVisibleTo(this);
    bookmark.statusBar = StatusBar1->isVisibleTo(this);
    bookmark.wordWrap = Wordwrap1->isChecked();
    bookmark.scrollSpeed = qint32(AStimer->interval());
    bookmark.chrs = state.EncodingKind;
    bookmark.windowState = qint32(windowStateCode(windowState()));
    bookmark.encoding = encodingName(state.Format.encoding);
    return bookmark;
}

void TForm1::setViewFontName(const QString& name) {
    if (name.isEmpty()) return;
    QFont font = memo1->font();
    font.setFamily(name);
    memo1->setFont(font);
}

void TForm1::setViewFontSize(qint32 points) {
    QFont font = memo1->font();
    setStoredFontSize(font, points, memo1->logicalDpiY());
    memo1->setFont(font);
}

void TForm1::setViewFontStyle(const FontStyleFlags& flags) {
    if (!flags.bold && !flags.italic && !flags.boldItalic) return;
    QFont font = memo1->font();
    setFontStyle(font, applyFontStyleFlags(fontStyleOf(font), flags));
    memo1->setFont(font);
}

void TForm1::setScrollSpeedFromBookmark(qint32 interval) {
    if (interval < 0) throw RangeError();
    AStimer->setInterval(quint32(interval));
}

void TForm1::applyEncoding(const RestoredEncoding& encoding) {
    state.EncodingKind = encoding.kind;
    m_fileMark.reset();
    m_asciiDetected = false;
    const TextEncoding fallback = encoding.dos ? TextEncoding::Dos866 : TextEncoding::Win1251;
    showEncoding({encoding.named.value_or(fallback), false});
}

void TForm1::applyWindowStateCode(qint32 code) {
    if (const std::optional<Qt::WindowState> wanted = windowStateFor(code)) setWindowState(*wanted);
}

void TForm1::setToolBarShown(bool shown) {
    CoolBar1->setVisible(shown);
}

void TForm1::setStatusBarShown(bool shown) {
    StatusBar1->setVisible(shown);
    StatusShow->setChecked(shown);
}

void TForm1::openBookmarkedDocument(const QString& path, qint32 position, CaretAt caret) {
    const QString shownFile = state.FileName;
    const qint32 shownPageCount = state.PageCount;
    const QString shownMode = StatusBar1->panelText(0);
    state.FileName = path;
    // A bookmark always reopens its document as a book: the page and the
    // caret it holds are those of a book page.
    state.BookMode = true;
    // The text starts after the file's byte-order mark when the bookmark's
    // encoding is the one it marks.
    const DetectedEncoding detected = DetectEncoding(path);
    m_fileMark =
        detected.format.byteOrderMark ? std::optional(detected.format.encoding) : std::nullopt;
    showEncoding({state.Format.encoding, m_fileMark == state.Format.encoding});
    try {
        Readfile();
    } catch (...) {
        // The document shown before is still on the screen: saving it or
        // turning its pages goes on with its own file, not the bookmark's.
        state.FileName = shownFile;
        state.PageCount = shownPageCount;
        StatusBar1->setPanelText(0, shownMode);
        throw;
    }
    try {
        Readpage();
    } catch (...) {
        // A page beyond the end of a book that has become shorter: the book
        // stays open at its first page, which is what the view shows.
        state.CurrentPage = 1;
        StatusBar1->setPanelText(0, bookStatusText(state.CurrentPage, state.PageCount));
        throw;
    }
    // Selecting one byte scrolls it into view; setting the start again puts
    // the caret in front of it or after it with nothing selected.
    memo1->setSelStart(position);
    memo1->setSelLength(1);
    memo1->setSelStart(caret == CaretAt::Before ? qsizetype(position) : qsizetype(position) + 1);
}

void TForm1::restoringBookmark(const std::function<void()>& restore) {
    const qint32 shownKind = state.EncodingKind;
    const TextFormat shownFormat = state.Format;
    const std::optional<TextEncoding> shownMark = m_fileMark;
    try {
        restore();
    } catch (...) {
        // The restore applies the stored encoding before it loads the
        // document. When the load never happens, a notepad text would stay
        // on the screen with the bookmark's encoding to be saved in, and
        // the book commands' flag set: closing would no longer ask to save
        // it.
        if (!memo1->isReadOnly()) {
            state.BookMode = false;
            state.EncodingKind = shownKind;
            m_fileMark = shownMark;
            showEncoding(shownFormat);
        }
        // The face name may have changed before the failure.
        DetectFontHeight();
        throw;
    }
}
