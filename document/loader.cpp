#include "app/folxmain.h"

#include "document/encoding.h"
#include "platform/errors.h"
#include "platform/nativepath.h"
#include "widgets/fb2pageview.h"
#include "widgets/memoview.h"

DetectedEncoding TForm1::DetectEncoding(const QString& path) {
    return detectTextFormat(path);
}

void TForm1::Readfile(const OpenRequest& request) {
    OpenedDocument opened = readDocument(request);
    if (opened.fb2Page)
        showFb2Page(*opened.fb2Page, opened.document.fb2, opened.document.path);
    else
        memo1->setText(opened.text);
    document.take(std::move(opened.document));
    setWindowTitle(displayPath(document.path()));
}

void TForm1::Readpage(qint32 page) {
    if (document.isFb2())
        showFb2Page(document.readFb2Page(page), document.current().fb2, document.path());
    else
        memo1->setText(document.readPage(page));
    document.setPage(page);
}

void TForm1::showFb2Page(const Fb2Page& page, std::shared_ptr<const Fb2Index> index,
                         const QString& path) {
    // Images are read when the page is laid out; one that cannot be read
    // is shown as missing, never as an error.
    ::showFb2Page(*memo1, page, [index, path](const QString& id) {
        try {
            return fb2ImageBytes(*index, Fb2FileBytes(path), id);
        } catch (const FolivexError&) {
            return QByteArray();
        }
    });
}

void TForm1::showNote(const QString& href, QPoint where) {
    const Fb2Index* book = document.fb2();
    if (!book || !href.startsWith(u'#')) return;
    const auto note = book->notes.constFind(href.mid(1));
    if (note == book->notes.constEnd()) return;
    showNotePopup(this, *note, where);
}
