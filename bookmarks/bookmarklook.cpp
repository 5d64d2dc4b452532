// What the two kinds of bookmark share on the window's side: the values read
// off the window when one is stored, and the steps that put them back.
#include "app/folxmain.h"

#include "autoscroll/intervaltimer.h"
#include "bookmarks/bookmarktexts.h"
#include "bookmarks/readingbookmark.h"
#include "fb2/fb2index.h"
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
    bookmark.file = storedDocumentPath(document.path(), currentFolder());
    bookmark.page = document.page();
    bookmark.position = qint32(memo1->selStart());
    bookmark.bgColor = memo1->colorValue();
    bookmark.fontColor = memo1->fontColorValue();
    bookmark.font = font.family();
    const DocumentFormat& format = document.format();
    bookmark.charset = format.encoding == TextEncoding::Dos866 ? OemCharset : RussianCharset;
    bookmark.fontSize = storedFontSize(font, memo1->logicalDpiY());
    bookmark.fontStyleBold = flags.bold;
    bookmark.fontStyleItalic = flags.italic;
    bookmark.fontStyleBoldItalic = flags.boldItalic;
    bookmark.toolBar = CoolBar1->isVisibleTo(this);
    bookmark.statusBar = StatusBar1->isVisibleTo(this);
    bookmark.wordWrap = Wordwrap1->isChecked();
    bookmark.scrollSpeed = qint32(AStimer->interval());
    bookmark.chrs = storedCharsetKind(format, document.mode());
    bookmark.windowState = qint32(windowStateCode(restingWindowState()));
    bookmark.encoding = encodingName(format.encoding);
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

void TForm1::applyWindowStateCode(qint32 code) {
    const std::optional<Qt::WindowState> wanted = windowStateFor(code);
    if (!wanted) return;
    // A full-screen window stays so: the stored state is the one it returns
    // to when full screen ends.
    if (isFullScreen()) {
        m_underFullScreen = *wanted;
        return;
    }
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) | *wanted);
}

void TForm1::setToolBarShown(bool shown) {
    CoolBar1->setVisible(shown);
}

void TForm1::setStatusBarShown(bool shown) {
    StatusBar1->setVisible(shown);
    StatusShow->setChecked(shown);
}

void TForm1::openBookmarkedDocument(const QString& path, const RestoredEncoding& encoding,
                                    qint32 page, qint32 position, CaretAt caret) {
    // A bookmark always reopens its document as a book, in its own
    // encoding: the page and the caret it holds are those of a book page.
    // The text starts after the file's byte-order mark when the bookmark's
    // encoding is the one it marks.
    DocumentFormat format = detectedFormat(DetectEncoding(path));
    format.encoding =
        encoding.named.value_or(encoding.dos ? TextEncoding::Dos866 : TextEncoding::Win1251);
    format.crLfPages = encoding.kind == EncodingKinds::WinWithoutCr;
    OpenRequest request;
    request.path = path;
    request.format = format;
    request.asBook = true;
    request.fb2 = fileOpensAsFb2(path);
    Readfile(request);
    // A page beyond the end of a book that has become shorter raises here:
    // the book stays open at its first page, which is what the view shows.
    if (page != document.page()) Readpage(page);
    // Selecting one byte scrolls it into view; setting the start again puts
    // the caret in front of it or after it with nothing selected.
    memo1->setSelStart(position);
    memo1->setSelLength(1);
    memo1->setSelStart(caret == CaretAt::Before ? qsizetype(position) : qsizetype(position) + 1);
}

void TForm1::restoringBookmark(const std::function<void()>& restore) {
    try {
        restore();
    } catch (...) {
        // The face name may have changed before the failure.
        DetectFontHeight();
        throw;
    }
}
