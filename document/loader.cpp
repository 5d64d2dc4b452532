#include "app/folxmain.h"

#include "document/encoding.h"
#include "platform/nativepath.h"
#include "widgets/memoview.h"

DetectedEncoding TForm1::DetectEncoding(const QString& path) {
    return detectTextFormat(path);
}

void TForm1::Readfile(const OpenRequest& request) {
    OpenedDocument opened = readDocument(request);
    memo1->setText(opened.text);
    document.take(std::move(opened.document));
    setWindowTitle(displayPath(document.path()));
}

void TForm1::Readpage(qint32 page) {
    memo1->setText(document.readPage(page));
    document.setPage(page);
}
