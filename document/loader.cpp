#include "app/folxmain.h"

#include "document/encoding.h"
#include "document/linebreaks.h"
#include "document/paging.h"
#include "platform/codepages.h"
#include "platform/errors.h"
#include "platform/fileio.h"
#include "platform/nativepath.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>

namespace {

// "1 page", "3 pages": how many pages a file of that size has, also past
// the 32-bit count.
QString pagesText(qint64 fileSize) {
    const qint64 pages =
        fileSize < ReaderState::PageSize ? 1 : fileSize / ReaderState::PageSize + 1;
    return pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages);
}

// A book page as the view shows it: raw bytes up to the first NUL, with the
// line breaks made CR LF for Windows text that has no CR of its own.
QByteArray pageText(QByteArrayView bytes, qint32 encodingKind) {
    const QByteArrayView text = cutAtNul(bytes);
    return encodingKind == EncodingKinds::WinWithoutCr ? normalizeLineBreaks(text)
                                                       : text.toByteArray();
}

struct WholeFile {
    QByteArray bytes;
    FileStamp stamp; // as the file was opened for this read
};

// The file read to its end, not to the size it reports: files under /proc
// read as size 0 but have content. More than `limit` bytes are refused.
WholeFile wholeFile(const QString& path, qint64 limit) {
    std::optional<ReadOnlyFile> file;
    try {
        file.emplace(path);
    } catch (const InOutError& error) {
        throw FileOpenError(path, error.details());
    }
    QByteArray bytes = file->readUpTo(0, limit + 1);
    if (bytes.size() > limit)
        throw MemoCapacityError(fileErrorDetails(
            path, QStringLiteral("more than the %1 bytes the notepad holds").arg(limit)));
    return {bytes, file->stamp()};
}

} // namespace

qint32 TForm1::DetectEncoding(const QString& path) {
    return detectEncodingOfFile(path);
}

void TForm1::Readfile() {
    const qint64 probedSize = ReadOnlyFile(state.FileName).size();
    const bool toBook = (state.BookMode && !state.FirstPaint) || state.BookmarkFileArg ||
                        probedSize > memo1->maxLength();

    if (toBook) {
        const ReadOnlyFile file(state.FileName);
        const qint64 size = file.size();
        state.PageCount = pageCountFor(size);
        StatusBar1->setPanelText(0, bookStatusText(state.CurrentPage, state.PageCount));
        const QByteArray page = file.readAt(0, pageSpan(1, size).length);
        memo1->setText(pageText(page, state.EncodingKind));
        // A book is never saved.
        m_source = {};
        bookmode();
        setWindowTitle(displayPath(state.FileName));
        return;
    }

    state.BookMode = false;
    state.PageCount = 1;
    const WholeFile file = wholeFile(state.FileName, memo1->maxLength());
    const QByteArrayView kept = cutAtNul(file.bytes);
    QByteArray text = normalizeLineBreaks(kept);
    if (DOS1->isChecked()) oemToCharInPlace(text);
    // Windows text from here on: laid out in its code page at once, so the
    // switch below has nothing left to lay out.
    memo1->setText(text, RussianCharset);
    // The view takes no NUL, so a file with one shows only what comes
    // before it: saved over the file, the text would lose the rest.
    m_source = {state.FileName, file.stamp, kept.size() < file.bytes.size() ? kept.size() : -1};
    notepadmode();
    WIN1Click();
    setWindowTitle(displayPath(state.FileName));
}

void TForm1::Readpage() {
    const ReadOnlyFile file(state.FileName);
    const qint64 size = file.size();
    PageSpan span{};
    try {
        span = pageSpan(state.CurrentPage, size);
    } catch (RangeError& error) {
        // A bookmark of a book that has since become shorter asks for a page
        // it no longer has: the box says which page and how long the book is.
        error.setDetails(fileErrorDetails(state.FileName,
                                          QStringLiteral("no page %1: the book has %2 (%3 bytes)")
                                              .arg(state.CurrentPage)
                                              .arg(pagesText(size))
                                              .arg(size)));
        throw;
    }
    const QByteArray page = file.readAt(span.offset, span.length);
    memo1->setText(pageText(page, state.EncodingKind));
    StatusBar1->setPanelText(0, bookStatusText(state.CurrentPage, state.PageCount));
}
