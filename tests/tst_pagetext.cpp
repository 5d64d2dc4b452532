// A book page's text from the file's bytes: pages cut at every place join to
// the file's text, each holding whole characters.
#include "document/pagetext.h"
#include "state/readerstate.h"
#include "support/bytes.h"

#include <QStringEncoder>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The pages of `bytes`, `pageSize` bytes each, read and made text as a
// book's pages are.
QStringList pagesOf(const QByteArray& bytes, qint64 pageSize, TextFormat format, qint32 kind) {
    QStringList pages;
    for (qint64 offset = 0; offset < bytes.size(); offset += pageSize) {
        const PageSpan span{offset, std::min(pageSize, bytes.size() - offset)};
        const PageRead where = pageReadFor(span, bytes.size(), format);
        pages << pageTextOf(QByteArrayView(bytes).sliced(where.offset, where.length), where, format,
                            kind == EncodingKinds::WinWithoutCr);
    }
    return pages;
}

QByteArray encoded(const QString& text, QStringConverter::Encoding encoding) {
    return QStringEncoder(encoding)(text);
}

} // namespace

class PageTextTest : public QObject {
    Q_OBJECT

private slots:
    void pagesJoinToTheFile_data();
    void pagesJoinToTheFile();
    void pageTextKeepsNul_data();
    void pageTextKeepsNul();
    void windowsTextWithoutCrGetsCrLf_data();
    void windowsTextWithoutCrGetsCrLf();
};

void PageTextTest::pagesJoinToTheFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextFormat>("format");
    QTest::addColumn<QString>("text"); // the file's, without its byte-order mark
    QTest::addColumn<bool>("wellFormed");

    // Characters of one to four bytes of UTF-8, and surrogate pairs.
    const QString mixed = u"ab ё\r\n\U0001F600Жж€x\n中\U00010348я"_s;
    const auto utf8 = TextFormat{TextEncoding::Utf8, false};
    QTest::newRow("UTF-8") << encoded(mixed, QStringConverter::Utf8) << utf8 << mixed << true;
    QTest::newRow("UTF-8 with its mark")
        << "\xEF\xBB\xBF"_bytes + encoded(mixed, QStringConverter::Utf8)
        << TextFormat{TextEncoding::Utf8, true} << mixed << true;
    // Broken bytes are kept one character each, wherever the pages cut.
    QTest::newRow("UTF-8 with broken bytes")
        << "a\xE2\x82\x80\x80\xF0\x9F z\xD0"_bytes << utf8
        << u"a\u2080"_s + QChar(0xDC80) + QChar(0xDCF0) + QChar(0xDC9F) + u" z"_s + QChar(0xDCD0)
        << false;
    QTest::newRow("UTF-16LE with its mark")
        << "\xFF\xFE"_bytes + encoded(mixed, QStringConverter::Utf16LE)
        << TextFormat{TextEncoding::Utf16LE, true} << mixed << true;
    QTest::newRow("UTF-16BE with its mark")
        << "\xFE\xFF"_bytes + encoded(mixed, QStringConverter::Utf16BE)
        << TextFormat{TextEncoding::Utf16BE, true} << mixed << true;
    QTest::newRow("UTF-16LE without a mark")
        << encoded(mixed, QStringConverter::Utf16LE) << TextFormat{TextEncoding::Utf16LE, false}
        << mixed << true;
    const QString russian = u"Съешь же ещё\r\nэтих булок ╔═╗"_s;
    QTest::newRow("DOS text") << dos(russian) << TextFormat{TextEncoding::Dos866, false} << russian
                              << true;
    QTest::newRow("KOI8-R") << koi8(u"Съешь же ещё\r\nэтих булок"_s)
                            << TextFormat{TextEncoding::Koi8R, false}
                            << u"Съешь же ещё\r\nэтих булок"_s << true;
}

// Pages of 1 to 9 bytes cut every character at every place it can be cut:
// a character a page's end cuts is that page's, whole, and the next page
// starts after it. (UTF-16 pages are cut at even offsets, as 16384 is.)
void PageTextTest::pagesJoinToTheFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextFormat, format);
    QFETCH(QString, text);
    QFETCH(bool, wellFormed);
    for (qint64 pageSize = 1; pageSize <= 9; ++pageSize) {
        if (isUtf16(format.encoding) && pageSize % 2 != 0) continue;
        const QStringList pages = pagesOf(bytes, pageSize, format, EncodingKinds::Win);
        const QString where = QStringLiteral("pages of %1 bytes").arg(pageSize);
        QVERIFY2(pages.join(QString()) == text, qPrintable(where));
        if (!wellFormed) continue;
        for (const QString& page : pages)
            QVERIFY2(page.isValidUtf16(), qPrintable(where));
    }
}

// A book page holds every byte, a NUL too: the view shows it.
void PageTextTest::pageTextKeepsNul_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextFormat>("format");
    QTest::addColumn<QString>("text");

    QTest::newRow("Windows text") << "ab\0cd"_bytes << TextFormat{} << u"ab\0cd"_s;
    QTest::newRow("UTF-8") << "\xD0\xB6\0\xD0\xB6"_bytes << TextFormat{TextEncoding::Utf8, false}
                           << u"ж\0ж"_s;
    // A NUL is a whole unit of two bytes: the zero byte of a letter is none.
    QTest::newRow("UTF-16LE") << "\xFF\xFE\x36\x04\x00\x00\x36\x04"_bytes
                              << TextFormat{TextEncoding::Utf16LE, true} << u"ж\0ж"_s;
    QTest::newRow("UTF-16BE, a letter's zero byte")
        << "\x00\x61\x04\x36"_bytes << TextFormat{TextEncoding::Utf16BE, false} << u"aж"_s;
}

void PageTextTest::pageTextKeepsNul() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextFormat, format);
    QFETCH(QString, text);
    QCOMPARE(pagesOf(bytes, bytes.size(), format, EncodingKinds::Win), QStringList{text});
}

void PageTextTest::windowsTextWithoutCrGetsCrLf_data() {
    QTest::addColumn<qint32>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("Windows text without CR") << EncodingKinds::WinWithoutCr << u"а\r\nб\r\nв"_s;
    QTest::newRow("Windows text with its own CR") << EncodingKinds::Win << u"а\nб\rв"_s;
}

// What detection found for the whole file holds on every page.
void PageTextTest::windowsTextWithoutCrGetsCrLf() {
    QFETCH(qint32, kind);
    QFETCH(QString, text);
    QCOMPARE(pagesOf(win(u"а\nб\rв"_s), 64, TextFormat{}, kind), QStringList{text});
}

QTEST_APPLESS_MAIN(PageTextTest)
#include "tst_pagetext.moc"
