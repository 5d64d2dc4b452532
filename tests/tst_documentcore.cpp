// Detection, page arithmetic, line breaks and file errors: the pure logic the
// loader stands on.
#include "document/encoding.h"
#include "document/linebreaks.h"
#include "document/paging.h"
#include "platform/checkedint.h"
#include "platform/errors.h"
#include "platform/fileio.h"
#include "platform/nativepath.h"
#include "support/bytes.h"
#include "support/filefaults.h"
#include "support/fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Makes the enumeration known to Qt's meta-type system, by which addColumn, the rows and QFETCH
// carry values of this type.
Q_DECLARE_METATYPE(TextEncoding)

class DocumentCoreTest : public QObject {
    Q_OBJECT

private slots:
    void classifiesSamples_data();
    void classifiesSamples();
    void detectionLooksAtFirst4096BytesOnly();
    void detectionReadsWhatTheFileHolds_data();
    void detectionReadsWhatTheFileHolds();
    void detectionOfAKernelFileReadsItsContent();
    void detectionOfUnopenableFileIsDos_data();
    void detectionOfUnopenableFileIsDos();
    void detectsSamples_data();
    void detectsSamples();

    void pageCounts_data();
    void pageCounts();
    void pageSpans_data();
    void pageSpans();
    void pagesOutsideTheFileAreRangeErrors_data();
    void pagesOutsideTheFileAreRangeErrors();
    void pageCountTooLargeForItsTypeOverflows();

    void normalizesLineBreaks_data();
    void normalizesLineBreaks();
    void cutsAtFirstNul();

    void fileErrorsNameTheirCause_data();
    void fileErrorsNameTheirCause();
    void otherErrnoValuesKeepTheirTexts();
    void readingPastAShrunkenFileFails();
    void checkedArithmeticRaisesOverflow();
    void roundingIsHalfToEven_data();
    void roundingIsHalfToEven();

private:
    QString makeFifo(const QString& name);
    QString makeSocket(const QString& name);

    // One folder serves all tests and is removed with the test object. Names are therefore shared:
    // sample.txt is written anew for each row, and nothing may ever create missing.txt, on which
    // two tables rely.
    QTemporaryDir m_dir;
    QString writeFile(const QString& name, const QByteArray& bytes) {
        return writeFixture(m_dir, name, bytes);
    }
};

// The kinds are 1 for DOS, 2 for Windows with a CR in the sample and 3 for Windows without one.
// The four letters of each code page are counted, and Windows needs more of them than DOS to win.
void DocumentCoreTest::classifiesSamples_data() {
    QTest::addColumn<QByteArray>("sample");
    QTest::addColumn<int>("kind");

    // "е и н о" in code page 866 are A5 A8 AD AE, in code page 1251 E5 E8 ED EE.
    QTest::newRow("empty sample is DOS") << QByteArray() << 1;
    QTest::newRow("ascii only is DOS (0 against 0)") << QByteArray("hello\r\n") << 1;
    // Three letters of code page 866 stand against one of 1251, the E5.
    QTest::newRow("more 866 letters") << QByteArray("\xA5\xA8\xAD\xE5") << 1;
    QTest::newRow("a tie is DOS") << QByteArray("\xA5\xAE\xE5\xEE\r\n") << 1;
    QTest::newRow("more 1251 letters with CR") << QByteArray("\xE5\xE8\xED\r\n") << 2;
    QTest::newRow("more 1251 letters, LF only") << QByteArray("\xE5\xE8\xED\n") << 3;
    // E0, E1 and E2 are Cyrillic letters in both code pages but belong to neither set of four, so
    // the single A5 decides, one to nothing.
    QTest::newRow("other Cyrillic bytes do not count") << QByteArray("\xE0\xE1\xE2\xA5") << 1;
    // The length is given because the constructor would otherwise stop at the first NUL and see an
    // empty sample. The one EE then wins, and there is no CR.
    QTest::newRow("NUL counts for neither") << QByteArray("\0\0\xEE", 3) << 3;
}

void DocumentCoreTest::classifiesSamples() {
    QFETCH(QByteArray, sample);
    QFETCH(int, kind);
    QCOMPARE(classifySample(sample), kind);
    // The same bytes are judged once more through a file, so reading may not alter the answer.
    QCOMPARE(detectEncodingOfFile(writeFile("sample.txt", sample)), kind);
}

void DocumentCoreTest::detectionLooksAtFirst4096BytesOnly() {
    // Windows letters without CR in the sample; CR bytes and DOS letters
    // after it change nothing.
    QByteArray bytes(4096, 'x');
    // One Windows letter against none is enough for Windows, and without a CR the kind is 3. If
    // the tail counted, its hundred AE bytes would make it 1, and its CR bytes alone would make it
    // 2.
    bytes[10] = char(0xEE);
    bytes += QByteArray(100, '\r') + QByteArray(100, char(0xAE));
    QCOMPARE(detectEncodingOfFile(writeFile("long.txt", bytes)), 3);
}

void DocumentCoreTest::detectionReadsWhatTheFileHolds_data() {
    QTest::addColumn<QByteArray>("measured"); // the file when its size is taken
    QTest::addColumn<QByteArray>("read");     // the file when it is read
    QTest::addColumn<int>("kind");

    // A size of 0 taken beforehand must not lead to an empty sample, which would be kind 1.
    QTest::newRow("empty when measured, then written")
        << QByteArray() << QByteArray("\xEE\xED\xE8\n") << 3;
    QTest::newRow("cut short before the read")
        << QByteArray(5000, '\xEE') << QByteArray("\xA5\xA8\r\n") << 1;
    // The nine letters lie just behind the first 4096 bytes, so the sample is plain ASCII and the
    // answer DOS.
    QTest::newRow("grown past the sample before the read")
        << QByteArray(10, 'x') << QByteArray(4096, 'x') + QByteArray(9, '\xEE') << 1;
}

// The sample is what the read gives, up to 4096 bytes, whatever size the
// file gave a moment before.
void DocumentCoreTest::detectionReadsWhatTheFileHolds() {
    QFETCH(QByteArray, measured);
    QFETCH(QByteArray, read);
    QFETCH(int, kind);
    const QString path = writeFile("changing.txt", measured);
    // The function given here runs when changing.txt is about to be read, after it has been opened
    // and measured, and puts the second content in place.
    FileFaults faults({{FileCall::Read, 0, -1, "changing.txt", 0, 1, [&] {
                            QFile file(path);
                            // Truncating keeps the same file behind the name, so the descriptor
                            // that is already open sees the new bytes. Replacing the file by a new
                            // one would leave that descriptor on the old content.
                            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                            QCOMPARE(file.write(read), read.size());
                        }}});
    QCOMPARE(detectEncodingOfFile(path), kind);
    // Proves that the change took place. The last row would give 1 for the first content as well
    // and could pass without it.
    QCOMPARE(faults.hits(), 1);
}

// The kernel's files give a size of 0 and still hold text: here the name of
// this thread, set to four Windows letters.
void DocumentCoreTest::detectionOfAKernelFileReadsItsContent() {
    // Linux keeps a thread's name in 16 bytes including the closing NUL, and PR_GET_NAME fills a
    // buffer of that size.
    char name[16] = {};
    if (::prctl(PR_GET_NAME, name) != 0) QSKIP("the thread's name cannot be read");
    // Puts the old name back on every way out, the skip below included. The guard refers to the
    // buffer and is declared after it, so it runs while the buffer still exists.
    const auto restore = qScopeGuard([&name] { ::prctl(PR_SET_NAME, name); });
    QCOMPARE(::prctl(PR_SET_NAME, "\xEE\xED\xE8\xE5"), 0);
    if (QFileInfo("/proc/self/comm").size() != 0) QSKIP("no /proc here");
    // All four bytes are counted Windows letters and there is no CR, hence 3. Trusting the size of
    // 0 would give an empty sample and kind 1.
    QCOMPARE(detectEncodingOfFile("/proc/self/comm"), 3);
}

// The owner may read and write the pipe, so a refusal comes from what it is and not from its
// permissions.
QString DocumentCoreTest::makeFifo(const QString& name) {
    const QString path = m_dir.filePath(name);
    ::mkfifo(path.toUtf8().constData(), 0600);
    return path;
}

// Binding a local socket creates its name in the folder, which is all the tests need; nobody
// listens on it.
QString DocumentCoreTest::makeSocket(const QString& name) {
    const QString path = m_dir.filePath(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array. qstrncpy stops at its size and always ends it with a NUL.
    qstrncpy(address.sun_path, path.toUtf8().constData(), sizeof address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd); // the name stays
    return path;
}

void DocumentCoreTest::detectionOfUnopenableFileIsDos_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << m_dir.filePath("missing.txt");
    QTest::newRow("a folder") << m_dir.path();
    // Opening it would wait for a writer for ever.
    QTest::newRow("named pipe") << makeFifo("detect.pipe");
    QTest::newRow("device") << "/dev/null";
}

// Detection raises no error for a file it cannot read but answers as for an empty one: DOS, ASCII,
// kind 1. The same paths do raise errors in ReadOnlyFile, which is tested further down.
void DocumentCoreTest::detectionOfUnopenableFileIsDos() {
    QFETCH(QString, path);
    QCOMPARE(detectEncodingOfFile(path), 1);
    const DetectedEncoding detected = detectTextFormat(path);
    QCOMPARE(detected.format.encoding, TextEncoding::Dos866);
    QVERIFY(detected.ascii);
    QCOMPARE(detected.kind, 1);
}

namespace {

QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

// The bytes are put in order by hand, so the samples are the same on a machine of either byte
// order. The loop goes by 16-bit units; a character beyond U+FFFF would be written as its two
// surrogates.
QByteArray utf16(const QString& text, QSysInfo::Endian order) {
    QByteArray bytes;
    for (const QChar unit : text) {
        const char high = char(unit.unicode() >> 8), low = char(unit.unicode() & 0xFF);
        if (order == QSysInfo::LittleEndian)
            bytes.append(low).append(high);
        else
            bytes.append(high).append(low);
    }
    return bytes;
}

// The sentence holds all 33 letters of the Russian alphabet, so every letter's code is tried in
// each code page it is encoded in.
const QString Prose = QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю.");

} // namespace

// The kind follows from the other answers: DOS 866 gives 1 even with a CR, every other encoding
// gives 2 with a CR and 3 without.
void DocumentCoreTest::detectsSamples_data() {
    QTest::addColumn<QByteArray>("sample");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::addColumn<bool>("ascii");
    QTest::addColumn<int>("kind");
    using enum TextEncoding;

    QTest::newRow("UTF-8 mark") << "\xEF\xBB\xBF"_bytes + utf8(Prose + "\r\n") << Utf8 << true
                                << false << 2;
    // The mark is not ASCII, so the flag is false although no text follows.
    QTest::newRow("UTF-8 mark alone") << "\xEF\xBB\xBF"_bytes << Utf8 << true << false << 3;
    QTest::newRow("UTF-16LE mark, CR unit")
        << "\xFF\xFE"_bytes + utf16("мир\r\n", QSysInfo::LittleEndian) << Utf16LE << true << false
        << 2;
    // U+040D is the bytes 0D 04: a 0D that is half of a character is no CR.
    QTest::newRow("UTF-16LE mark, 0D inside a character")
        << "\xFF\xFE"_bytes + utf16(u"\u040D\n"_qs, QSysInfo::LittleEndian) << Utf16LE << true
        << false << 3;
    QTest::newRow("UTF-16BE mark, CR unit")
        << "\xFE\xFF"_bytes + utf16("мир\r\n", QSysInfo::BigEndian) << Utf16BE << true << false
        << 2;
    QTest::newRow("UTF-16BE mark, no CR")
        << "\xFE\xFF"_bytes + utf16("мир\n", QSysInfo::BigEndian) << Utf16BE << true << false << 3;
    // A mark is believed only where what follows reads as its encoding;
    // otherwise its bytes are letters, and the letters decide.
    QTest::newRow("UTF-16LE mark alone") << "\xFF\xFE"_bytes << Utf16LE << true << false << 3;
    // The literal is in two pieces because a hexadecimal escape takes every hex digit that
    // follows: written together, the "a" would become part of \xFE. The suffix applies to the
    // joined literal and keeps its NUL.
    QTest::newRow("UTF-16LE mark and one Latin letter") << "\xFF\xFE"
                                                           "a\x00"_bytes
                                                        << Utf16LE << true << false << 3;
    // Three units are six bytes and the last one is cut off. The odd byte at the end does not
    // speak against the mark, since a sample may end anywhere.
    QTest::newRow("UTF-16LE mark, a text cut short")
        << "\xFF\xFE"_bytes + utf16("abc", QSysInfo::LittleEndian).chopped(1) << Utf16LE << true
        << false << 3;
    QTest::newRow("UTF-16LE mark, Chinese lines")
        << "\xFF\xFE"_bytes + utf16(u"中文文本\r\n"_qs, QSysInfo::LittleEndian) << Utf16LE << true
        << false << 2;
    QTest::newRow("UTF-16BE mark, Latin and Cyrillic")
        << "\xFE\xFF"_bytes + utf16(u"Глава 1. Chapter one\n"_qs, QSysInfo::BigEndian) << Utf16BE
        << true << false << 3;
    // In code page 1251 these two letters are the bytes FF FE, the same as the little-endian mark;
    // the pair in the next row is FE FF, the big-endian one.
    QTest::newRow("1251 text beginning \"яю\"")
        << win("яюонео онео\r\n") << Win1251 << false << false << 2;
    QTest::newRow("1251 text beginning \"юя\"")
        << win("юяонео онео") << Win1251 << false << false << 3;
    QTest::newRow("1251 \"яю\" and one more letter")
        << win("яюо") << Win1251 << false << false << 3;
    // The NUL makes a control byte, but the letters around it are no UTF-16.
    QTest::newRow("1251 text beginning \"яю\" with a NUL")
        << win("яюонео") + "\x00"_bytes + win("онео") << Win1251 << false << false << 3;
    QTest::newRow("KOI8-R text beginning \"ЪЧ\"")
        << "\xFF\xFE"_bytes + koi8(Prose + "\n") << Koi8R << false << false << 3;
    // The three bytes at the start claim UTF-8, but nearly everything after them contradicts it,
    // so the mark is not believed.
    QTest::newRow("866 text after the UTF-8 mark's bytes")
        << "\xEF\xBB\xBF"_bytes + dos(Prose + "\r\n") << Dos866 << false << false << 1;
    // Here the text behind the mark is sound UTF-8 and two stray bytes do not overturn it. Compare
    // the row above, where most of the text is broken.
    QTest::newRow("UTF-8 mark, a few broken bytes")
        << "\xEF\xBB\xBF"_bytes + utf8(Prose) + "\xFF\xC0"_bytes << Utf8 << true << false << 3;

    QTest::newRow("UTF-8") << utf8(Prose + "\n") << Utf8 << false << false << 3;
    QTest::newRow("UTF-8 with CR") << utf8(Prose + "\r\n") << Utf8 << false << false << 2;
    QTest::newRow("UTF-8 cut inside its last character")
        << utf8(Prose).chopped(1) << Utf8 << false << false << 3;
    // The last character has four bytes and loses two. A sample can end in the middle of a
    // character, so an unfinished one at the end is forgiven when whole ones come before it.
    QTest::newRow("UTF-8 cut inside a four-byte character")
        << utf8(u"мир \U0001F600"_qs).chopped(2) << Utf8 << false << false << 3;
    // Nothing but a cut character is no evidence of UTF-8: today's rule.
    QTest::newRow("a cut character alone") << "abc \xD0"_bytes << Dos866 << false << false << 1;
    // C0 AF is a two-byte form of "/", which UTF-8 forbids. One such form outweighs the three good
    // letters after it, and as none of the bytes is a counted letter the old rule says DOS.
    QTest::newRow("overlong form")
        << "\xC0\xAF"_bytes + utf8("мир") << Dos866 << false << false << 1;
    // ED is "н" in 1251: the old rule then says Windows.
    QTest::newRow("surrogate") << utf8("мир") + "\xED\xA0\x80"_bytes << Win1251 << false << false
                               << 3;
    // These four bytes would be U+110000, one past the last code point. Unlike the surrogate above
    // they hold no counted letter, so the old rule ends at DOS.
    QTest::newRow("past U+10FFFF")
        << utf8("мир") + "\xF4\x90\x80\x80"_bytes << Dos866 << false << false << 1;
    QTest::newRow("1251 text is no UTF-8") << win(Prose + "\r\n") << Win1251 << false << false << 2;
    // "Рё" in 1251 is D0 B8, which is UTF-8 for "и": one whole character
    // among letters that are no UTF-8 does not make the text UTF-8.
    QTest::newRow("1251 text holding a UTF-8 pair")
        << win("Рё, онео") << Win1251 << false << false << 3;

    QTest::newRow("KOI8-R prose") << koi8(Prose + "\n") << Koi8R << false << false << 3;
    QTest::newRow("KOI8-R prose with CR") << koi8(Prose + "\r\n") << Koi8R << false << false << 2;
    // The capitals of KOI8-R have the codes of the lower-case letters of 1251, so the text also
    // looks like ordinary 1251 words and must be told from them by the letters.
    QTest::newRow("KOI8-R prose in capitals")
        << koi8(Prose.toUpper() + "\n") << Koi8R << false << false << 3;
    // Read as KOI8-R these are lower-case words, but no Russian ones. The
    // old rule says DOS (no е, и, н, о of either code page here); a short
    // abbreviation keeps that answer, a heading reads as 1251 words.
    QTest::newRow("1251 abbreviation") << win("СССР") << Dos866 << false << false << 1;
    QTest::newRow("1251 heading in capitals")
        << win("ЭКСПОРТ ДАННЫХ\r\n") << Win1251 << false << false << 2;
    QTest::newRow("1251 headings and a line")
        << win("ГЛАВА ПЕРВАЯ\r\nКВН, США, СССР и ВВП\r\n") << Win1251 << false << false << 2;
    // Only the letters tell here: the KOI8-R reading has no junk.
    QTest::newRow("1251 words in capitals")
        << win("НЕ ТАК ЗАМЕТНО\r\n") << Win1251 << false << false << 2;
    QTest::newRow("1251 prose") << win(Prose + "\n") << Win1251 << false << false << 3;

    // Kind 1 in spite of the CR: for DOS text the line ends play no part.
    QTest::newRow("866 prose") << dos(Prose + "\r\n") << Dos866 << false << false << 1;
    // A frame's lines read as KOI8-R are lower-case letters ("─" is "д").
    QTest::newRow("866 text in a frame")
        << dos("╔══════════════╗\r\n║ Главное меню ║\r\n╚══════════════╝\r\n") << Dos866 << false
        << false << 1;
    // The words are Latin, so the rules are the only bytes above ASCII and there are no Cyrillic
    // letters to help.
    QTest::newRow("866 rules between lines") << dos("Chapter one\r\n" + QString(40, u'─') +
                                                    "\r\nThe text\r\n" + QString(40, u'═') + "\r\n")
                                             << Dos866 << false << false << 1;
    // Read as KOI8-R these are cheaper than as 1251, but junk.
    QTest::newRow("866 block letters")
        << dos(" ▄▄▄▄  █▀▀▀█  ▄▀▀▄\r\n █  █  █▄▄▄█  █▄▄█\r\n") << Dos866 << false << false << 1;
    QTest::newRow("866 frame corners")
        << dos("└──┘ └──┘ └┘ ╚═╝ ╚╝ ╙─╜ ╘═╛ ┘└ ─┴─ ═╩═ ─┬─\r\n") << Dos866 << false << false << 1;
    QTest::newRow("866 grid lines")
        << dos("═╤═╤═╤═╤═\r\n═╧═╧═╧═╧═\r\n") << Dos866 << false << false << 1;
    QTest::newRow("866 table") << dos("┌────┬────────┐\r\n│ 1  │ Книга  │\r\n└────┴────────┘\r\n")
                               << Dos866 << false << false << 1;

    // Ukrainian and Belarusian: their letters are where the Russian code
    // pages have box drawing or symbols, or the letters are elsewhere.
    const QString ukrainian = u"Їжак і білка живуть у лісі, де є багато ягід і горіхів."_qs;
    const QString belarusian = u"Ў лесе жыве вожык, ён усё ведае пра лес і поле."_qs;
    QTest::newRow("Ukrainian in 1251")
        << encode(ukrainian + "\r\n", CodePage::Win1251) << Win1251 << false << false << 2;
    QTest::newRow("Ukrainian in KOI8-U")
        << encode(ukrainian + "\n", CodePage::Koi8U) << TextEncoding::Koi8U << false << false << 3;
    // The text has a CR and so gives 2. Kind 1 belongs to 866 alone, although 1125 is a DOS code
    // page too.
    QTest::newRow("Ukrainian in 1125") << encode(ukrainian + "\r\n", CodePage::Cp1125)
                                       << TextEncoding::Cp1125 << false << false << 2;
    QTest::newRow("Ukrainian in ISO 8859-5") << encode(ukrainian + "\n", CodePage::Iso88595)
                                             << TextEncoding::Iso88595 << false << false << 3;
    QTest::newRow("Ukrainian in Mac Cyrillic") << encode(ukrainian + "\n", CodePage::MacCyrillic)
                                               << TextEncoding::MacCyrillic << false << false << 3;
    QTest::newRow("Ukrainian in UTF-8") << utf8(ukrainian) << Utf8 << false << false << 3;
    QTest::newRow("Belarusian in 1251")
        << encode(belarusian + "\r\n", CodePage::Win1251) << Win1251 << false << false << 2;
    QTest::newRow("Belarusian in ISO 8859-5") << encode(belarusian + "\n", CodePage::Iso88595)
                                              << TextEncoding::Iso88595 << false << false << 3;
    QTest::newRow("Belarusian in Mac Cyrillic") << encode(belarusian + "\n", CodePage::MacCyrillic)
                                                << TextEncoding::MacCyrillic << false << false << 3;
    // "є" alone costs more in the letter pairs than KOI8-R's box drawing
    // there; standing among text it is a letter all the same.
    QTest::newRow("KOI8-U, its one Ukrainian letter a word alone")
        << encode(u"Цей параметр є протилежним до\n"_qs, CodePage::Koi8U) << TextEncoding::Koi8U
        << false << false << 3;
    // Mac Cyrillic and 1251 share their lower case; "і" is 1251's "ґ".
    QTest::newRow("Mac Cyrillic in lower case with і")
        << encode(u"вивести ієрархію процесів\n"_qs, CodePage::MacCyrillic)
        << TextEncoding::MacCyrillic << false << false << 3;
    // Short Mac Cyrillic lines that read in 1251 as the same letters but one
    // or two: "ї" is 1251's "»" that closes no "«", "ў" its "Щ" mid-sentence.
    QTest::newRow("Mac Cyrillic, a short Ukrainian line")
        << encode(u"тип файлової системи\n"_qs, CodePage::MacCyrillic) << TextEncoding::MacCyrillic
        << false << false << 3;
    QTest::newRow("Mac Cyrillic, a short Belarusian line")
        << encode(u"не ўдалося адкрыць файл\n"_qs, CodePage::MacCyrillic)
        << TextEncoding::MacCyrillic << false << false << 3;
    // The counterpart of the Mac Cyrillic lines above: the same letter "ў" in a short line must
    // not pull 1251 text over to Mac Cyrillic. The next two rows repeat the sentence in ISO 8859-5
    // and UTF-8.
    QTest::newRow("Belarusian, a short line in 1251")
        << encode(u"Не ўдалося прачытаць файл\r\n"_qs, CodePage::Win1251) << Win1251 << false
        << false << 2;
    QTest::newRow("Belarusian, a short line in ISO 8859-5")
        << encode(u"Не ўдалося прачытаць файл\n"_qs, CodePage::Iso88595) << TextEncoding::Iso88595
        << false << false << 3;
    QTest::newRow("Belarusian, a short line in UTF-8")
        << utf8(u"Не ўдалося прачытаць файл"_qs) << Utf8 << false << false << 3;
    // What makes those Mac Cyrillic does not make Russian 1251 so: a name
    // in "Я" mid-sentence, "№" before letters.
    QTest::newRow("Russian 1251 with a name in Я stays 1251")
        << win(u"в Японии и Китае\r\n"_qs) << Win1251 << false << false << 2;
    QTest::newRow("Russian 1251 with № п/п stays 1251")
        << win(u"таблица № п/п, номер\r\n"_qs) << Win1251 << false << false << 2;
    // "№" stands before a digit here, and the dashes and quotation marks come in their usual
    // places, so all the signs fit 1251.
    QTest::newRow("Russian 1251 with № and dashes stays 1251")
        << win(u"Приказ № 5 — о порядке работы, «срочно»\r\n"_qs) << Win1251 << false << false << 2;
    // Russian in KOI8-R with a frame of the box drawing KOI8-U replaces
    // keeps KOI8-R: "╤" stands apart from the letters.
    QTest::newRow("KOI8-R prose under a rule of ╤")
        << koi8(Prose + "\n" + QString(20, u'╤') + "\n") << Koi8R << false << false << 3;

    // The encoding is DOS for lack of evidence, which the ASCII flag records. It separates this
    // case from real 866 text, where the flag is false.
    QTest::newRow("ASCII") << "hello\r\n"_bytes << Dos866 << false << true << 1;
    QTest::newRow("empty") << QByteArray() << Dos866 << false << true << 1;
}

void DocumentCoreTest::detectsSamples() {
    QFETCH(QByteArray, sample);
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, byteOrderMark);
    QFETCH(bool, ascii);
    QFETCH(int, kind);
    // The bytes in memory and the same bytes read from a file must give equal answers in every
    // field.
    for (const DetectedEncoding& detected :
         {detectSample(sample), detectTextFormat(writeFile("sample.txt", sample))}) {
        QCOMPARE(detected.format.encoding, encoding);
        QCOMPARE(detected.format.byteOrderMark, byteOrderMark);
        QCOMPARE(detected.ascii, ascii);
        QCOMPARE(detected.kind, kind);
    }
    // Where the answer is the old rule's code page, the kind is the old
    // rule's too, whatever else there is.
    const qint32 old = classifySample(sample);
    if (encoding == (old == EncodingKinds::Dos ? TextEncoding::Dos866 : TextEncoding::Win1251))
        QCOMPARE(kind, old);
}

// A page is 16384 bytes and the count is the whole pages plus one, so there is always a last page
// that is not full. 40000 bytes hold two whole pages and a rest, which makes 3.
void DocumentCoreTest::pageCounts_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("pages");
    QTest::newRow("empty") << qint64(0) << 1;
    QTest::newRow("one byte short of a page") << qint64(16383) << 1;
    QTest::newRow("exactly one page ends with an empty page") << qint64(16384) << 2;
    QTest::newRow("65536 bytes") << qint64(65536) << 5;
    QTest::newRow("40000 bytes") << qint64(40000) << 3;
    // 2^33 bytes divided by 2^14 are 524288 whole pages, and the last, empty one makes 524289.
    QTest::newRow("8 GiB") << (qint64(8) << 30) << 524289;
    // 0x7FFFFFFE whole pages and one page short of a single byte give 0x7FFFFFFF, the largest
    // number a 32-bit count can hold.
    QTest::newRow("largest size that fits") << (qint64(0x7FFFFFFE) * 16384 + 16383) << 0x7FFFFFFF;
}

void DocumentCoreTest::pageCounts() {
    QFETCH(qint64, size);
    QFETCH(int, pages);
    QCOMPARE(pageCountFor(size), pages);
}

void DocumentCoreTest::pageSpans_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("length");
    QTest::newRow("first page of a short file") << 1 << qint64(100) << qint64(0) << qint64(100);
    QTest::newRow("empty file") << 1 << qint64(0) << qint64(0) << qint64(0);
    // The offset equals the file's size and the length is 0. This page is valid, because the count
    // for 16384 bytes is 2.
    QTest::newRow("empty last page of an exact multiple")
        << 2 << qint64(16384) << qint64(16384) << qint64(0);
    // Page 3 begins at 2 * 16384 = 32768, and 40000 - 32768 leaves 7232 bytes.
    QTest::newRow("partial last page") << 3 << qint64(40000) << qint64(32768) << qint64(7232);
    // The offset is 3276783616, more than 32 bits with a sign can hold. The factor is made a
    // qint64 before the multiplication, or the product would overflow as an int.
    QTest::newRow("page past 2 GiB")
        << 200000 << (qint64(8) << 30) << qint64(199999) * 16384 << qint64(16384);
}

void DocumentCoreTest::pageSpans() {
    QFETCH(int, page);
    QFETCH(qint64, size);
    QFETCH(qint64, offset);
    QFETCH(qint64, length);
    const PageSpan span = pageSpan(page, size);
    QCOMPARE(span.offset, offset);
    QCOMPARE(span.length, length);
}

void DocumentCoreTest::pagesOutsideTheFileAreRangeErrors_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<qint64>("size");
    QTest::newRow("page 0") << 0 << qint64(100);
    QTest::newRow("negative page") << -3 << qint64(100);
    // 16384 bytes have two pages, the second empty, so 3 is the first number outside. A reader
    // gets here when the file has become shorter since its pages were counted.
    QTest::newRow("beyond a shrunken file") << 3 << qint64(16384);
    QTest::newRow("largest page number") << 0x7FFFFFFF << qint64(100);
}

void DocumentCoreTest::pagesOutsideTheFileAreRangeErrors() {
    QFETCH(int, page);
    QFETCH(qint64, size);
    // Caught by hand, not with the macro used for overflows, because the message is checked as
    // well. QFAIL is reached when nothing is thrown and ends the test.
    try {
        pageSpan(page, size);
        QFAIL("no error raised");
    } catch (const RangeError& error) {
        QCOMPARE(error.message(), QStringLiteral("Range check error"));
    }
}

void DocumentCoreTest::pageCountTooLargeForItsTypeOverflows() {
    // One byte more than the largest size in the table of page counts: it would need 2^31 pages,
    // one too many for the type.
    QVERIFY_THROWS_EXCEPTION(OverflowError, pageCountFor(qint64(0x7FFFFFFF) * 16384));
}

// CR LF, a lone CR and a lone LF each become one CR LF. In LF CR the two do not form a pair and
// make two breaks; in CR CR LF the first stands alone and the rest is a pair, which also makes
// two.
void DocumentCoreTest::normalizesLineBreaks_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\r\nb");
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("CR CR LF") << QByteArray("\r\r\n") << QByteArray("\r\n\r\n");
    QTest::newRow("lone CR at the end") << QByteArray("x\r") << QByteArray("x\r\n");
    QTest::newRow("lone LF at the start") << QByteArray("\nx") << QByteArray("\r\nx");
    QTest::newRow("other bytes unchanged") << QByteArray("\x01\xFF\t") << QByteArray("\x01\xFF\t");
}

void DocumentCoreTest::normalizesLineBreaks() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(normalizeLineBreaks(input), expected);
}

void DocumentCoreTest::cutsAtFirstNul() {
    // The length counts both NULs, so the cut has to come at the first and not at the last. The
    // input is a temporary that lives to the end of the expression, so the result is copied within
    // it.
    QCOMPARE(cutAtNul(QByteArray("ab\0cd\0", 6)).toByteArray(), QByteArray("ab"));
    QCOMPARE(cutAtNul(QByteArray("abc")).toByteArray(), QByteArray("abc"));
    QCOMPARE(cutAtNul(QByteArray("\0x", 2)).size(), 0);
}

void DocumentCoreTest::fileErrorsNameTheirCause_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("details"); // the box's second line
    QTest::addColumn<bool>("rootBypasses");

    // The reason is taken from the system's own text for the errno value, so the expectation holds
    // in whatever language that text comes.
    const auto because = [](const QString& path, int error) {
        return path + ": " + qt_error_string(error);
    };
    const QString missing = m_dir.filePath("missing.txt");
    QTest::newRow("missing file") << missing << "File not found" << because(missing, ENOENT)
                                  << false;
    const QString missingFolder = m_dir.filePath("missing/dir/file.txt");
    QTest::newRow("missing folder on the way")
        << missingFolder << "File not found" << because(missingFolder, ENOENT) << false;
    // Linux lets a folder be opened for reading, so a successful open alone is no proof of a file;
    // the refusal has to name EISDIR all the same.
    QTest::newRow("a folder") << m_dir.path() << "File access denied"
                              << because(m_dir.path(), EISDIR) << false;
    // With mode 0 not even the owner may read the file. Root may, hence the flag in the last
    // column.
    const QString locked = writeFile("locked.txt", "x");
    ::chmod(locked.toUtf8().constData(), 0);
    QTest::newRow("no permission")
        << locked << "File access denied" << because(locked, EACCES) << true;
    // A link that points to itself can never be resolved. ELOOP has no wording of its own, so the
    // message carries the number.
    const QString loop = m_dir.filePath("loop.txt");
    QFile::link(loop, loop);
    QTest::newRow("symbolic link loop")
        << loop << QString("I/O error %1").arg(ELOOP) << because(loop, ELOOP) << false;
    // 300 characters are more than the 255 bytes that Linux file systems usually allow for one
    // name.
    const QString longName = m_dir.filePath(QString(300, 'n'));
    QTest::newRow("name too long")
        << longName << "Invalid filename" << because(longName, ENAMETOOLONG) << false;
    // What is not a regular file is refused without waiting on it.
    const QString fifo = makeFifo("error.pipe");
    QTest::newRow("named pipe") << fifo << "File access denied"
                                << fifo + ": a named pipe (FIFO), not a regular file" << false;
    // For what is not a regular file the second line says what it is, in place of a system error
    // text.
    const QString socket = makeSocket("error.socket");
    QTest::newRow("socket") << socket << "File access denied"
                            << socket + ": a socket, not a regular file" << false;
    QTest::newRow("device") << "/dev/null"
                            << "File access denied"
                            << "/dev/null: a character device, not a regular file" << false;
    // A name in code page 1251 bytes is shown as it reads in that code page.
    QTest::newRow("name that is not UTF-8")
        << pathFromNative(QFile::encodeName(m_dir.path()) + "/\xCA\xED\xE8\xE3\xE0.nfo")
        << "File not found" << because(m_dir.path() + "/Книга.nfo", ENOENT) << false;
}

void DocumentCoreTest::fileErrorsNameTheirCause() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    QFETCH(QString, details);
    QFETCH(bool, rootBypasses);
    // Root is not held back by file permissions, so the open would succeed and the row would fail
    // for no good reason.
    if (rootBypasses && ::geteuid() == 0) QSKIP("root reads every file");
    try {
        ReadOnlyFile file(path);
        QFAIL("opened");
    } catch (const InOutError& error) {
        QCOMPARE(error.message(), message);
        QCOMPARE(error.details(), details);
    }
    // tryOpen meets the same obstacle but reports it by an empty result, without an exception.
    QVERIFY(!ReadOnlyFile::tryOpen(path));
}

void DocumentCoreTest::otherErrnoValuesKeepTheirTexts() {
    try {
        // The braces matter: with round brackets the line would declare a function named file and
        // open nothing.
        ReadOnlyFile file{QString()};
        QFAIL("opened");
    } catch (const InOutError& error) {
        QCOMPARE(error.message(), QStringLiteral("File not found"));
    }
    // EMFILE has a text of its own, while EIO falls back to the general one with its number.
    QCOMPARE(InOutError::fromErrno(EMFILE).message(), QStringLiteral("Too many open files"));
    QCOMPARE(InOutError::fromErrno(EIO).message(), QStringLiteral("I/O error %1").arg(EIO));
}

// The two ways of reading differ at the end of the file: readUpTo gives what there is, readAt
// gives the full length or raises an error. Asking for 10 bytes of 5 stands for a file that has
// lost its tail.
void DocumentCoreTest::readingPastAShrunkenFileFails() {
    const ReadOnlyFile file(writeFile("short.txt", "12345"));
    QCOMPARE(file.readAt(1, 3), QByteArray("234"));
    QCOMPARE(file.readUpTo(3, 10), QByteArray("45"));
    try {
        file.readAt(0, 10);
        QFAIL("no error raised");
    } catch (const InOutError& error) {
        QCOMPARE(error.message(), QStringLiteral("Read beyond end of file"));
        QVERIFY(error.details().startsWith(m_dir.filePath("short.txt") + ": "));
    }
}

void DocumentCoreTest::checkedArithmeticRaisesOverflow() {
    // The sum is exactly the largest qint32 and must still pass; the next line goes one beyond it.
    QCOMPARE(checkedAdd<qint32>(2147483637, 10), 2147483647);
    QVERIFY_THROWS_EXCEPTION(OverflowError, checkedAdd<qint32>(2147483647, 1));
    // The smallest qint32 is written as a difference because 2147483648 does not fit an int, and
    // the minus sign is applied after the number is read.
    QVERIFY_THROWS_EXCEPTION(OverflowError, checkedSub<qint32>(-2147483647 - 1, 1));
    // 2^16 times 2^15 is 2^31, one more than the largest qint32.
    QVERIFY_THROWS_EXCEPTION(OverflowError, checkedMul<qint32>(65536, 32768));
    // A floating-point value that does not fit raises a range error, not an overflow, so the two
    // must not be merged in a catch.
    QVERIFY_THROWS_EXCEPTION(RangeError, roundedToInt<qint32>(2147483648.0));
    // 2^63 - 1 is no double: the largest one below 2^63 fits, 2^63 does not.
    QCOMPARE(roundedToInt<qint64>(9223372036854774784.0), Q_INT64_C(9223372036854774784));
    QVERIFY_THROWS_EXCEPTION(RangeError, roundedToInt<qint64>(9223372036854775808.0));
}

// Both ties go to the even neighbour, 706.5 down and 707.5 up. Rounding halves up would give 707
// for the first, and cutting off the fraction 707 for the second. 706.61 is no tie and goes to the
// nearest number.
void DocumentCoreTest::roundingIsHalfToEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("706.5") << 706.5 << 706;
    QTest::newRow("707.5") << 707.5 << 708;
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("706.61") << 706.61 << 707;
}

void DocumentCoreTest::roundingIsHalfToEven() {
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(roundedToInt<qint32>(value), rounded);
}

// The tests need files and an event-free core application, but no display, so the main function
// without a GUI is enough.
QTEST_GUILESS_MAIN(DocumentCoreTest)
#include "tst_documentcore.moc"
