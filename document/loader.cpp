/*
 * Opens a document and shows its pages. An FB2 file outside an archive opens in two steps:
 * Readfile() shows it from an index of its first pages, and a thread then indexes it whole. That
 * job, held in m_fb2Indexing, ends in finishFb2Indexing(), reached from the thread's queued call
 * or from ensureFb2Index(), or is cancelled by stopFb2Indexing().
 */
#include "app/folxmain.h"

#include "archive/ziparchive.h"
#include "document/encoding.h"
#include "platform/errors.h"

#include <QPointer>

#include "platform/nativepath.h"
#include "widgets/fb2pageview.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"
#include <thread>

DetectedEncoding TForm1::DetectEncoding(const QString& path) {
    // A book in an archive is sampled from its own start.
    if (const std::optional<MemberPathParts> parts = splitMemberPath(path))
        return detectSample(memberStart(*parts, DetectionSampleSize));
    return detectTextFormat(path);
}

void TForm1::Readfile(const OpenRequest& request) {
    OpenRequest first = archiveRequest(request);
    if (first.fb2 && !first.member) first.fb2FirstPages = 2;
    // A failed read throws here, before the open document or its indexing is touched.
    OpenedDocument opened = readDocument(first);
    stopFb2Indexing();
    if (opened.fb2Page)
        showFb2Page(*opened.fb2Page, opened.document);
    else
        memo1->setText(opened.text);
    document.take(std::move(opened.document));
    setWindowTitle(displayPath(document.path()));
    watchInflating();
    // Must follow take(), which raises the generation: the index of a job started before it would
    // be dropped as outdated.
    if (const Fb2Index* book = document.fb2(); book && !book->complete) startFb2Indexing(request);
}

// The thread writes index and failure, and the window reads them only after join(); cancel is
// atomic because it is set while the thread runs.
struct TForm1::Fb2Indexing {
    std::atomic_bool cancel = false;
    std::thread thread;
    quint64 generation = 0;
    std::shared_ptr<Fb2Index> index;
    std::exception_ptr failure;
};

void TForm1::startFb2Indexing(const OpenRequest& request) {
    auto job = std::make_shared<Fb2Indexing>();
    job->generation = document.generation();
    m_fb2Indexing = job;
    QPointer<TForm1> window(this);
    job->thread = std::thread([this, job, window, path = request.path, chosen = request.chosen] {
        try {
            job->index = std::make_shared<Fb2Index>(indexFb2File(path, chosen, &job->cancel));
        } catch (...) {
            // An exception leaving the thread would end the program, so it is carried to
            // finishFb2Indexing().
            job->failure = std::current_exception();
        }
        if (job->cancel) return;
        // Back on the window's thread; dropped if the window is gone.
        QMetaObject::invokeMethod(
            window, [this, job] { runCommand([&] { finishFb2Indexing(job); }); },
            Qt::QueuedConnection);
    });
}

void TForm1::finishFb2Indexing(const std::shared_ptr<Fb2Indexing>& job) {
    // The queued call may come after ensureFb2Index() has finished the job or stopFb2Indexing()
    // has dropped it.
    if (job != m_fb2Indexing) return;
    if (job->thread.joinable()) job->thread.join();
    // Cleared before the rethrow, so a failed job is not finished twice.
    m_fb2Indexing.reset();
    if (job->failure) std::rethrow_exception(job->failure);
    if (!job->index || document.generation() != job->generation) return;
    document.completeFb2(job->index);
    // A fault further on in the book is said once it is found.
    if (!job->index->fault.isEmpty()) StatusBar1->setPanelText(2, job->index->fault);
}

void TForm1::stopFb2Indexing() {
    if (!m_fb2Indexing) return;
    const std::shared_ptr<Fb2Indexing> job = std::move(m_fb2Indexing);
    job->cancel = true;
    if (job->thread.joinable()) job->thread.join();
}

void TForm1::ensureFb2Index() {
    // A copy: finishing lets go of the member.
    if (const std::shared_ptr<Fb2Indexing> job = m_fb2Indexing) finishFb2Indexing(job);
}

void TForm1::Readpage(qint32 page) {
    // Until the whole index is in, the page count covers only the pages indexed so far, so a page
    // past it waits for the thread.
    if (document.isFb2() && page > document.pageCount()) ensureFb2Index();
    if (document.isFb2()) {
        // Read before setPage(), so a page that fails to read leaves the page number as it was.
        const Fb2Page shown = document.readFb2Page(page);
        showFb2Page(shown, document.current());
        document.setPage(page);
        document.prepareFb2Neighbours(page, shown);
        return;
    }
    memo1->setText(document.readPage(page));
    document.setPage(page);
}

// The image reader keeps its own copies of the index, path and member, since Readfile() moves
// `book` away soon after this call.
void TForm1::showFb2Page(const Fb2Page& page, const Document& book) {
    // Images are read when the page is laid out; one that cannot be read
    // is shown as missing, never as an error.
    ::showFb2Page(*memo1, page,
                  [index = book.fb2, path = book.path, member = book.member](const QString& id) {
                      try {
                          return fb2ImageBytes(*index, *fb2BytesOf(path, member), id);
                      } catch (const FolivexError&) {
                          return QByteArray();
                      }
                  });
}

void TForm1::showNote(const QString& href, QPoint where) {
    const Fb2Index* book = document.fb2();
    // Only links within the book are followed: "#n1" looks up the note "n1".
    if (!book || !href.startsWith(u'#')) return;
    const auto note = book->notes.constFind(href.mid(1));
    if (note == book->notes.constEnd()) return;
    showNotePopup(this, *note, where);
}
