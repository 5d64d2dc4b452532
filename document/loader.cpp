#include "app/folxmain.h"

#include "archive/ziparchive.h"
#include "document/encoding.h"
#include "platform/nativepath.h"
#include "widgets/memoview.h"

DetectedEncoding TForm1::DetectEncoding(const QString& path) {
    // A book in an archive is sampled from its own start.
    if (const std::optional<MemberPathParts> parts = splitMemberPath(path))
        return detectSample(memberStart(*parts, DetectionSampleSize));
    return detectTextFormat(path);
}

void TForm1::Readfile(const OpenRequest& request) {
    OpenedDocument opened = readDocument(archiveRequest(request));
    memo1->setText(opened.text);
    document.take(std::move(opened.document));
    setWindowTitle(displayPath(document.path()));
    watchInflating();
}

void TForm1::Readpage(qint32 page) {
    memo1->setText(document.readPage(page));
    document.setPage(page);
}
