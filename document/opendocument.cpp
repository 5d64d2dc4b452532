#include "document/opendocument.h"

#include "document/pagetext.h"
#include "platform/errors.h"
#include "platform/savefile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// "1 page", "3 pages": how many pages a file of that size has, also past
// the 32-bit count.
QString pagesText(qint64 fileSize) {
    const qint64 pages =
        fileSize < ReaderState::PageSize ? 1 : fileSize / ReaderState::PageSize + 1;
    return pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages);
}

// The most bytes a text the notepad holds (`characters` of them) can take
// in `format`: a character of the Basic Multilingual Plane is at most three
// bytes of UTF-8, and one outside it two characters of the view.
qint64 notepadByteLimit(TextFormat format, qint64 characters) {
    const qint64 mark = markLength(format);
    if (isSingleByte(format.encoding)) return characters;
    return mark + characters * (isUtf16(format.encoding) ? 2 : 3);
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

// The page's text from the open file.
QString pageTextFrom(const ReadOnlyFile& file, PageSpan span, const DocumentFormat& format) {
    const PageRead where = pageReadFor(span, file.size(), format.read());
    return pageTextOf(file.readAt(where.offset, where.length), where, format.read(),
                      format.crLfPages);
}

// A notepad text from its file's bytes in `format`, up to its first NUL.
OpenDocument::Reread notepadTextOf(QByteArrayView bytes, TextFormat format) {
    const qsizetype start = std::min<qsizetype>(markLength(format), bytes.size());
    QString text = decodeText(bytes.sliced(start), format.encoding);
    qint64 cutAt = -1;
    // The view takes no NUL, so a file with one shows only what comes
    // before it: saved over the file, the text would lose the rest.
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0) {
        text.truncate(nul);
        cutAt = nulByteOffset(text, format);
    }
    return {text, cutAt};
}

} // namespace

DocumentFormat DocumentFormat::choosing(TextEncoding chosen) const {
    DocumentFormat format = *this;
    format.encoding = chosen == TextEncoding::Utf16LE && fileMark == TextEncoding::Utf16BE
                          ? TextEncoding::Utf16BE
                          : chosen;
    return format;
}

DocumentFormat DocumentFormat::writtenAs(TextFormat saved) const {
    DocumentFormat format = *this;
    format.encoding = saved.encoding;
    format.fileMark = saved.byteOrderMark ? std::optional(saved.encoding) : std::nullopt;
    return format;
}

DocumentFormat detectedFormat(const DetectedEncoding& detected,
                              std::optional<TextEncoding> chosen) {
    DocumentFormat format;
    format.fileMark =
        detected.format.byteOrderMark ? std::optional(detected.format.encoding) : std::nullopt;
    format.encoding = chosen.value_or(detected.format.encoding);
    format.crLfPages = detected.crLfPages();
    return format;
}

QString encodingPanelText(const DocumentFormat& format, DocumentMode mode) {
    const bool withoutCr =
        mode == DocumentMode::Book && format.encoding == TextEncoding::Win1251 && format.crLfPages;
    return withoutCr ? QStringLiteral("WIN_CR") : statusName(format.encoding);
}

qint32 storedCharsetKind(const DocumentFormat& format, DocumentMode mode) {
    if (mode == DocumentMode::Notepad) return 2;
    if (format.crLfPages) return 3;
    return format.encoding == TextEncoding::Dos866 ? 1 : 2;
}

qint64 nulByteOffset(QStringView textBeforeNul, TextFormat format) {
    const qint64 mark = markLength(format);
    return mark + encodeText(textBeforeNul, format.encoding).size();
}

namespace {

// The bytes a page needs, with room for a character its end cuts in two.
qint64 pageBytesEnd(PageSpan span, qint64 size, const DocumentFormat& format) {
    const PageRead where = pageReadFor(span, size, format.read());
    return std::min(size, where.offset + where.length + longestCharacter(format.encoding));
}

OpenedDocument readMember(const OpenRequest& request) {
    const MemberBytes& member = *request.member;
    OpenedDocument opened;
    Document& document = opened.document;
    document.path = member.path();
    document.format = request.format;
    document.mode = DocumentMode::Book;
    document.member = request.member;
    document.stamp = fileStamp(member.archivePath());
    if (request.fb2) {
        // Indexed whole at once: its bytes are the member's, all of them.
        const std::unique_ptr<Fb2Bytes> bytes = fb2BytesOf(document.path, request.member);
        auto index = std::make_shared<Fb2Index>(indexFb2(*bytes, document.path, request.chosen));
        document.format = {index->encoding.encoding, std::nullopt, false};
        document.pageCount = index->pageCount();
        opened.fb2Page = buildFb2Page(*index, *bytes, 1);
        opened.text = opened.fb2Page->plainText();
        document.fb2 = std::move(index);
        return opened;
    }
    const qint64 size = member.size();
    document.pageCount = pageCountFor(size);
    const PageSpan span = pageSpan(1, size);
    opened.text = pageTextFrom(member.bytesUpTo(pageBytesEnd(span, size, document.format)), span,
                               document.format);
    return opened;
}

} // namespace

std::unique_ptr<Fb2Bytes> fb2BytesOf(const QString& path,
                                     const std::shared_ptr<MemberBytes>& member) {
    if (member) return std::make_unique<Fb2FileBytes>(member->bytesUpTo(member->size()));
    return std::make_unique<Fb2FileBytes>(path);
}

QString encodingPanelText(const Document& document) {
    return document.fb2 ? QStringLiteral("FB2") : encodingPanelText(document.format, document.mode);
}

OpenedDocument readDocument(const OpenRequest& request) {
    if (request.member) return readMember(request);
    if (request.fb2) {
        OpenedDocument opened;
        Document& document = opened.document;
        document.path = request.path;
        auto index = std::make_shared<Fb2Index>(
            indexFb2File(request.path, request.chosen, nullptr, request.fb2FirstPages));
        document.format = {index->encoding.encoding, std::nullopt, false};
        document.mode = DocumentMode::Book;
        document.pageCount = index->pageCount();
        opened.fb2Page = buildFb2Page(*index, Fb2FileBytes(request.path), 1);
        opened.text = opened.fb2Page->plainText();
        document.fb2 = std::move(index);
        return opened;
    }
    const TextFormat read = request.format.read();
    const qint64 notepadBytes = notepadByteLimit(read, request.notepadCharacters);
    const qint64 probedSize = ReadOnlyFile(request.path).size();

    OpenedDocument opened;
    Document& document = opened.document;
    document.path = request.path;
    document.format = request.format;

    if (!request.asBook && probedSize <= notepadBytes) {
        const WholeFile file = wholeFile(request.path, notepadBytes);
        OpenDocument::Reread text = notepadTextOf(file.bytes, read);
        // More characters than the notepad holds, in few enough bytes: the
        // file is read as a book after all.
        if (text.text.size() <= request.notepadCharacters) {
            document.mode = DocumentMode::Notepad;
            // Plain ASCII reads the same in DOS and Windows text; what is
            // typed into it is saved as in any new text.
            if (request.ascii && document.format.encoding == TextEncoding::Dos866)
                document.format = {TextEncoding::Win1251, std::nullopt, document.format.crLfPages};
            document.stamp = file.stamp;
            document.loaded = {request.path, text.cutAt, file.bytes};
            opened.text = std::move(text.text);
            return opened;
        }
    }

    const ReadOnlyFile file(request.path);
    document.mode = DocumentMode::Book;
    document.pageCount = pageCountFor(file.size());
    document.stamp = file.stamp();
    opened.text = pageTextFrom(file, pageSpan(1, file.size()), document.format);
    return opened;
}

OpenDocument::OpenDocument(QObject* parent)
    : QObject(parent) {}

void OpenDocument::take(Document document) {
    ++m_generation;
    m_prepared.reset();
    m_document = std::move(document);
    emit changed();
}

void OpenDocument::completeFb2(std::shared_ptr<const Fb2Index> whole) {
    Document document = m_document;
    document.pageCount = whole->pageCount();
    document.page = std::min(document.page, document.pageCount);
    document.fb2 = std::move(whole);
    take(std::move(document));
}

void OpenDocument::becomeUntitled() {
    Document untitled;
    untitled.path = UntitledName;
    take(std::move(untitled));
}

ReadOnlyFile OpenDocument::bytes() const {
    if (m_document.member) return m_document.member->bytesUpTo(m_document.member->size());
    return ReadOnlyFile(m_document.path);
}

void OpenDocument::inflatingEnded() {
    if (!m_document.member) return;
    const qint32 pages = pageCountFor(m_document.member->size());
    if (pages == m_document.pageCount) return;
    m_document.pageCount = pages;
    m_document.page = std::min(m_document.page, pages);
    emit changed();
}

// The page shown and those either side of it, by their numbers: built, or
// being built on a thread.
struct OpenDocument::PreparedPages {
    std::shared_ptr<const Fb2Index> index;
    std::map<qint32, std::shared_future<Fb2Page>> pages;
    // The page last asked for: the builds of pages no longer beside it are
    // left undone.
    std::shared_ptr<std::atomic<qint32>> wanted = std::make_shared<std::atomic<qint32>>(0);
};

// One thread for the pages prepared, started once: a turn costs no start of
// a thread. It ends after the build it is in.
class OpenDocument::PageWorker {
public:
    PageWorker()
        : m_thread([this] { run(); }) {}
    PageWorker(const PageWorker&) = delete;
    PageWorker& operator=(const PageWorker&) = delete;
    ~PageWorker() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    void post(std::function<void()> task) {
        {
            const std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
    }

private:
    void run() {
        while (true) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
                if (m_stop) return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    std::thread m_thread;
};

OpenDocument::~OpenDocument() = default;

void OpenDocument::prepareFb2Neighbours(qint32 page, const Fb2Page& shown) {
    const std::shared_ptr<const Fb2Index>& index = m_document.fb2;
    // A member of an archive is read from the main thread only.
    if (!index || m_document.member) {
        m_prepared.reset();
        return;
    }
    if (!m_prepared || m_prepared->index != index) {
        m_prepared = std::make_unique<PreparedPages>();
        m_prepared->index = index;
    }
    auto& pages = m_prepared->pages;
    // Pages further away go.
    std::erase_if(pages, [page](const auto& entry) { return std::abs(entry.first - page) > 1; });
    std::promise<Fb2Page> built;
    built.set_value(shown);
    pages[page] = built.get_future().share();
    // The worker builds what is missing, the next page first.
    auto missing = std::make_shared<std::vector<std::pair<qint32, std::promise<Fb2Page>>>>();
    for (const qint32 next : {page + 1, page - 1}) {
        if (next < 1 || next > index->pageCount() || pages.contains(next)) continue;
        missing->emplace_back(next, std::promise<Fb2Page>());
        pages[next] = missing->back().second.get_future().share();
    }
    m_prepared->wanted->store(page);
    if (missing->empty()) return;
    if (!m_worker) m_worker = std::make_unique<PageWorker>();
    m_worker->post([index, path = m_document.path, missing, wanted = m_prepared->wanted] {
        // The window lays out and draws the page first: a build beside it
        // would slow it down, though on another processor. A page turned
        // past meanwhile is not built (its promise broken, its reader builds
        // it itself).
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (auto& [next, built] : *missing) {
            if (std::abs(next - wanted->load()) > 1) continue;
            try {
                built.set_value(buildFb2Page(*index, *fb2BytesOf(path, nullptr), next));
            } catch (...) {
                built.set_exception(std::current_exception());
            }
        }
    });
}

Fb2Page OpenDocument::readFb2Page(qint32 page) const {
    if (!m_document.fb2) throw RangeError();
    if (m_prepared && m_prepared->index == m_document.fb2) {
        const auto prepared = m_prepared->pages.find(page);
        m_prepared->wanted->store(page);
        if (prepared != m_prepared->pages.end()) {
            try {
                return prepared->second.get();
            } catch (const FolivexError&) {
                // Read again below: the error said is the file's as it is now.
            } catch (const std::future_error&) {
                // Not built: turned past before its turn came.
            }
        }
    }
    try {
        return buildFb2Page(*m_document.fb2, *fb2Bytes(), page);
    } catch (RangeError& error) {
        error.setDetails(
            fileErrorDetails(m_document.path, QStringLiteral("no page %1: the book has %2 pages")
                                                  .arg(page)
                                                  .arg(m_document.fb2->pageCount())));
        throw;
    }
}

QString OpenDocument::readPage(qint32 page, const DocumentFormat& format) const {
    if (m_document.fb2) return readFb2Page(page).plainText();
    const std::shared_ptr<MemberBytes>& member = m_document.member;
    std::optional<ReadOnlyFile> file;
    if (!member) file.emplace(m_document.path);
    const qint64 size = member ? member->size() : file->size();
    PageSpan span{};
    try {
        span = pageSpan(page, size);
    } catch (RangeError& error) {
        // A bookmark of a book that has since become shorter asks for a page
        // it no longer has: the box says which page and how long the book is.
        error.setDetails(fileErrorDetails(m_document.path,
                                          QStringLiteral("no page %1: the book has %2 (%3 bytes)")
                                              .arg(page)
                                              .arg(pagesText(size))
                                              .arg(size)));
        throw;
    }
    // An inflating member's page is read once its bytes are in.
    if (member) file.emplace(member->bytesUpTo(pageBytesEnd(span, size, format)));
    return pageTextFrom(*file, span, format);
}

void OpenDocument::setPage(qint32 page) {
    if (page == m_document.page) return;
    m_document.page = page;
    emit changed();
}

OpenDocument::Reread OpenDocument::rereadLoaded(const DocumentFormat& format) const {
    return notepadTextOf(m_document.loaded.bytes, format.read());
}

void OpenDocument::setFormat(const DocumentFormat& format, std::optional<qint64> cutAt) {
    Document document = m_document;
    document.format = format;
    if (cutAt) document.loaded.cutAt = *cutAt;
    take(std::move(document));
}

void OpenDocument::save(const QString& path, TextFormat format, QByteArray encoded) {
    const QByteArray bytes = fileBytesOf(std::move(encoded), format);
    saveFileAtomically(path, bytes);
    Document document = m_document;
    document.path = path;
    document.format = m_document.format.writtenAs(format);
    document.stamp = fileStamp(path);
    document.loaded = {path, -1, bytes};
    take(std::move(document));
}
