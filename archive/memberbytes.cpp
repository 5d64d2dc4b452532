/*
 * Gives a member of an archive the look of a plain file. open() either finds the stored bytes
 * inside the archive, with no thread or temporary file, or starts a worker that inflates into an
 * unnamed file. The worker publishes its progress, and at last its outcome, under one lock and
 * wakes readers waiting in bytesUpTo(), who get descriptors of their own. stop() only raises a
 * flag, seen between chunks; the destructor waits for the worker before the shared state goes.
 */
#include "archive/memberbytes.h"

#include "platform/errors.h"
#include "platform/nativepath.h"

#include <QDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <QCoreApplication>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

namespace {

// A file in `folder` that has no name: O_TMPFILE where the file system
// offers it, otherwise a file unlinked as soon as it is made.
int unnamedFile(const QString& folder) {
    const QByteArray native = nativePath(folder);
    int fd = ::open(native.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // mkostemp writes the name it chose into this array, so the unlink takes away that very file.
    QByteArray pattern = native + "/folivex-member-XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) throw InOutError::fromErrno(errno, folder);
    ::unlink(pattern.constData());
    return fd;
}

} // namespace

// The descriptor is set before the worker starts and then stays, so it is read without the lock.
// Once the worker runs, `available`, `state` and `failure` need the lock.
struct MemberBytes::Shared {
    int fd = -1;
    std::thread worker;
    std::atomic<bool> stopping{false};
    mutable std::mutex lock;
    mutable std::condition_variable grown;
    qint64 available = 0;
    State state = State::Inflating;
    std::optional<FolivexError> failure;

    ~Shared() {
        if (fd >= 0) ::close(fd);
    }
};

MemberBytes::MemberBytes(QString archive, ArchiveMember member)
    : m_archive(std::move(archive))
    , m_member(std::move(member))
    , m_shared(std::make_unique<Shared>()) {}

void MemberBytes::checkFreeSpace(const QString& folder, const QString& archive,
                                 const QString& member, qint64 size) {
    struct statvfs fs;
    if (::statvfs(nativePath(folder).constData(), &fs) != 0) return;
    // Capped before the cast, since a larger product would turn negative. With 1000 free blocks of
    // 4096 bytes, a member of 4096000 bytes passes and one byte more raises.
    const auto free = qint64(std::min<unsigned long long>(
        (unsigned long long)fs.f_bavail * fs.f_frsize, std::numeric_limits<qint64>::max()));
    if (size > free)
        throw ArchiveError(
            archive, member,
            QCoreApplication::translate("Archive",
                                        "во временной папке %1 свободно %2 байт, нужно %3")
                .arg(displayPath(folder), QString::number(free), QString::number(size)));
}

std::shared_ptr<MemberBytes> MemberBytes::open(const ZipArchive& archive,
                                               const ArchiveMember& member) {
    if (member.encrypted)
        throw ArchiveError(archive.path(), member.name,
                           QCoreApplication::translate("Archive", "архив зашифрован"));
    std::shared_ptr<MemberBytes> bytes(new MemberBytes(archive.path(), member));
    // A stored member whose place cannot be confirmed gets no offset and goes through the
    // temporary file like a compressed one.
    if (member.stored) bytes->m_offset = archive.storedDataOffset(member);
    if (bytes->m_offset) {
        bytes->m_shared->available = member.size;
        bytes->m_shared->state = State::Done;
        return bytes;
    }
    // For 10 compressed bytes, 10000 pass and 10001 raise. Counting at least 1 compressed byte
    // also keeps the message from dividing by zero.
    if (member.size > MaxInflateRatio * std::max<qint64>(member.compressedSize, 1))
        throw ArchiveError(archive.path(), member.name,
                           QCoreApplication::translate(
                               "Archive", "распакованный, он был бы больше сжатого в %1 раз: "
                                          "это похоже на zip-бомбу")
                               .arg(member.size / std::max<qint64>(member.compressedSize, 1)));
    const QString folder = QDir::tempPath();
    checkFreeSpace(folder, archive.path(), member.name, member.size);
    bytes->m_shared->fd = unnamedFile(folder);
    // The worker reads through an archive object of its own: libzip's are
    // not shared between threads.
    bytes->m_shared->worker = std::thread([raw = bytes.get()] { raw->inflate(); });
    return bytes;
}

MemberBytes::~MemberBytes() {
    m_shared->stopping = true;
    if (m_shared->worker.joinable()) m_shared->worker.join();
}

void MemberBytes::inflate() {
    Shared& shared = *m_shared;
    State end = State::Done;
    std::optional<FolivexError> failure;
    try {
        const ZipArchive archive(m_archive);
        std::optional<ArchiveMember> same;
        for (const ArchiveMember& member : archive.members())
            if (member.index == m_member.index && member.rawName == m_member.rawName) same = member;
        if (!same)
            throw ArchiveError(m_archive, m_member.name,
                               QCoreApplication::translate("Archive", "архив изменился"));
        ZipArchive::Reader reader = archive.open(*same);
        const qint64 limit =
            std::min(m_member.size, MaxInflateRatio * std::max<qint64>(m_member.compressedSize, 1));
        std::vector<char> buffer(256 * 1024);
        qint64 written = 0;
        while (!shared.stopping) {
            const qint64 got = reader.read(buffer.data(), qint64(buffer.size()));
            if (got == 0) break;
            // Headers can understate the size. With 1000 bytes stated and 900 written, a chunk of
            // 300 keeps 100, and the check below then ends with an error while the first 1000 stay
            // readable.
            const qint64 keep = std::min(got, limit - written);
            for (qint64 done = 0; done < keep;) {
                // pwrite may take less than asked, hence the loop. It also leaves alone the file
                // offset, which duplicated descriptors share.
                const ssize_t put = ::pwrite(shared.fd, buffer.data() + done, size_t(keep - done),
                                             off_t(written + done));
                if (put < 0) {
                    if (errno == EINTR) continue;
                    throw InOutError::fromErrno(errno, QDir::tempPath());
                }
                done += put;
            }
            written += keep;
            {
                // Raised only after the bytes are in the file, so a reader woken by it finds them
                // there.
                const std::lock_guard guard(shared.lock);
                shared.available = written;
            }
            shared.grown.notify_all();
            if (keep < got)
                throw ArchiveError(m_archive, m_member.name,
                                   QCoreApplication::translate(
                                       "Archive", "распаковывается больше, чем указано в архиве "
                                                  "(%1 байт): распаковка остановлена")
                                       .arg(m_member.size));
        }
        if (shared.stopping) end = State::Stopped;
    } catch (const FolivexError& error) {
        end = State::Failed;
        failure = error;
    } catch (const std::exception& error) {
        end = State::Failed;
        failure = ArchiveError(m_archive, m_member.name, QString::fromLocal8Bit(error.what()));
    }
    {
        const std::lock_guard guard(shared.lock);
        shared.state = end;
        shared.failure = failure;
    }
    shared.grown.notify_all();
}

qint64 MemberBytes::size() const {
    const std::lock_guard guard(m_shared->lock);
    return m_shared->state == State::Inflating ? m_member.size : m_shared->available;
}

qint64 MemberBytes::available() const {
    const std::lock_guard guard(m_shared->lock);
    return m_shared->available;
}

MemberBytes::State MemberBytes::state() const {
    const std::lock_guard guard(m_shared->lock);
    return m_shared->state;
}

std::optional<FolivexError> MemberBytes::failure() const {
    const std::lock_guard guard(m_shared->lock);
    return m_shared->failure;
}

void MemberBytes::stop() {
    m_shared->stopping = true;
}

ReadOnlyFile MemberBytes::bytesUpTo(qint64 end) const {
    if (m_offset) return ReadOnlyFile(m_archive).window(*m_offset, m_member.size);
    qint64 length = 0;
    {
        std::unique_lock guard(m_shared->lock);
        // The state is part of the condition: a reader asking for bytes that will not come would
        // otherwise wait for ever. For a member of 1000 bytes and `end` 400, the file returned
        // says 1000 as soon as 400 are in, so a later page needs a new call.
        m_shared->grown.wait(guard, [&] {
            return m_shared->state != State::Inflating || m_shared->available >= end;
        });
        length = m_shared->state == State::Inflating ? m_member.size : m_shared->available;
    }
    // The duplicate keeps the unnamed file alive after this object closes its own descriptor.
    const int fd = ::fcntl(m_shared->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw InOutError::fromErrno(errno, path());
    return ReadOnlyFile::adopt(fd, path(), length);
}
