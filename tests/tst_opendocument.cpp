// The open document: how its format reads and writes, and that each of its
// operations either succeeds whole or leaves it as it was.
#include "document/opendocument.h"
#include "platform/errors.h"
#include "platform/savefile.h"
#include "support/fb2books.h"
#include "support/fixtures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TextEncoding)
Q_DECLARE_METATYPE(std::optional<TextEncoding>)
Q_DECLARE_METATYPE(TextFormat)
Q_DECLARE_METATYPE(DocumentMode)

class OpenDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void formatReadsAndWrites_data();
    void formatReadsAndWrites();
    void charsetKindAsBookmarksStoreIt_data();
    void charsetKindAsBookmarksStoreIt();
    void aFailedOpenChangesNothing();
    void aPageTurnIsNoOtherDocument();
    void aPageTheBookDoesNotHave();
    void preparedFb2PagesAreThePagesOfTheBook();
    void saveWritesTheMarkAndTakesTheFile();
    void aFailedSaveChangesNothing();

private:
    // A book of `pages` full pages of Windows text, opened.
    void openBook(OpenDocument& document, int pages);
    QTemporaryDir m_dir;
};

void OpenDocumentTest::formatReadsAndWrites_data() {
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<std::optional<TextEncoding>>("fileMark");
    QTest::addColumn<TextFormat>("read");
    QTest::addColumn<TextFormat>("written");
    const std::optional<TextEncoding> none;
    QTest::newRow("Windows text") << TextEncoding::Win1251 << none
                                  << TextFormat{TextEncoding::Win1251, false}
                                  << TextFormat{TextEncoding::Win1251, false};
    QTest::newRow("UTF-8 with its mark")
        << TextEncoding::Utf8 << std::optional(TextEncoding::Utf8)
        << TextFormat{TextEncoding::Utf8, true} << TextFormat{TextEncoding::Utf8, true};
    // The mark's bytes are characters of the text read in another encoding.
    QTest::newRow("a UTF-8 mark read as Windows text")
        << TextEncoding::Win1251 << std::optional(TextEncoding::Utf8)
        << TextFormat{TextEncoding::Win1251, false} << TextFormat{TextEncoding::Win1251, false};
    // Read without a mark, since the file has none; written with one, as
    // nothing tells UTF-16 without it.
    QTest::newRow("UTF-16 chosen for a file without a mark")
        << TextEncoding::Utf16LE << none << TextFormat{TextEncoding::Utf16LE, false}
        << TextFormat{TextEncoding::Utf16LE, true};
    QTest::newRow("UTF-16BE with its mark")
        << TextEncoding::Utf16BE << std::optional(TextEncoding::Utf16BE)
        << TextFormat{TextEncoding::Utf16BE, true} << TextFormat{TextEncoding::Utf16BE, true};
}

void OpenDocumentTest::formatReadsAndWrites() {
    QFETCH(TextEncoding, encoding);
    QFETCH(std::optional<TextEncoding>, fileMark);
    QFETCH(TextFormat, read);
    QFETCH(TextFormat, written);
    const DocumentFormat format{encoding, fileMark, false};
    QCOMPARE(format.read(), read);
    QCOMPARE(format.written(), written);
    // Once written so, the file's mark is what was written.
    const DocumentFormat saved = format.writtenAs(written);
    QCOMPARE(saved.read(), written);
    QCOMPARE(saved.written(), written);
}

void OpenDocumentTest::charsetKindAsBookmarksStoreIt_data() {
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("crLfPages");
    QTest::addColumn<DocumentMode>("mode");
    QTest::addColumn<qint32>("kind");
    QTest::addColumn<QString>("panel");
    QTest::newRow("a DOS book") << TextEncoding::Dos866 << false << DocumentMode::Book << 1
                                << u"DOS"_s;
    QTest::newRow("a Windows book")
        << TextEncoding::Win1251 << false << DocumentMode::Book << 2 << u"WIN"_s;
    QTest::newRow("a Windows book without CR")
        << TextEncoding::Win1251 << true << DocumentMode::Book << 3 << u"WIN_CR"_s;
    // The pages gain their CR bytes in any encoding; only Windows text says so.
    QTest::newRow("a UTF-8 book without CR")
        << TextEncoding::Utf8 << true << DocumentMode::Book << 3 << u"UTF-8"_s;
    // The notepad keeps its line breaks: Windows text, as bookmarks had it.
    QTest::newRow("a notepad text without CR")
        << TextEncoding::Win1251 << true << DocumentMode::Notepad << 2 << u"WIN"_s;
    QTest::newRow("a DOS notepad text")
        << TextEncoding::Dos866 << false << DocumentMode::Notepad << 2 << u"DOS"_s;
}

void OpenDocumentTest::charsetKindAsBookmarksStoreIt() {
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, crLfPages);
    QFETCH(DocumentMode, mode);
    QFETCH(qint32, kind);
    QFETCH(QString, panel);
    const DocumentFormat format{encoding, std::nullopt, crLfPages};
    QCOMPARE(storedCharsetKind(format, mode), kind);
    QCOMPARE(encodingPanelText(format, mode), panel);
}

void OpenDocumentTest::openBook(OpenDocument& document, int pages) {
    const QString path = writeFixture(m_dir, u"book.txt"_s, QByteArray(pages * 16384, 'a'));
    OpenRequest request;
    request.path = path;
    request.asBook = true;
    document.take(readDocument(request).document);
}

void OpenDocumentTest::aFailedOpenChangesNothing() {
    OpenDocument document;
    openBook(document, 2);
    const quint64 generation = document.generation();
    const QSignalSpy changes(&document, &OpenDocument::changed);
    OpenRequest request;
    request.path = m_dir.filePath(u"missing.txt"_s);
    QVERIFY_THROWS_EXCEPTION(InOutError, readDocument(request));
    request.path = m_dir.path(); // a folder
    QVERIFY_THROWS_EXCEPTION(InOutError, readDocument(request));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(document.path(), m_dir.filePath(u"book.txt"_s));
    QCOMPARE(document.pageCount(), 3);
    QCOMPARE(document.generation(), generation);
}

// What a search through the book started on stays what it reads while the
// pages turn; another encoding is another reading.
void OpenDocumentTest::aPageTurnIsNoOtherDocument() {
    OpenDocument document;
    openBook(document, 2);
    const quint64 generation = document.generation();
    QSignalSpy changes(&document, &OpenDocument::changed);
    QCOMPARE(document.readPage(2), QString(16384, u'a'));
    document.setPage(2);
    QCOMPARE(document.page(), 2);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(document.generation(), generation);
    document.setFormat(document.format().choosing(TextEncoding::Dos866));
    QCOMPARE(changes.count(), 2);
    QVERIFY(document.generation() != generation);
    QCOMPARE(document.page(), 2);
}

void OpenDocumentTest::aPageTheBookDoesNotHave() {
    OpenDocument document;
    openBook(document, 2);
    try {
        document.readPage(5);
        QFAIL("page 5 was read");
    } catch (const RangeError& error) {
        QCOMPARE(error.details(),
                 document.path() + u": no page 5: the book has 3 pages (32768 bytes)"_s);
    }
    QCOMPARE(document.page(), 1);
}

// The pages an FB2 turn takes ready-made are the pages of the book, the
// page asked for at once, turned past before it was built, or gone with
// its file.
void OpenDocumentTest::preparedFb2PagesAreThePagesOfTheBook() {
    const QString path = writeFixture(
        m_dir, u"книга.fb2"_s, withDeclaration(fb2Chapters(60, 60), "UTF-8", TextEncoding::Utf8));
    OpenRequest request;
    request.path = path;
    request.fb2 = true;
    OpenDocument document;
    document.take(readDocument(request).document);
    const qint32 pages = document.pageCount();
    QVERIFY(pages >= 8);
    const Fb2FileBytes bytes(path);
    const auto textOf = [&](qint32 page) {
        return buildFb2Page(*document.fb2(), bytes, page).plainText();
    };
    // Asked for at once, while the pages beside it may still be building.
    document.prepareFb2Neighbours(4, document.readFb2Page(4));
    QCOMPARE(document.readFb2Page(5).plainText(), textOf(5));
    QCOMPARE(document.readFb2Page(3).plainText(), textOf(3));
    QCOMPARE(document.readFb2Page(4).plainText(), textOf(4));
    // Turned past: a page far away is asked for before those beside page 4
    // were built, then they are.
    document.prepareFb2Neighbours(4, document.readFb2Page(4));
    QCOMPARE(document.readFb2Page(pages).plainText(), textOf(pages));
    QCOMPARE(document.readFb2Page(5).plainText(), textOf(5));
    QCOMPARE(document.readFb2Page(3).plainText(), textOf(3));
    // Turned one by one through the book.
    for (qint32 page = 1; page <= pages; ++page) {
        const Fb2Page shown = document.readFb2Page(page);
        QCOMPARE(shown.plainText(), textOf(page));
        document.prepareFb2Neighbours(page, shown);
    }
    // Once the file is gone a page not kept says so, as without them.
    document.prepareFb2Neighbours(2, document.readFb2Page(2));
    QVERIFY(QFile::remove(path));
    QVERIFY_THROWS_EXCEPTION(InOutError, document.readFb2Page(pages));
}

void OpenDocumentTest::saveWritesTheMarkAndTakesTheFile() {
    OpenDocument document;
    document.becomeUntitled();
    const QString path = m_dir.filePath(u"saved.txt"_s);
    const QSignalSpy changes(&document, &OpenDocument::changed);
    document.save(path, {TextEncoding::Utf16LE, true}, encodeText(u"ёж"_s, TextEncoding::Utf16LE));
    QCOMPARE(readBytes(path), QByteArray("\xFF\xFE\x51\x04\x36\x04", 6));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(document.path(), path);
    QCOMPARE(document.format().fileMark, std::optional(TextEncoding::Utf16LE));
    QCOMPARE(document.format().written(), (TextFormat{TextEncoding::Utf16LE, true}));
    QCOMPARE(document.loaded().bytes, readBytes(path));
    QCOMPARE(document.loaded().path, path);
    QCOMPARE(document.stamp(), fileStamp(path));
}

void OpenDocumentTest::aFailedSaveChangesNothing() {
    OpenDocument document;
    document.becomeUntitled();
    const QSignalSpy changes(&document, &OpenDocument::changed);
    const QString path = m_dir.filePath(u"no folder/saved.txt"_s);
    QVERIFY_THROWS_EXCEPTION(SaveError,
                             document.save(path, {TextEncoding::Win1251, false}, "text"));
    QCOMPARE(changes.count(), 0);
    QVERIFY(document.isUntitled());
    QVERIFY(document.loaded().path.isEmpty());
}

QTEST_GUILESS_MAIN(OpenDocumentTest)
#include "tst_opendocument.moc"
