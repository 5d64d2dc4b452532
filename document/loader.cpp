#include "app/folxmain.h"

#include "document/encoding.h"
#include "document/pagetext.h"
#include "document/paging.h"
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

// The most bytes a text the notepad holds (`maxLength` characters) can take
// in `format`: a character of the Basic Multilingual Plane is at most three
// bytes of UTF-8, and one outside it two characters of the view.
qint64 notepadByteLimit(TextFormat format, qint64 maxLength) {
    const qint64 mark = format.byteOrderMark ? byteOrderMark(format.encoding).size() : 0;
    if (isSingleByte(format.encoding)) return maxLength;
    return mark + maxLength * (isUtf16(format.encoding) ? 2 : 3);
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

DetectedEncoding TForm1::DetectEncoding(const QString& path) {
    return detectTextFormat(path);
}

void TForm1::Readfile() {
    const qint64 probedSize = ReadOnlyFile(state.FileName).size();
    const qint64 notepadBytes = notepadByteLimit(state.Format, memo1->maxLength());
    bool toBook =
        (state.BookMode && !state.FirstPaint) || state.BookmarkFileArg || probedSize > notepadBytes;

    if (!toBook) {
        const WholeFile file = wholeFile(state.FileName, notepadBytes);
        const qsizetype mark =
            state.Format.byteOrderMark ? byteOrderMark(state.Format.encoding).size() : 0;
        QString text =
            decodeText(QByteArrayView(file.bytes).sliced(std::min(mark, file.bytes.size())),
                       state.Format.encoding);
        // More characters than the notepad holds, in few enough bytes: the
        // file is read as a book after all.
        toBook = text.size() > memo1->maxLength();
        if (!toBook) {
            state.BookMode = false;
            state.PageCount = 1;
            // The view takes no NUL, so a file with one shows only what
            // comes before it: saved over the file, the text would lose the
            // rest.
            const qsizetype nul = text.indexOf(QChar(u'\0'));
            if (nul >= 0) text.truncate(nul);
            memo1->setText(text);
            m_source = {state.FileName, file.stamp, nul, file.bytes};
            notepadmode();
            // Plain ASCII reads the same in DOS and Windows text; what is
            // typed into it is saved as in any new text.
            if (m_asciiDetected && state.Format.encoding == TextEncoding::Dos866)
                state.Format = {TextEncoding::Win1251, false};
            showEncoding(state.Format);
            setWindowTitle(displayPath(state.FileName));
            return;
        }
    }

    const ReadOnlyFile file(state.FileName);
    const qint64 size = file.size();
    state.PageCount = pageCountFor(size);
    StatusBar1->setPanelText(0, bookStatusText(state.CurrentPage, state.PageCount));
    memo1->setText(readPageText(file, pageSpan(1, size)));
    // A book is never saved.
    m_source = {};
    bookmode();
    setWindowTitle(displayPath(state.FileName));
}

QString TForm1::readPageText(const ReadOnlyFile& file, PageSpan span) const {
    const PageRead where = pageReadFor(span, file.size(), state.Format);
    return pageTextOf(file.readAt(where.offset, where.length), where, state.Format,
                      state.EncodingKind);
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
    memo1->setText(readPageText(file, span));
    StatusBar1->setPanelText(0, bookStatusText(state.CurrentPage, state.PageCount));
}
