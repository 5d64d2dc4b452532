// Books inside zip archives, in the core: the members' names as the
// archiver meant them, which members are books, a stored member read
// straight from the archive, a compressed one inflated, and every kind of
// damage refused with the archive's and the member's names.
#include "archive/memberbytes.h"
#include "archive/ziparchive.h"
#include "document/opendocument.h"
#include "platform/codepages.h"
#include "support/zipfixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// The tests follow one path: write a zip, list its members with ZipArchive, open one with
// MemberBytes and read it back, and at the end hand it to the document layer in a request.
// Archives come from libzip, or from Python for zip64, in a folder shared by the tests; a damaged
// one starts as a good file that is then rewritten. Refusal shows in two ways: an ArchiveError
// thrown on opening, or, once inflating has begun, a Failed state with its failure kept beside the
// bytes already read.
Q_DECLARE_METATYPE(std::optional<BookKind>)

namespace {

QByteArray cp866(const QString& text) {
    return encode(text, CodePage::Dos866);
}

QByteArray cp1251(const QString& text) {
    return encode(text, CodePage::Win1251);
}

// Windows text of `bytes` bytes: Russian words and line breaks.
QByteArray windowsText(qint64 bytes) {
    // This line is 51 bytes in code page 1251, so windowsText(100) joins two and cuts the 102
    // bytes to 100, losing the last CR LF. With one byte to a character, a cut cannot split a
    // letter.
    const QByteArray line = cp1251(u"Жили-были дед да баба, и была у них курочка Ряба.\r\n"_s);
    QByteArray text;
    while (text.size() < bytes)
        text += line;
    text.truncate(bytes);
    return text;
}

// What the inflating of `bytes` came to, once it has ended.
MemberBytes::State ended(const MemberBytes& bytes) {
    (void)bytes.bytesUpTo(bytes.member().size + 1);
    // One byte more than the stated size can never be met by a partly inflated member, so the
    // request lasts until the inflating is done or has failed. Asking for just the size could
    // return before the final checks.
    return bytes.state();
}

} // namespace

class ArchiveTest : public QObject {
    Q_OBJECT

private slots:
    void memberNames_data();
    void memberNames();
    void namesStoredWithoutTheFlagReadAsDos();
    void booksAmongTheMembers();
    void bookKinds_data();
    void bookKinds();
    void aStoredMemberIsReadFromTheArchive();
    void aStoredMemberOfAZip64Archive();
    void aDeflatedMemberIsInflatedWhole();
    void anEncryptedMemberIsRefused();
    void aBombWhoseHeadersLieIsStopped();
    void aBadCrcKeepsWhatWasRead();
    void brokenArchivesAreRefused_data();
    void brokenArchivesAreRefused();
    void aClimbingNameIsOnlyAName();
    void inflatingPastTheFreeSpaceIsRefused();
    void memberPathsSplit();
    void aMemberOpensAsABookDocument();

private:
    // The folder outlives each test and is removed with the test object, so every test takes a
    // file name of its own. Returns the full path, which the error texts and member paths are
    // compared with.
    QString archive(const QString& name, const QList<ZipEntry>& entries) {
        const QString path = m_dir.filePath(name);
        writeZip(path, entries);
        return path;
    }
    QTemporaryDir m_dir;
};

void ArchiveTest::memberNames_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("utf8Flag");
    QTest::addColumn<QString>("name");
    QTest::newRow("ascii") << "book.txt"_ba << false << u"book.txt"_s;
    QTest::newRow("utf-8 with the flag") << u"Книга.txt"_s.toUtf8() << true << u"Книга.txt"_s;
    // The same bytes as the row above must give the same name without the flag: valid UTF-8 is
    // recognised before a DOS or Windows code page is considered.
    QTest::newRow("utf-8 without the flag") << u"Книга.txt"_s.toUtf8() << false << u"Книга.txt"_s;
    QTest::newRow("cp866 without the flag")
        << cp866(u"ВОЙНА И МИР.TXT"_s) << false << u"ВОЙНА И МИР.TXT"_s;
    QTest::newRow("cp866 lower case") << cp866(u"онегин.txt"_s) << false << u"онегин.txt"_s;
    QTest::newRow("cp1251 the detector takes for Windows text")
        << cp1251(u"Война и мир, том первый.txt"_s) << false << u"Война и мир, том первый.txt"_s;
}

void ArchiveTest::memberNames() {
    QFETCH(QByteArray, raw);
    QFETCH(bool, utf8Flag);
    QFETCH(QString, name);
    QCOMPARE(decodeMemberName(raw, utf8Flag), name);
}

void ArchiveTest::namesStoredWithoutTheFlagReadAsDos() {
    // The last field of each entry is the UTF-8 flag: the first name is stored as bare code page
    // 866 bytes, the second is flagged. Both kinds must be readable within one archive.
    const QString path = archive(u"dos.zip"_s, {{cp866(u"ГЛАВА1.TXT"_s), "text", true, false},
                                                {u"Глава2.txt"_s.toUtf8(), "text", true, true}});
    const ZipArchive zip(path);
    QCOMPARE(zip.members().size(), 2);
    QCOMPARE(zip.members()[0].name, u"ГЛАВА1.TXT"_s);
    QCOMPARE(zip.members()[0].rawName, cp866(u"ГЛАВА1.TXT"_s));
    QCOMPARE(zip.members()[1].name, u"Глава2.txt"_s);
    QVERIFY(zip.memberNamed(u"ГЛАВА1.TXT"_s));
}

void ArchiveTest::booksAmongTheMembers() {
    // The length is given because the bytes hold zeros; without it the array would end after the 8
    // signature bytes.
    const QByteArray picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20);
    const QString path = archive(u"several.zip"_s, {{"books/", {}},
                                                    {"books/one.txt", windowsText(100)},
                                                    {"books/two.fb2", "<?xml version=\"1.0\"?>"},
                                                    {"cover.png", picture},
                                                    {"README", "plain text without a suffix\n"},
                                                    {"empty.dat", {}},
                                                    {"FILE_ID.DIZ", "about", false}});
    const ZipArchive zip(path);
    QStringList names;
    QList<BookKind> kinds;
    for (const ZipArchive::Book& book : zip.books()) {
        names << book.member.name;
        kinds << book.kind;
    }
    // Books keep the archive's order. The folder, the picture and the empty file with an unknown
    // suffix drop out, while README and FILE_ID.DIZ count as text because of their contents.
    QCOMPARE(names,
             (QStringList{u"books/one.txt"_s, u"books/two.fb2"_s, u"README"_s, u"FILE_ID.DIZ"_s}));
    QCOMPARE(kinds, (QList{BookKind::Text, BookKind::Fb2, BookKind::Text, BookKind::Text}));
}

void ArchiveTest::bookKinds_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<std::optional<BookKind>>("kind");
    const std::optional<BookKind> none;
    // An empty start shows that a known suffix decides alone, in any letter case, without reading
    // the member.
    QTest::newRow("txt") << u"a.TXT"_s << QByteArray() << std::optional(BookKind::Text);
    QTest::newRow("oem") << u"a.oem"_s << QByteArray() << std::optional(BookKind::Text);
    QTest::newRow("fb2") << u"a.Fb2"_s << QByteArray() << std::optional(BookKind::Fb2);
    // The closing slash marks a folder and outweighs the .txt before it.
    QTest::newRow("folder") << u"a.txt/"_s << QByteArray() << none;
    QTest::newRow("text without a suffix")
        << u"READ.ME"_s << cp866(u"Привет\r\n"_s) << std::optional(BookKind::Text);
    // Every second byte after the mark is zero, which in the row for the program file goes with a
    // binary. The FF FE mark is what makes this one text.
    QTest::newRow("utf-16 with its mark")
        << u"u16"_s << QByteArray("\xFF\xFEh\0i\0", 6) << std::optional(BookKind::Text);
    QTest::newRow("binary") << u"a.exe"_s << QByteArray("MZ\x90\0\x03\0\0\0", 8) << none;
    QTest::newRow("controls") << u"a.bin"_s << QByteArray("\x01\x02\x03\x04text", 8) << none;
}

void ArchiveTest::bookKinds() {
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    QFETCH(std::optional<BookKind>, kind);
    QCOMPARE(bookKindOf(name, start), kind);
}

void ArchiveTest::aStoredMemberIsReadFromTheArchive() {
    const QByteArray text = windowsText(100'000);
    // The third field turns compression off. Another member comes first, so the book's data lies
    // further into the file and an offset worked out for the first member would not pass.
    const QString path = archive(u"stored.zip"_s, {{"first.txt", "x"}, {"book.txt", text, false}});
    const ZipArchive zip(path);
    const ArchiveMember member = *zip.memberNamed(u"book.txt"_s);
    QVERIFY(member.stored);
    const std::optional<qint64> offset = zip.storedDataOffset(member);
    QVERIFY(offset);
    // Checks the offset against the raw archive file, independently of MemberBytes.
    QCOMPARE(readAll(path).mid(*offset, text.size()), text);
    const std::shared_ptr<MemberBytes> bytes = MemberBytes::open(zip, member);
    QVERIFY(bytes->stored());
    // Nothing has to be inflated, so the state is Done straight after opening, before any bytes
    // are asked for.
    QCOMPARE(bytes->state(), MemberBytes::State::Done);
    const ReadOnlyFile file = bytes->bytesUpTo(text.size());
    QCOMPARE(file.size(), text.size());
    QCOMPARE(file.readAt(50'000, 10), text.mid(50'000, 10));
    // Only 10 of the 100 bytes asked for remain after 99,990; the read returns those instead of
    // failing.
    QCOMPARE(file.readUpTo(99'990, 100), text.mid(99'990));
}

void ArchiveTest::aStoredMemberOfAZip64Archive() {
    // Python's zipfile writes the zip64 fields on request, for a member of
    // any size.
    const QString path = m_dir.filePath(u"zip64.zip"_s);
    const QByteArray text = windowsText(70'000);
    writeAll(m_dir.filePath(u"zip64.txt"_s), text);
    QProcess python;
    python.start(u"python3"_s,
                 {u"-c"_s,
                  u"import zipfile,sys\n"
                  u"with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
                  u"  with z.open('big.txt', 'w', force_zip64=True) as f:\n"
                  u"    f.write(open(sys.argv[2], 'rb').read())\n"_s,
                  path, m_dir.filePath(u"zip64.txt"_s)});
    // Also false when python3 cannot be started, so the test fails without it and does not skip.
    QVERIFY(python.waitForFinished(60'000));
    QCOMPARE(python.exitCode(), 0);
    // Little-endian: field id 1, then a length of 16, room for two 64-bit sizes. At 70,000 bytes
    // the member would not need the field, so this confirms that the forced form was really
    // written.
    QVERIFY(readAll(path).contains("\x01\x00\x10\x00"_ba)); // the zip64 extra field
    const ZipArchive zip(path);
    const ArchiveMember member = *zip.memberNamed(u"big.txt"_s);
    QCOMPARE(member.size, text.size());
    const std::shared_ptr<MemberBytes> bytes = MemberBytes::open(zip, member);
    QVERIFY(bytes->stored());
    QCOMPARE(bytes->bytesUpTo(text.size()).readAt(0, text.size()), text);
}

// Asks for the first 100 bytes, then for the end, then for the whole, so an early partial read
// must not disturb the later ones. The folder is searched while the member is still held, which
// covers the temporary file in use and not just its removal.
void ArchiveTest::aDeflatedMemberIsInflatedWhole() {
    const QByteArray text = windowsText(3'000'000);
    const QString path = archive(u"deflated.zip"_s, {{"book.txt", text}});
    const ZipArchive zip(path);
    const ArchiveMember member = zip.members().first();
    QVERIFY(!member.stored);
    const std::shared_ptr<MemberBytes> bytes = MemberBytes::open(zip, member);
    QVERIFY(!bytes->stored());
    QCOMPARE(bytes->bytesUpTo(100).readAt(0, 100), text.left(100));
    QCOMPARE(ended(*bytes), MemberBytes::State::Done);
    QCOMPARE(bytes->size(), text.size());
    QCOMPARE(bytes->bytesUpTo(text.size()).readAt(0, text.size()), text);
    // The temporary file has no name in the temporary folder.
    for (const QString& entry : QDir(QDir::tempPath()).entryList({u"folivex-member-*"_s}))
        QVERIFY2(false, qPrintable(entry));
}

void ArchiveTest::anEncryptedMemberIsRefused() {
    // Whether libzip can encrypt depends on how it was built, so the test skips where the archive
    // could not be made.
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        QSKIP("this libzip cannot write encrypted members");
    const QString path =
        archive(u"secret.zip"_s, {{"secret.txt", windowsText(1000), true, true, "пароль"}});
    const ZipArchive zip(path);
    const ArchiveMember member = zip.members().first();
    QVERIFY(member.encrypted);
    try {
        // The refusal must come from opening itself, before any bytes are requested. QFAIL is
        // reached only if nothing was thrown.
        MemberBytes::open(zip, member);
        QFAIL("an encrypted member opened");
    } catch (const ArchiveError& error) {
        QVERIFY2(error.details().contains(u"secret.zip » secret.txt"_s),
                 qPrintable(error.details()));
        QVERIFY(error.details().endsWith(u"архив зашифрован"_s));
    }
}

void ArchiveTest::aBombWhoseHeadersLieIsStopped() {
    // 20 MB that inflate from a few kilobytes, the headers stating 100000.
    const QString path = m_dir.filePath(u"bomb.zip"_s);
    writeZip(path, {{"bomb.txt", QByteArray(20'000'000, 'a')}});
    // Both the local header and the directory entry are changed, so the two agree on the false
    // size and comparing them would reveal nothing.
    writeAll(path, withHeaderField(readAll(path), 22, 24, 100'000));
    const ZipArchive zip(path);
    const ArchiveMember member = zip.members().first();
    QCOMPARE(member.size, 100'000);
    const std::shared_ptr<MemberBytes> bytes = MemberBytes::open(zip, member);
    QCOMPARE(ended(*bytes), MemberBytes::State::Failed);
    // Inflating must stop at the stated size: of the 20,000,000 bytes no more than 100,000 may be
    // kept.
    QVERIFY(bytes->available() <= 100'000);
    QVERIFY(bytes->failure());
    QVERIFY2(bytes->failure()->details().contains(u"bomb.zip » bomb.txt"_s),
             qPrintable(bytes->failure()->details()));
}

void ArchiveTest::aBadCrcKeepsWhatWasRead() {
    const QByteArray text = windowsText(500'000);
    const QString path = m_dir.filePath(u"crc.zip"_s);
    writeZip(path, {{"book.txt", text}});
    // Only the stored checksum is replaced; the compressed data and the sizes stay right, so the
    // checksum is the one thing that can fail.
    writeAll(path, withHeaderField(readAll(path), 14, 16, 0x12345678));
    const ZipArchive zip(path);
    const std::shared_ptr<MemberBytes> bytes = MemberBytes::open(zip, zip.members().first());
    QCOMPARE(ended(*bytes), MemberBytes::State::Failed);
    QVERIFY(bytes->failure());
    QVERIFY2(bytes->failure()->details().contains(u"контрольная сумма"_s),
             qPrintable(bytes->failure()->details()));
    // The text read up to the check stays readable.
    QCOMPARE(bytes->available(), text.size());
    QCOMPARE(bytes->bytesUpTo(text.size()).readAt(0, 1000), text.left(1000));
}

void ArchiveTest::brokenArchivesAreRefused_data() {
    // The part of the archive kept, in per cent, or bytes instead of it.
    QTest::addColumn<int>("keep");
    QTest::addColumn<QByteArray>("instead");
    // Any cut loses the tail of the file, where a zip keeps the record that leads to its
    // directory. The three sizes vary how much of the directory and the members is left.
    QTest::newRow("truncated in its directory") << 90 << QByteArray();
    QTest::newRow("truncated in the middle") << 50 << QByteArray();
    QTest::newRow("truncated after the first header") << 5 << QByteArray();
    // A share of 0 selects the replacement bytes. They begin with a real local header signature,
    // so looking at the first four bytes is not enough to accept a file.
    QTest::newRow("not a zip") << 0 << "PK\x03\x04 this is not really an archive"_ba;
}

void ArchiveTest::brokenArchivesAreRefused() {
    QFETCH(int, keep);
    QFETCH(QByteArray, instead);
    const QString path = m_dir.filePath(u"broken.zip"_s);
    writeZip(path, {{"book.txt", windowsText(5000)}, {"two.txt", windowsText(900)}});
    const QByteArray whole = readAll(path);
    writeAll(path, keep > 0 ? whole.left(whole.size() * keep / 100) : instead);
    try {
        // The constructor must throw, so a damaged archive is refused before its members can be
        // listed.
        const ZipArchive zip(path);
        QFAIL("a broken archive opened");
    } catch (const ArchiveError& error) {
        QCOMPARE(error.message(), u"Ошибка архива"_s);
        QVERIFY2(error.details().contains(u"broken.zip: "_s), qPrintable(error.details()));
    }
}

// A member larger than the temporary folder's free space is refused before
// a byte of it is inflated, naming the archive, the member and the folder.
void ArchiveTest::inflatingPastTheFreeSpaceIsRefused() {
    const QString folder = m_dir.path();
    // Stands outside the try block: one byte has to fit, and a refusal here would escape and fail
    // the test.
    MemberBytes::checkFreeSpace(folder, u"a.zip"_s, u"small.txt"_s, 1);
    try {
        MemberBytes::checkFreeSpace(folder, u"a.zip"_s, u"huge.txt"_s,
                                    std::numeric_limits<qint64>::max());
        QFAIL("a member larger than any disk was taken");
    } catch (const ArchiveError& error) {
        QCOMPARE(error.message(), u"Ошибка архива"_s);
        QVERIFY2(error.details().contains(u"a.zip"_s) && error.details().contains(u"huge.txt"_s) &&
                     error.details().contains(u"свободно"_s),
                 qPrintable(error.details()));
    }
}

void ArchiveTest::aClimbingNameIsOnlyAName() {
    // The inner folder puts the archive two levels below the temporary root. From there the
    // member's name would lead to the parent of m_dir, and the checks at the end look there and
    // one level lower.
    QTemporaryDir inner(m_dir.filePath(u"inner-XXXXXX"_s));
    const QString path = inner.filePath(u"climb.zip"_s);
    writeZip(path, {{"../../escaped.txt", windowsText(100)}});
    const ZipArchive zip(path);
    QCOMPARE(zip.books().size(), 1);
    // The name is listed unchanged, dots included; it is not cleaned or rejected.
    QCOMPARE(zip.books().first().member.name, u"../../escaped.txt"_s);
    const std::shared_ptr<MemberBytes> bytes = MemberBytes::open(zip, zip.members().first());
    QCOMPARE(ended(*bytes), MemberBytes::State::Done);
    QVERIFY(!QFile::exists(m_dir.filePath(u"escaped.txt"_s)));
    QVERIFY(!QFile::exists(QDir(m_dir.path()).absoluteFilePath(u"../escaped.txt"_s)));
}

void ArchiveTest::memberPathsSplit() {
    const QString path = archive(u"a » b.zip"_s, {{"x » y.txt", "text"}});
    // The joined path holds the separator three times: in the archive's name, between the parts
    // and in the member's name. Splitting at the first or the last would give wrong parts.
    const std::optional<MemberPathParts> parts = splitMemberPath(memberPath(path, u"x » y.txt"_s));
    QVERIFY(parts);
    QCOMPARE(parts->archive, path);
    QCOMPARE(parts->member, u"x » y.txt"_s);
    // A path with the separator in it is still no member path when it names the archive alone.
    QVERIFY(!splitMemberPath(path));
    // Well formed, but no such archive is on disk, so there is nothing to split.
    QVERIFY(!splitMemberPath(m_dir.filePath(u"missing.zip » a.txt"_s)));
}

void ArchiveTest::aMemberOpensAsABookDocument() {
    const QByteArray text = windowsText(40'000);
    const QString path = archive(u"book.zip"_s, {{"book.txt", text}});
    const ZipArchive zip(path);
    OpenRequest request;
    request.member = MemberBytes::open(zip, zip.members().first());
    request.path = request.member->path();
    // The encoding is detected from the first 4096 bytes, not the whole member.
    request.format = detectedFormat(detectSample(text.left(4096)));
    OpenDocument document;
    OpenedDocument opened = readDocument(request);
    QCOMPARE(opened.document.mode, DocumentMode::Book);
    QCOMPARE(opened.document.path, memberPath(path, u"book.txt"_s));
    // 40,000 bytes in pages of 16,384 make two full pages and a third of 7,232.
    QCOMPARE(opened.document.pageCount, 3);
    QCOMPARE(opened.text, decode(text.left(16384), CodePage::Win1251));
    document.take(std::move(opened.document));
    // Pages count from 1, so page 3 starts at byte 2 * 16384 = 32768. The document has to take
    // over the opened one before it can read further pages.
    QCOMPARE(document.readPage(3), decode(text.mid(32768), CodePage::Win1251));
    QCOMPARE(encodingPanelText(document.format(), document.mode()), u"WIN"_s);
}

QTEST_GUILESS_MAIN(ArchiveTest)
#include "tst_archive.moc"
