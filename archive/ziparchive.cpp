/*
 * Reads zip archives through libzip, which draws its bytes from a Source and so works alike on a
 * file and on bytes in memory. Constructing a ZipArchive lists the entries once; books() and
 * memberNamed() then choose from that list, and open() turns an entry into a Reader. Names are
 * decoded by guessing their encoding, and an entry counts as a book by its name or, failing that,
 * by its first bytes. Reading moves the position in the shared Source even through const methods,
 * so one object serves one thread, and a Reader needs its archive alive.
 */
#include "archive/ziparchive.h"

#include "document/encoding.h"
#include "platform/codepages.h"
#include "platform/nativepath.h"
#include "platform/textcodec.h"

#include <QStringDecoder>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <QCoreApplication>

namespace {

zip_t* zipOf(void* zip) {
    return static_cast<zip_t*>(zip);
}

// The reason for a libzip error, in the words the box shows.
QString reasonOf(int zipError, int systemError) {
    switch (zipError) {
    case ZIP_ER_NOZIP:
        return QCoreApplication::translate("Archive", "это не архив zip");
    case ZIP_ER_INCONS:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_ZLIB:
        return QCoreApplication::translate("Archive", "архив повреждён");
    case ZIP_ER_CRC:
        return QCoreApplication::translate("Archive",
                                           "архив повреждён: контрольная сумма не сходится");
    case ZIP_ER_EOF:
        return QCoreApplication::translate("Archive", "архив обрывается");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QCoreApplication::translate("Archive", "архив зашифрован");
    case ZIP_ER_COMPNOTSUPP:
        return QCoreApplication::translate("Archive", "такое сжатие не поддерживается");
    case ZIP_ER_MULTIDISK:
        return QCoreApplication::translate("Archive", "многотомный архив не поддерживается");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        if (systemError != 0) return qt_error_string(systemError);
        break;
    default:
        break;
    }
    zip_error_t error;
    zip_error_init_with_code(&error, zipError);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString reasonOf(const zip_error_t* error) {
    return reasonOf(zip_error_code_zip(error), zip_error_code_system(error));
}

bool hasHighByte(QByteArrayView bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) > 0x7F; });
}

} // namespace

// The bytes libzip reads the archive from: its file, read with pread, or
// bytes in memory. It remembers where the last read after mark() began,
// which tells where a stored member's data lie.
struct ZipArchive::Source {
    std::optional<ReadOnlyFile> file;
    QByteArray bytes;
    qint64 size = 0;
    qint64 position = 0;
    zip_error_t error{};
    std::optional<qint64> firstRead;
    bool marking = false;

    QByteArray readAt(qint64 offset, qint64 count) const {
        if (file) return file->readUpTo(offset, count);
        return bytes.mid(offset, count);
    }

    // A result of -1 announces a failure whose details wait in `error` until libzip asks for them
    // with ZIP_SOURCE_ERROR.
    zip_int64_t command(void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            if (marking && !firstRead) firstRead = position;
            const qint64 count = qint64(std::min<zip_uint64_t>(length, 1 << 20));
            try {
                const QByteArray got = readAt(position, count);
                std::copy(got.begin(), got.end(), static_cast<char*>(data));
                position += got.size();
                return got.size();
            } catch (const InOutError&) {
                // The exception must not pass through libzip's C code, so it becomes an error
                // code. The EIO makes reasonOf() show the system's words for it.
                zip_error_set(&error, ZIP_ER_READ, EIO);
                return -1;
            }
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error);
            if (!st) return -1;
            zip_stat_init(st);
            st->size = zip_uint64_t(size);
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error, data, length);
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t to = zip_source_seek_compute_offset(
                zip_uint64_t(position), zip_uint64_t(size), data, length, &error);
            if (to < 0) return -1;
            position = to;
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return position;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        return static_cast<Source*>(self)->command(data, length, cmd);
    }
};

ArchiveError::ArchiveError(const QString& archive, const QString& member, const QString& reason)
    : FolivexError(
          QCoreApplication::translate("Archive", "Ошибка архива"),
          fileErrorDetails(member.isEmpty() ? archive : memberPath(archive, member), reason)) {}

// Plain ASCII reads the same in all the candidates; then UTF-8 is tried, and last the detector
// chooses between two code pages. The bytes 8A AD A8 A3 A0 begin with a UTF-8 continuation byte,
// so they fail as UTF-8 and, unless the detector says Windows-1251, read as DOS 866: "Книга".
QString decodeMemberName(QByteArrayView raw, bool utf8Flag) {
    if (!hasHighByte(raw)) return QString::fromLatin1(raw);
    // Stateless makes a sequence cut off at the end of the name an error instead of something kept
    // for a next call.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString asUtf8 = utf8(raw);
    // A flag on bytes that are not UTF-8 is the archiver's mistake: they
    // read as a DOS name rather than as "?".
    (void)utf8Flag;
    if (!utf8.hasError()) return asUtf8;
    const DetectedEncoding detected = detectSample(raw);
    return decode(raw, detected.format.encoding == TextEncoding::Win1251 ? CodePage::Win1251
                                                                         : CodePage::Dos866);
}

bool looksLikeText(QByteArrayView sample) {
    if (sample.isEmpty()) return true;
    const DetectedEncoding detected = detectSample(sample);
    // Must come before the loop: UTF-16 text often holds zero bytes, which the loop takes as a
    // sign of binary data.
    if (detected.format.byteOrderMark && isUtf16(detected.format.encoding)) return true;
    qsizetype controls = 0;
    for (const char c : sample) {
        const auto byte = quint8(c);
        if (byte == 0) return false;
        const bool usual = byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' ||
                           byte == 0x1A || byte == 0x1B;
        if (byte < 0x20 && !usual) ++controls;
    }
    // Up to one unusual control byte in a hundred is let through: of 4096 bytes, 40 pass (4000)
    // and 41 do not (4100).
    return controls * 100 <= sample.size();
}

// The name decides first, whatever the bytes are. An empty `start` cannot make a book, so books()
// can pass none to ask whether the name alone is enough.
std::optional<BookKind> bookKindOf(const QString& name, QByteArrayView start) {
    if (name.endsWith(u'/')) return std::nullopt;
    const QString lower = name.toLower();
    if (lower.endsWith(u".fb2")) return BookKind::Fb2;
    for (const auto suffix : {u".txt", u".nfo", u".diz", u".oem"})
        if (lower.endsWith(QStringView(suffix))) return BookKind::Text;
    // What the detector accepts as text is a book whatever its name.
    if (!start.isEmpty() && looksLikeText(start)) return BookKind::Text;
    return std::nullopt;
}

// Only the first bytes count, so an archive with other data in front of it is not recognised. The
// second mark is how an archive without entries begins.
bool startsAsZip(QByteArrayView start) {
    return start.startsWith("PK\x03\x04") || start.startsWith("PK\x05\x06") ||
           start.startsWith("PK\x07\x08");
}

bool isZipArchive(const QString& path) {
    const std::optional<ReadOnlyFile> file = ReadOnlyFile::tryOpen(path);
    if (!file) return false;
    try {
        return startsAsZip(file->readUpTo(0, 4));
    } catch (const InOutError&) {
        return false;
    }
}

bool namesArchive(const QString& path) {
    return path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

QString memberPath(const QString& archivePath, const QString& memberName) {
    return archivePath + MemberSeparator.toString() + memberName;
}

// Tries the separators from the left, since a member's name may hold one too: "a.zip » b.zip »
// c.txt" gives the member "b.zip » c.txt" when a.zip is a zip file. The cheap test of the name
// comes before the one that opens the file.
std::optional<MemberPathParts> splitMemberPath(const QString& path) {
    for (qsizetype at = path.indexOf(MemberSeparator); at > 0;
         at = path.indexOf(MemberSeparator, at + 1)) {
        const QString archive = path.left(at);
        if (namesArchive(archive) && isZipArchive(archive))
            return MemberPathParts{archive, path.mid(at + MemberSeparator.size())};
    }
    return std::nullopt;
}

QString bookChoiceLine(const ArchiveMember& member) {
    QString digits = QString::number(member.size);
    // Working from the right keeps the places still to come valid: 1234567 becomes 1234 567, then
    // 1 234 567.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u'\u00A0');
    // Both values go in with one call, so a "%2" inside a member's name is left as it is.
    return QCoreApplication::translate("Archive", "%1 \u2014 %2 байт").arg(member.name, digits);
}

bool documentExists(const QString& path) {
    return fileExists(path) || splitMemberPath(path).has_value();
}

QByteArray memberStart(const MemberPathParts& parts, qint64 count) {
    try {
        const ZipArchive archive(parts.archive);
        const std::optional<ArchiveMember> member = archive.memberNamed(parts.member);
        return member ? archive.readStart(*member, count) : QByteArray();
    } catch (const FolivexError&) {
        return {};
    }
}

ZipArchive::ZipArchive(const QString& path)
    : m_path(path)
    , m_source(std::make_unique<Source>()) {
    m_source->file.emplace(path);
    m_source->size = m_source->file->size();
    readDirectory();
}

ZipArchive::ZipArchive(QByteArray bytes, const QString& name)
    : m_path(name)
    , m_source(std::make_unique<Source>()) {
    // Taken before the move, which empties the parameter.
    m_source->size = bytes.size();
    m_source->bytes = std::move(bytes);
    readDirectory();
}

ZipArchive::~ZipArchive() {
    // zip_discard may still call the Source, so it runs before the Source's error is released and
    // the Source itself goes.
    if (m_zip) zip_discard(zipOf(m_zip));
    if (m_source) zip_error_fini(&m_source->error);
}

void ZipArchive::readDirectory() {
    zip_error_init(&m_source->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(&Source::callback, m_source.get(), &error);
    if (!source) {
        const QString reason = reasonOf(&error);
        zip_error_fini(&error);
        throw ArchiveError(m_path, {}, reason);
    }
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) {
        // A failed open leaves the source with the caller; a successful one hands it to the zip
        // handle, which frees it later.
        zip_source_free(source);
        const QString reason = reasonOf(&error);
        zip_error_fini(&error);
        throw ArchiveError(m_path, {}, reason);
    }
    zip_error_fini(&error);
    // Set before the loop because fail() reads the error from this handle.
    m_zip = zip;

    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0) fail({});
        const char* raw = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        const char* strict = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_STRICT);
        if (!raw || !strict) fail({});
        ArchiveMember member;
        member.index = i;
        member.rawName = QByteArray(raw);
        // Read strictly, a name without the UTF-8 flag comes back converted
        // from code page 437; one with the flag comes back as stored.
        member.name = decodeMemberName(member.rawName, member.rawName == QByteArrayView(strict));
        // libzip gives sizes as unsigned 64-bit numbers; one past the qint64 range would turn
        // negative below, so the archive is reported as damaged instead.
        constexpr auto most = zip_uint64_t(std::numeric_limits<qint64>::max());
        if (st.size > most || st.comp_size > most)
            throw ArchiveError(m_path, member.name, reasonOf(ZIP_ER_INCONS, 0));
        member.size = qint64(st.size);
        member.compressedSize = qint64(st.comp_size);
        member.stored = st.comp_method == ZIP_CM_STORE;
        member.encrypted = st.encryption_method != ZIP_EM_NONE;
        member.folder = member.rawName.endsWith('/');
        m_members.append(member);
    }
}

void ZipArchive::fail(const QString& member) const {
    throw ArchiveError(m_path, member, reasonOf(zip_get_error(zipOf(m_zip))));
}

// Keeps the archive's order. An empty "a.txt" is listed by its name, while an empty member with a
// name that says nothing is not. An encrypted one with a known name is listed too and is refused
// on opening.
QList<ZipArchive::Book> ZipArchive::books() const {
    QList<Book> books;
    for (const ArchiveMember& member : m_members) {
        if (member.folder) continue;
        QByteArray start;
        // A member whose name says nothing is looked into: an encrypted or
        // damaged one is left out rather than keep the others from opening.
        if (!bookKindOf(member.name, {}) && !member.encrypted && member.size > 0) {
            try {
                start = readStart(member, DetectionSampleSize);
            } catch (const ArchiveError&) {
                continue;
            }
            if (start.isEmpty()) continue;
        }
        if (const auto kind = bookKindOf(member.name, start)) books.append({member, *kind});
    }
    return books;
}

// A decoded name anywhere in the list wins over a raw match, and of several equal names the first
// is taken.
std::optional<ArchiveMember> ZipArchive::memberNamed(const QString& name) const {
    for (const ArchiveMember& member : m_members)
        if (member.name == name) return member;
    const QByteArray raw = name.toUtf8();
    for (const ArchiveMember& member : m_members)
        if (member.rawName == raw) return member;
    return std::nullopt;
}

ZipArchive::Reader ZipArchive::open(const ArchiveMember& member) const {
    if (member.encrypted) throw ArchiveError(m_path, member.name, reasonOf(ZIP_ER_NOPASSWD, 0));
    // The index alone picks the entry, so the member must come from this same state of the
    // archive; MemberBytes::inflate() looks its member up anew for that reason.
    zip_file_t* file = zip_fopen_index(zipOf(m_zip), zip_uint64_t(member.index), 0);
    if (!file) fail(member.name);
    return Reader(file, m_path, member.name);
}

ZipArchive::Reader::~Reader() {
    if (m_file) zip_fclose(static_cast<zip_file_t*>(m_file));
}

ZipArchive::Reader::Reader(Reader&& other) noexcept
    : m_file(std::exchange(other.m_file, nullptr))
    , m_archive(std::move(other.m_archive))
    , m_member(std::move(other.m_member)) {}

qint64 ZipArchive::Reader::read(char* into, qint64 count) {
    auto* file = static_cast<zip_file_t*>(m_file);
    // libzip compares the checksum only at the end of the data, so a damaged member can raise here
    // after earlier calls gave bytes.
    const zip_int64_t got = zip_fread(file, into, zip_uint64_t(count));
    if (got < 0) throw ArchiveError(m_archive, m_member, reasonOf(zip_file_get_error(file)));
    return got;
}

QByteArray ZipArchive::readStart(const ArchiveMember& member, qint64 count) const {
    Reader reader = open(member);
    // The buffer starts with undefined content, so the loop counts what really came and the
    // truncate drops the rest when the data end before the stated size.
    QByteArray bytes(std::min(count, member.size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 got = reader.read(bytes.data() + done, bytes.size() - done);
        if (got == 0) break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

// Finds where a stored member's bytes lie by letting libzip read up to 512 of them and noting
// where in the archive it read. With a local header at 0, a five-byte name and no extra field,
// that is 30 + 5 = 35. No value means the place could not be confirmed; an ArchiveError from
// open() still reaches the caller.
std::optional<qint64> ZipArchive::storedDataOffset(const ArchiveMember& member) const {
    if (!member.stored || member.encrypted || member.size != member.compressedSize)
        return std::nullopt;
    try {
        Reader reader = open(member);
        m_source->firstRead.reset();
        // Switched on only after open(), which reads the local header and would otherwise be noted
        // as the first read.
        m_source->marking = true;
        char probe[512];
        const qint64 want = std::min<qint64>(member.size, sizeof probe);
        qint64 got = 0;
        try {
            got = want > 0 ? reader.read(probe, want) : 0;
        } catch (const ArchiveError&) {
            m_source->marking = false;
            return std::nullopt;
        }
        m_source->marking = false;
        // No bytes are read for an empty member, so no place is noted; with a length of 0 the
        // offset does not matter.
        if (want == 0) return 0;
        const std::optional<qint64> offset = m_source->firstRead;
        if (!offset || got <= 0 || *offset + member.size > m_source->size) return std::nullopt;
        // libzip reads the data where the local header says they start:
        // the bytes read there must be the member's.
        if (m_source->readAt(*offset, got) != QByteArrayView(probe, got)) return std::nullopt;
        return offset;
    } catch (const InOutError&) {
        m_source->marking = false;
        return std::nullopt;
    }
}
