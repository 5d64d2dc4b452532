// FB2 books read by the streaming index and built page by page, on books the
// test writes: each element, each encoding, entities, cut, broken and
// hostile files, and a large book whose pages must join to its whole text.
#include "fb2/fb2index.h"
#include "fb2/fb2page.h"
#include "platform/errors.h"
#include "platform/textcodec.h"
#include "support/fb2books.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

const QString& Root = Fb2Root;
const QString& Description = Fb2Description;

// The body goes inside a complete book with a root and a description, so page 1 of what it makes
// opens with title page blocks. blocksOf drops those, and wholeText keeps them.
QString book(const QString& body, const QString& tail = {}) {
    return fb2Book(body, tail);
}

// The byte source is a temporary that is gone when this returns. The index holds places in the
// bytes rather than the text, so a caller must pass the same bytes again to build a page. The name
// given here is the one expected at the front of the error details in notFictionBookIsRefused.
Fb2Index indexOf(const QByteArray& bytes) {
    return indexFb2(Fb2MemoryBytes(bytes), u"книга.fb2"_s);
}

// Every page's plain text, one after another.
QString wholeText(const Fb2Index& index, const QByteArray& bytes) {
    const Fb2MemoryBytes source(bytes);
    QStringList pages;
    // Pages count from 1 and the last is pageCount() itself, so a loop from 0 or one that stops
    // short would ask for a wrong page or lose the end of the book.
    for (qint32 page = 1; page <= index.pageCount(); ++page)
        pages << buildFb2Page(index, source, page).plainText();
    // One line feed stands between pages as it does between paragraphs of a page, so a search for
    // two neighbouring paragraphs works on either side of a page border.
    return pages.join(u'\n');
}

// Indexes the bytes anew on each call, builds the one page asked for and leaves just the blocks of
// the book's own text. Without the filter the tests that expect exactly one block on page 1 would
// also count the author, the title, the annotation and the cover.
QList<Fb2Block> blocksOf(const QByteArray& bytes, qint32 page = 1) {
    const Fb2Index index = indexOf(bytes);
    QList<Fb2Block> blocks = buildFb2Page(index, Fb2MemoryBytes(bytes), page).blocks;
    // The title page is tested on its own.
    blocks.removeIf(
        [](const Fb2Block& block) { return block.containers & Fb2Container::TitlePage; });
    return blocks;
}

// The declaration names the same encoding the text is written in. Tests that need the two to
// disagree call withDeclaration themselves.
QByteArray utf8Book(const QString& body, const QString& tail = {}) {
    return withDeclaration(book(body, tail), "UTF-8", TextEncoding::Utf8);
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data is no
// test: it fills the table for the slot of the same name, which then runs once per row and reads
// the row with QFETCH. No state passes between tests, as each one makes its own bytes.
class Fb2CoreTest : public QObject {
    Q_OBJECT

private slots:
    void eachBlockKind_data();
    void eachBlockKind();
    void inlineRuns_data();
    void inlineRuns();
    void titlePageAndCaption();
    void encodings_data();
    void encodings();
    void htmlEntitiesAreRead();
    void unknownElementsAreReadForTheirText();
    void cutFileKeepsWhatCameBefore_data();
    void cutFileKeepsWhatCameBefore();
    void brokenFileNamesTheLine();
    void entityBombIsRefused();
    void externalEntitiesAreNeverRead();
    void notFictionBookIsRefused_data();
    void notFictionBookIsRefused();
    void largeBookPagesJoinToItsText_data();
    void largeBookPagesJoinToItsText();
    void longParagraphIsCutInside();
    void notesSectionsAndImages();
    void plainTextExport();
    void readsFromAFile();
    void bodyOutsideTheRootIsNoBody();
    void sectionInsideATitle();
    void binariesAfterABrokenUtf16UnitKeepTheirPlaces();
    void bytesOfNoUtf8CharacterReadAsOneEach();
    void firstPagesAloneAreThePagesOfTheWhole();
    void largeImageIsReadInPieces_data();
    void largeImageIsReadInPieces();
};

// Each row is a body that must give exactly one block. The level is the number of sections open
// around it: 0 for a title straight in the body, 1 in a section, 2 in a section of a section. The
// containers are flags for the elements around the block other than sections.
void Fb2CoreTest::eachBlockKind_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("containers");
    QTest::addColumn<QString>("text");

    QTest::newRow("paragraph") << u"<section><p>Текст</p></section>"_s << int(Fb2Block::Paragraph)
                               << 1 << 0 << u"Текст"_s;
    QTest::newRow("section title") << u"<section><title><p>Глава</p></title></section>"_s
                                   << int(Fb2Block::Title) << 1 << 0 << u"Глава"_s;
    // The outer section has no text of its own, so it adds no block and shows only as the second
    // level.
    QTest::newRow("nested section title")
        << u"<section><section><title><p>Часть</p></title></section></section>"_s
        << int(Fb2Block::Title) << 2 << 0 << u"Часть"_s;
    QTest::newRow("body title") << u"<title><p>Книга</p></title>"_s << int(Fb2Block::Title) << 0
                                << 0 << u"Книга"_s;
    QTest::newRow("subtitle") << u"<section><subtitle>* * *</subtitle></section>"_s
                              << int(Fb2Block::Subtitle) << 1 << 0 << u"* * *"_s;
    // The kind stays Paragraph inside an epigraph, and the flag alone tells where it stands. The
    // same holds for the cite row below.
    QTest::newRow("epigraph") << u"<section><epigraph><p>Слова</p></epigraph></section>"_s
                              << int(Fb2Block::Paragraph) << 1 << int(Fb2Container::Epigraph)
                              << u"Слова"_s;
    QTest::newRow("text-author")
        << u"<section><epigraph><text-author>Пушкин</text-author></epigraph></section>"_s
        << int(Fb2Block::TextAuthor) << 1 << int(Fb2Container::Epigraph) << u"Пушкин"_s;
    QTest::newRow("cite") << u"<section><cite><p>Цитата</p></cite></section>"_s
                          << int(Fb2Block::Paragraph) << 1 << int(Fb2Container::Cite)
                          << u"Цитата"_s;
    // Flags add up on the way in: the verse carries both the poem and the stanza around it.
    QTest::newRow("verse") << u"<section><poem><stanza><v>Строка</v></stanza></poem></section>"_s
                           << int(Fb2Block::Verse) << 1
                           << int(Fb2Container::Poem | Fb2Container::Stanza) << u"Строка"_s;
    // An empty line is a block of its own with empty text, so code that skips blocks without text
    // would lose it.
    QTest::newRow("empty-line") << u"<section><empty-line/></section>"_s << int(Fb2Block::EmptyLine)
                                << 1 << 0 << QString();
    // An image stands in the text as the single character U+FFFC, so it takes up one position and
    // its text is not empty.
    QTest::newRow("image") << u"<section><image l:href=\"#pic\"/></section>"_s
                           << int(Fb2Block::Image) << 1 << 0 << u"\uFFFC"_s;
    // The cells of a row become one text parted by tabs, and header and plain cells are treated
    // alike.
    QTest::newRow("table row")
        << u"<section><table><tr><th>А</th><td>Б</td></tr></table></section>"_s
        << int(Fb2Block::TableRow) << 1 << int(Fb2Container::Table) << u"А\tБ"_s;
    // Runs of spaces and line feeds inside the paragraph become one space, and those at its two
    // ends vanish.
    QTest::newRow("spaces of the layout collapse")
        << u"<section><p>\n   Два\n   слова  </p></section>"_s << int(Fb2Block::Paragraph) << 1 << 0
        << u"Два слова"_s;
}

void Fb2CoreTest::eachBlockKind() {
    QFETCH(QString, body);
    QFETCH(int, kind);
    QFETCH(int, level);
    QFETCH(int, containers);
    QFETCH(QString, text);
    const QList<Fb2Block> blocks = blocksOf(utf8Book(body));
    // QCOMPARE leaves the function when it fails, so blocks[0] below is reached only when there is
    // a block to read.
    QCOMPARE(blocks.size(), 1);
    QCOMPARE(int(blocks[0].kind), kind);
    QCOMPARE(blocks[0].level, level);
    QCOMPARE(int(blocks[0].containers), containers);
    QCOMPARE(blocks[0].text(), text);
    // The image keeps the id without the leading '#' of the link: "#pic" in the row gives "pic",
    // the form in which the binaries are looked up.
    if (kind == Fb2Block::Image) QCOMPARE(blocks[0].image, u"pic"_s);
}

// Each inner piece is set between two plain words by inlineRuns and must come out as one run with
// the text x. The style is a set of flags, 0 for plain text.
void Fb2CoreTest::inlineRuns_data() {
    QTest::addColumn<QString>("inner");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("href");

    QTest::newRow("emphasis") << u"<emphasis>x</emphasis>"_s << int(Fb2Style::Emphasis)
                              << QString();
    QTest::newRow("strong") << u"<strong>x</strong>"_s << int(Fb2Style::Strong) << QString();
    QTest::newRow("sup") << u"<sup>x</sup>"_s << int(Fb2Style::Sup) << QString();
    QTest::newRow("sub") << u"<sub>x</sub>"_s << int(Fb2Style::Sub) << QString();
    QTest::newRow("strikethrough")
        << u"<strikethrough>x</strikethrough>"_s << int(Fb2Style::Strikethrough) << QString();
    QTest::newRow("code") << u"<code>x</code>"_s << int(Fb2Style::Code) << QString();
    // Nested styles join in one run with both flags, not in two runs.
    QTest::newRow("strong inside emphasis")
        << u"<emphasis><strong>x</strong></emphasis>"_s
        << int(Fb2Style::Emphasis | Fb2Style::Strong) << QString();
    // A link has no style flag: it is known by its href alone. The href keeps its '#', unlike the
    // image id of a block.
    QTest::newRow("note link") << u"<a l:href=\"#n1\" type=\"note\">x</a>"_s << 0 << u"#n1"_s;
    // The sup stands inside the link, so the run must take the href from the outer element and the
    // style from the inner one.
    QTest::newRow("raised note link")
        << u"<a l:href=\"#n2\" type=\"note\"><sup>x</sup></a>"_s << int(Fb2Style::Sup) << u"#n2"_s;
}

void Fb2CoreTest::inlineRuns() {
    QFETCH(QString, inner);
    QFETCH(int, style);
    QFETCH(QString, href);
    // The spaces next to the inner element belong to the plain runs. They must outlive the
    // collapsing of spaces, or the words would stick together as "доx".
    const QList<Fb2Block> blocks =
        blocksOf(utf8Book(u"<section><p>до "_s + inner + u" после</p></section>"_s));
    QCOMPARE(blocks.size(), 1);
    const QList<Fb2Run>& runs = blocks[0].runs;
    // Three runs exactly: the text before, the inner piece and the text after. A reader that cut
    // text into more runs than the styles call for would fail here.
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs[0].text, u"до "_s);
    QCOMPARE(runs[0].style, 0);
    QCOMPARE(runs[1].text, u"x"_s);
    QCOMPARE(int(runs[1].style), style);
    QCOMPARE(runs[1].href, href);
    QCOMPARE(runs[2].text, u" после"_s);
    QCOMPARE(blocks[0].text(), u"до x после"_s);
}

void Fb2CoreTest::titlePageAndCaption() {
    const QByteArray bytes = utf8Book(u"<section><p>Текст</p></section>"_s);
    const Fb2Index index = indexOf(bytes);
    QCOMPARE(index.titleInfo.title, u"Война и мир"_s);
    QCOMPARE(index.titleInfo.authors, QStringList{u"Лев Толстой"_s});
    QCOMPARE(index.titleInfo.annotation, QStringList{u"Роман-эпопея."_s});
    QCOMPARE(index.titleInfo.coverImage, u"cover.png"_s);
    QCOMPARE(index.titleInfo.caption(), u"Лев Толстой — Война и мир"_s);
    // Built directly, since blocksOf would take away the very blocks checked here.
    const Fb2Page page = buildFb2Page(index, Fb2MemoryBytes(bytes), 1);
    QStringList texts;
    for (const Fb2Block& block : page.blocks)
        texts << block.text();
    // The order is author, title, annotation and cover, then a block with empty text, then the
    // book's own text. The indexes 1 and 3 below rest on this order.
    QCOMPARE(texts, (QStringList{u"Лев Толстой"_s, u"Война и мир"_s, u"Роман-эпопея."_s,
                                 u"\uFFFC"_s, QString(), u"Текст"_s}));
    QCOMPARE(page.blocks[1].kind, Fb2Block::Title);
    QCOMPARE(page.blocks[3].image, u"cover.png"_s);
}

// Each row pairs a whole file with the encoding the index must settle on, whether from a mark, a
// declaration or the bytes themselves. The text is Cyrillic, so a wrong choice would show in the
// words too.
void Fb2CoreTest::encodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");

    const QString text = book(u"<section><p>Съешь же ещё этих мягких булок</p></section>"_s);
    QTest::newRow("windows-1251") << withDeclaration(text, "windows-1251", TextEncoding::Win1251)
                                  << int(TextEncoding::Win1251);
    // XML allows either kind of quote around the name, and encoding names are compared without
    // regard to case.
    QTest::newRow("WINDOWS-1251 in single quotes")
        << withDeclaration(text, "WINDOWS-1251", TextEncoding::Win1251, '\'')
        << int(TextEncoding::Win1251);
    QTest::newRow("UTF-8") << withDeclaration(text, "UTF-8", TextEncoding::Utf8)
                           << int(TextEncoding::Utf8);
    QTest::newRow("koi8-r") << withDeclaration(text, "koi8-r", TextEncoding::Koi8R)
                            << int(TextEncoding::Koi8R);
    QTest::newRow("cp866") << withDeclaration(text, "cp866", TextEncoding::Dos866)
                           << int(TextEncoding::Dos866);
    QTest::newRow("IBM866") << withDeclaration(text, "IBM866", TextEncoding::Dos866)
                            << int(TextEncoding::Dos866);
    // The name UTF-16 does not tell the byte order, so the two rows share this text and differ in
    // the mark in front and the order of bytes. The declaration is encoded with the text and can't
    // be found by a search for single-byte characters.
    const QString declared = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"_s + text;
    QTest::newRow("UTF-16LE with its mark")
        << "\xFF\xFE" + encodeText(declared, TextEncoding::Utf16LE) << int(TextEncoding::Utf16LE);
    QTest::newRow("UTF-16BE with its mark")
        << "\xFE\xFF" + encodeText(declared, TextEncoding::Utf16BE) << int(TextEncoding::Utf16BE);
    QTest::newRow("no declaration: UTF-8")
        << encodeText(text, TextEncoding::Utf8) << int(TextEncoding::Utf8);
    // The declaration is wrong on purpose: windows-1251 Cyrillic does not form good UTF-8, so the
    // bytes win over the name.
    QTest::newRow("declared UTF-8, not UTF-8: detected")
        << withDeclaration(text, "UTF-8", TextEncoding::Win1251) << int(TextEncoding::Win1251);
    QTest::newRow("no declaration, not UTF-8: detected")
        << encodeText(text, TextEncoding::Win1251) << int(TextEncoding::Win1251);
    // The three bytes of the mark come before the declaration, which must still be found behind
    // them.
    QTest::newRow("UTF-8 with its mark")
        << "\xEF\xBB\xBF" + withDeclaration(text, "utf-8", TextEncoding::Utf8)
        << int(TextEncoding::Utf8);
}

void Fb2CoreTest::encodings() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    const Fb2Index index = indexOf(bytes);
    QCOMPARE(int(index.encoding.encoding), encoding);
    QVERIFY2(index.fault.isEmpty(), qPrintable(index.fault));
    // The title comes from the index pass and the paragraph below from the page pass. Both are
    // checked because each decodes the bytes for itself.
    QCOMPARE(index.titleInfo.title, u"Война и мир"_s);
    const QList<Fb2Block> blocks = blocksOf(bytes);
    QCOMPARE(blocks.size(), 1);
    QCOMPARE(blocks[0].text(), u"Съешь же ещё этих мягких булок"_s);
}

void Fb2CoreTest::htmlEntitiesAreRead() {
    // Of the named entities used here XML itself defines only amp; the others come from HTML, and
    // a plain XML parser stops at them. The number in &#1046; is a Unicode code point, U+0416, and
    // has nothing to do with the windows-1251 code of the letter.
    const QByteArray bytes = withDeclaration(
        book(
            u"<section><p>&laquo;Да&raquo;&nbsp;&mdash; сказал&hellip; &amp; &#1046;</p></section>"_s),
        "windows-1251", TextEncoding::Win1251);
    const QList<Fb2Block> blocks = blocksOf(bytes);
    QCOMPARE(blocks.size(), 1);
    // The no-break space stays as U+00A0 and is not collapsed like the spaces of the layout.
    QCOMPARE(blocks[0].text(), u"«Да»\u00A0— сказал… & Ж"_s);
}

void Fb2CoreTest::unknownElementsAreReadForTheirText() {
    // Inside a paragraph the unknown element is passed through and its text joins the words around
    // it. Straight in a section there is no paragraph to join, so its text makes a block of its
    // own, hence two blocks.
    const QList<Fb2Block> blocks = blocksOf(utf8Book(
        u"<section><p>один <foo bar=\"1\">два</foo> три</p><unknown>четыре</unknown></section>"_s));
    QCOMPARE(blocks.size(), 2);
    QCOMPARE(blocks[0].text(), u"один два три"_s);
    QCOMPARE(blocks[1].text(), u"четыре"_s);
}

void Fb2CoreTest::cutFileKeepsWhatCameBefore_data() {
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("partial"); // the start of the paragraph cut
    // Nine bytes: in UTF-8 four letters and the first byte of a fifth.
    QTest::newRow("UTF-8") << int(TextEncoding::Utf8) << u"Абза\uFFFD"_s;
    // The same nine bytes are nine whole characters here, counting the space, so nothing is left
    // half read.
    QTest::newRow("windows-1251") << int(TextEncoding::Win1251) << u"Абзац ном"_s;
}

void Fb2CoreTest::cutFileKeepsWhatCameBefore() {
    QFETCH(int, encoding);
    QFETCH(QString, partial);
    QString body;
    for (int i = 1; i <= 3000; ++i)
        body += u"<p>Абзац номер %1.</p>\n"_s.arg(i);
    const QByteArray whole =
        withDeclaration(book(u"<section>"_s + body + u"</section>"_s),
                        encodingName(TextEncoding(encoding)).toLatin1(), TextEncoding(encoding));
    // The place is searched for in the encoded bytes, so the offset and the 9 are bytes, not
    // characters. The cut falls in the first words of paragraph 2001, ahead of its number, which
    // is why "2001" must not appear in the text.
    const QByteArray cut =
        whole.left(whole.indexOf(encodeText(u"Абзац номер 2001."_s, TextEncoding(encoding))) + 9);
    const Fb2Index index = indexOf(cut);
    QVERIFY2(index.fault.startsWith(u"FB2: ошибка в строке "_s), qPrintable(index.fault));
    const QString text = wholeText(index, cut);
    // The full stop matters: without it the search would also be met by paragraphs 10, 100 or
    // 1000.
    QVERIFY(text.contains(u"Абзац номер 1."_s));
    QVERIFY(text.contains(u"Абзац номер 2000."_s));
    QVERIFY(!text.contains(u"2001"_s));
    // The paragraph the cut went through shows as far as it came.
    QVERIFY2(text.trimmed().endsWith(partial), qPrintable(text.right(40)));
    // The last page carries the fault of the index, so a reader who gets to the end of what could
    // be read is told why the text stops.
    QCOMPARE(buildFb2Page(index, Fb2MemoryBytes(cut), index.pageCount()).fault, index.fault);
}

void Fb2CoreTest::brokenFileNamesTheLine() {
    const QByteArray bytes = utf8Book(
        u"<section>\n<p>Первый</p>\n<p>Второй</p>\n<p>Третий</emphasis></p>\n<p>Четвёртый</p>\n</section>"_s);
    const Fb2Index index = indexOf(bytes);
    // The declaration's line, the book's, the section's, then the third.
    QVERIFY2(index.fault.startsWith(u"FB2: ошибка в строке 5: "_s), qPrintable(index.fault));
    // Paragraphs before the stray closing tag stay and those after it are not read. The check for
    // '<' makes sure that the rest is not shown as raw markup either.
    const QString text = wholeText(index, bytes);
    QVERIFY(text.contains(u"Первый\nВторой"_s));
    QVERIFY(!text.contains(u"Четвёртый"_s));
    QVERIFY(!text.contains(u'<'));
}

void Fb2CoreTest::entityBombIsRefused() {
    QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE FictionBook [\n<!ENTITY a0 \"lol\">\n";
    // Each entity is ten of the one before: a1 is ten times "lol", a2 a hundred times, and a9 a
    // thousand million times, three thousand million characters from a file of a few hundred bytes
    // or so.
    for (int i = 1; i < 10; ++i) {
        bomb += "<!ENTITY a" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            bomb += "&a" + QByteArray::number(i - 1) + ";";
        bomb += "\">\n";
    }
    bomb += "]>\n" + book(u"<section><p>Начало</p><p>&a9;</p></section>"_s).toUtf8();
    const Fb2Index index = indexOf(bomb);
    QVERIFY2(index.fault.startsWith(u"FB2: ошибка в строке "_s), qPrintable(index.fault));
    const QString text = wholeText(index, bomb);
    QVERIFY(text.contains(u"Начало"_s));
    // The limit is far above what the text before the entity needs and far below the full
    // expansion, so it fails if any large part of the entity was written out.
    QVERIFY(text.size() < 100000);
}

void Fb2CoreTest::externalEntitiesAreNeverRead() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file really exists and is closed before the book is read, so its words are on disk. With
    // a missing file the test would pass even if the entity were followed.
    QFile secret(dir.filePath(u"secret.txt"_s));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("TOPSECRET");
    secret.close();
    const QByteArray bytes =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE FictionBook [\n<!ENTITY x SYSTEM \"file://" +
        secret.fileName().toUtf8() + "\">\n]>\n" +
        book(u"<section><p>Начало &x; конец</p></section>"_s).toUtf8();
    const Fb2Index index = indexOf(bytes);
    // Only the absence of the file's words is required. Whether the entity gives a fault or
    // nothing at all is left open.
    QVERIFY(!wholeText(index, bytes).contains(u"TOPSECRET"_s));
}

void Fb2CoreTest::notFictionBookIsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // Well-formed XML with another root: the reason names the root element found, while the rows
    // below get the reason for bytes that are not XML.
    QTest::newRow("another XML") << QByteArray("<?xml version=\"1.0\"?><html><p>x</p></html>")
                                 << u"корневой элемент <html>"_s;
    QByteArray random;
    // The bytes look random but come from a formula, so each run tests the same ones. They take
    // the values 0 to 250, the first being 13 and the second 7932 % 251 = 151.
    for (int i = 0; i < 4096; ++i)
        random += char((i * 7919 + 13) % 251);
    QTest::newRow("random bytes") << random << u"это не XML"_s;
    QTest::newRow("empty file") << QByteArray() << u"это не XML"_s;
    QTest::newRow("plain text") << u"Глава 1\nЖили-были"_s.toUtf8() << u"это не XML"_s;
}

void Fb2CoreTest::notFictionBookIsRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    try {
        indexOf(bytes);
        // Reached only if indexOf returned. An exception of another type is not caught here and
        // fails the test as well.
        QFAIL("no error");
    } catch (const Fb2FormatError& error) {
        // The message is the same for each refusal; the file name and the reason go to the
        // details.
        QCOMPARE(error.message(), u"Файл не является книгой FB2"_s);
        QVERIFY2(error.details().startsWith(u"книга.fb2: "_s), qPrintable(error.details()));
        QVERIFY2(error.details().contains(reason), qPrintable(error.details()));
    }
}

void Fb2CoreTest::largeBookPagesJoinToItsText_data() {
    QTest::addColumn<int>("encoding");
    QTest::newRow("windows-1251") << int(TextEncoding::Win1251);
    QTest::newRow("UTF-8") << int(TextEncoding::Utf8);
    QTest::newRow("UTF-16LE") << int(TextEncoding::Utf16LE);
    // KOI8-R holds neither the angle quotes nor the emoji of the text, and windows-1251 lacks the
    // emoji. So the expected lines are later passed through the same codec before they are
    // compared.
    QTest::newRow("koi8-r") << int(TextEncoding::Koi8R);
}

void Fb2CoreTest::largeBookPagesJoinToItsText() {
    QFETCH(int, encoding);
    QString body;
    QStringList expected;
    // Makes 60 chapters of one title and 80 paragraphs, 4860 blocks, and puts the text wanted for
    // each block in expected, in reading order.
    for (int chapter = 1; chapter <= 60; ++chapter) {
        body += u"<section><title><p>Глава %1</p></title>\n"_s.arg(chapter);
        expected << u"Глава %1"_s.arg(chapter);
        for (int p = 1; p <= 80; ++p) {
            // The mix is deliberate: the emoji takes four bytes in UTF-8 and two units in UTF-16,
            // the letters one or two bytes, and the tags and the entity take bytes that give no
            // text or less of it. Places counted in characters instead of bytes would drift apart
            // quickly.
            const QString text = u"Глава %1, абзац %2: «длинное» предложение с ё и \U0001F600 "
                                 "и <emphasis>курсивом</emphasis> &amp; сноской"_s.arg(chapter)
                                     .arg(p);
            body += u"<p>"_s + text + u"</p>\r\n"_s;
            // Tags go first and the entity is decoded after them, which gives the text as a reader
            // sees it.
            QString plain = text;
            plain.replace(u"<emphasis>"_s, QString()).replace(u"</emphasis>"_s, QString());
            plain.replace(u"&amp;"_s, u"&"_s);
            expected << plain;
        }
        body += u"</section>\n"_s;
    }
    const TextEncoding textEncoding = TextEncoding(encoding);
    // UTF-16 needs its mark in front and the declaration encoded with the text, so it is put
    // together here; the other encodings go through withDeclaration.
    QByteArray bytes =
        isUtf16(textEncoding)
            ? QByteArray("\xFF\xFE") +
                  encodeText(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>"_s + book(body),
                             textEncoding)
            : withDeclaration(book(body), encodingName(textEncoding).toLatin1(), textEncoding);
    // What the code page cannot hold was written as '?'.
    for (QString& line : expected)
        line = decodeText(encodeText(line, textEncoding), textEncoding);
    const Fb2Index index = indexOf(bytes);
    QVERIFY2(index.fault.isEmpty(), qPrintable(index.fault));
    // More than ten pages make sure that many page borders are crossed; a book on one page would
    // prove nothing about joining.
    QVERIFY2(index.pageCount() > 10, qPrintable(QString::number(index.pageCount())));

    const Fb2MemoryBytes source(bytes);
    QStringList got;
    for (qint32 page = 1; page <= index.pageCount(); ++page) {
        const Fb2Page built = buildFb2Page(index, source, page);
        const QString text = built.plainText();
        // A page may run a little past Fb2LongestPage, but by less than 1024 characters.
        QVERIFY2(text.size() < Fb2LongestPage + 1024, qPrintable(QString::number(text.size())));
        for (const Fb2Block& block : built.blocks)
            if (!(block.containers & Fb2Container::TitlePage)) got << block.text();
    }
    // Compared block by block, so a paragraph lost, doubled or split at a page border shows as a
    // difference at its place.
    QCOMPARE(got, expected);

    QCOMPARE(index.sections.size(), 60);
    for (const Fb2Section& section : index.sections) {
        const QString text = buildFb2Page(index, source, section.page).plainText();
        // The line feed after the title keeps "Глава 1" from being met by "Глава 10" or by a
        // paragraph that begins with the same words.
        QVERIFY2(text.contains(section.title + u'\n'), qPrintable(section.title));
        QCOMPARE(section.depth, 1);
    }
}

void Fb2CoreTest::longParagraphIsCutInside() {
    // One paragraph of about 209,000 characters. The words are numbered, so one that is lost,
    // repeated or out of order at a cut shows up.
    QString paragraph;
    for (int i = 0; i < 20000; ++i)
        paragraph += u"слово%1 "_s.arg(i);
    paragraph = paragraph.trimmed();
    const QByteArray bytes =
        withDeclaration(book(u"<section><p>"_s + paragraph + u"</p></section>"_s), "windows-1251",
                        TextEncoding::Win1251);
    const Fb2Index index = indexOf(bytes);
    QVERIFY(index.pageCount() > 5);
    QString joined;
    for (qint32 page = 1; page <= index.pageCount(); ++page) {
        const QList<Fb2Block> blocks = blocksOf(bytes, page);
        // After the title page is dropped, each page holds just its own part of the paragraph.
        QCOMPARE(blocks.size(), 1);
        QVERIFY(blocks[0].text().size() <= Fb2LongestPage);
        // A cut falls at a space and neither part keeps it, so one space must be put back to get
        // the paragraph again. A cut inside a word would leave an extra space here.
        if (!joined.isEmpty()) joined += u' ';
        joined += blocks[0].text();
    }
    QCOMPARE(joined, paragraph);
}

void Fb2CoreTest::notesSectionsAndImages() {
    const QByteArray png = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
        "1f15c4890000000d4944415478da63f8cfc0f01f0005000201a1d5f2c40000000049454e44ae426082");
    QString base64 = QString::fromLatin1(png.toBase64());
    // Files often wrap their base64, so a line break and spaces are put inside it; both images
    // must still decode to the same bytes.
    base64.insert(20, u"\r\n   "_s);
    // The two binaries write their attributes differently: the first has its id first and in
    // double quotes, the second has it last and in single quotes. Both must be found.
    const QByteArray bytes = withDeclaration(
        Root + Description +
            u"<body><title><p>Война и мир</p></title><section><title><p>Том первый</p></title>"
            "<p>Текст<a l:href=\"#n1\" type=\"note\">1</a></p><image l:href=\"#pic.png\"/>"
            "<section><title><p>Часть 1</p></title><p>Ещё</p></section></section></body>"
            "<body name=\"notes\"><title><p>Примечания</p></title>"
            "<section id=\"n1\"><title><p>1</p></title><p>Это сноска.</p></section></body>"
            "<binary id=\"cover.png\" content-type=\"image/png\">"_s +
            base64 + u"</binary>\n<binary content-type=\"image/png\" id='pic.png'>"_s + base64 +
            u"</binary></FictionBook>"_s,
        "windows-1251", TextEncoding::Win1251);
    const Fb2Index index = indexOf(bytes);
    QVERIFY2(index.fault.isEmpty(), qPrintable(index.fault));
    // A note is kept as plain text under the id of its section, its title and its paragraph parted
    // by a line feed.
    QCOMPARE(index.notes.value(u"n1"_s), u"1\nЭто сноска."_s);
    // The titles of the two bodies count as entries of depth 0 and the sections inside them start
    // at 1. The section of the note is not listed, or there would be five.
    QCOMPARE(index.sections.size(), 4);
    QCOMPARE(index.sections[0].title, u"Война и мир"_s);
    QCOMPARE(index.sections[0].depth, 0);
    QCOMPARE(index.sections[1].title, u"Том первый"_s);
    QCOMPARE(index.sections[2].title, u"Часть 1"_s);
    QCOMPARE(index.sections[2].depth, 2);
    QCOMPARE(index.sections[3].title, u"Примечания"_s);
    const Fb2MemoryBytes source(bytes);
    QCOMPARE(fb2ImageBytes(index, source, u"cover.png"_s), png);
    QCOMPARE(fb2ImageBytes(index, source, u"pic.png"_s), png);
    QCOMPARE(index.binaries.value(u"pic.png"_s).contentType, u"image/png"_s);
    // An unknown id gives empty bytes and no exception.
    QVERIFY(fb2ImageBytes(index, source, u"none"_s).isEmpty());
    // The notes body is read as text at the end of the book.
    const QString text = wholeText(index, bytes);
    QVERIFY(text.endsWith(u"Примечания\n1\nЭто сноска."_s));
    // The first ten characters lie before the break put in at 20, so this finds the image data
    // however its spaces were treated.
    QVERIFY(!text.contains(base64.left(10)));
}

void Fb2CoreTest::plainTextExport() {
    const QByteArray bytes =
        utf8Book(u"<section><title><p>Глава 1</p></title><p>Первый <emphasis>абзац</emphasis>.</p>"
                 "<image l:href=\"#x\"/><p>Второй<a l:href=\"#n1\">1</a></p></section>"_s,
                 u"<body name=\"notes\"><section id=\"n1\"><p>Сноска</p></section></body>"_s);
    const Fb2Index index = indexOf(bytes);
    // Unlike the pages, the export leaves out images, the cover among them, and ends with a line
    // feed. Headings and the title page parts are followed by a blank line, paragraphs by a single
    // line feed, and the link text stays joined to its word as "Второй1".
    QCOMPARE(fb2PlainText(index, Fb2MemoryBytes(bytes)),
             u"Лев Толстой\n\nВойна и мир\n\nРоман-эпопея.\n\nГлава 1\n\nПервый абзац.\nВторой1\n"
             "Сноска\n"_s);
}

void Fb2CoreTest::readsFromAFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"книга.fb2"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(withDeclaration(book(u"<section><p>Из файла</p></section>"_s), "windows-1251",
                               TextEncoding::Win1251));
    file.close();
    const Fb2Index index = indexFb2File(path);
    // The page is read through a second opening of the file. last() steps over the title page
    // blocks, which come first on page 1.
    QCOMPARE(buildFb2Page(index, Fb2FileBytes(path), 1).blocks.last().text(), u"Из файла"_s);
    // A missing file is an InOutError, not the Fb2FormatError of a file that is no book; a page
    // past the last one is a RangeError.
    QVERIFY_THROWS_EXCEPTION(InOutError, indexFb2File(dir.filePath(u"нет.fb2"_s)));
    QVERIFY_THROWS_EXCEPTION(RangeError, buildFb2Page(index, Fb2FileBytes(path), 2));
}

// A body inside the description once gave a section page 0 of the book.
void Fb2CoreTest::bodyOutsideTheRootIsNoBody() {
    // The description holds nothing but the misplaced body, so there is no title page and the
    // whole text must be the one paragraph.
    const QByteArray bytes = withDeclaration(
        Root + u"<description><body><section><title><p>Не глава</p></title></section></body>"
               "</description><body><section><p>Текст</p></section></body></FictionBook>"_s,
        "UTF-8", TextEncoding::Utf8);
    const Fb2Index index = indexOf(bytes);
    QVERIFY2(index.fault.isEmpty(), qPrintable(index.fault));
    // The section counted is the one in the real body: it gets an entry though it has no title.
    QCOMPARE(index.sections.size(), 1);
    QCOMPARE(index.sections[0].page, 1);
    QCOMPARE(wholeText(index, bytes), u"Текст"_s);
}

// A section inside a title once wrote the title into freed memory: the list
// of sections grew while the title was being read.
void Fb2CoreTest::sectionInsideATitle() {
    QString body = u"<section><title><p>Внешняя</p>"_s;
    // Forty sections make the list grow several times while the outer title is still open.
    for (int i = 0; i < 40; ++i)
        body += u"<section><title><p>Внутри %1</p></title></section>"_s.arg(i);
    body += u"</title><p>Текст</p></section>"_s;
    const Fb2Index index = indexOf(utf8Book(body));
    // The outer section and the 40 inside its title. The words of the inner titles go to the outer
    // title, which is still being read, so the inner entries exist but have empty titles.
    QCOMPARE(index.sections.size(), 41);
    QVERIFY2(index.sections[0].title.startsWith(u"Внешняя Внутри 0"_s),
             qPrintable(index.sections[0].title));
    QCOMPARE(index.sections[1].title, QString());
}

// A lone low half of a surrogate pair between the binaries of a UTF-16 book
// once moved every binary after it two bytes on, the last one's start past
// the end of the file.
void Fb2CoreTest::binariesAfterABrokenUtf16UnitKeepTheirPlaces() {
    const auto utf16 = [](const QString& text) { return encodeText(text, TextEncoding::Utf16LE); };
    const QByteArray lone("\x41\xDC", 2); // U+DC41, no high half before it
    // One lone unit stands before b and another before c, so an error in counting would add up
    // from one binary to the next. The last binary is never closed, yet it must be listed with an
    // end inside the file.
    const QByteArray bytes =
        "\xFF\xFE" +
        utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"_s + Root + Description +
              u"<body><section><p>Текст</p></section></body>"
              "<binary id=\"a\" content-type=\"image/png\">QUJD</binary>"_s) +
        lone + utf16(u"<binary id=\"b\" content-type=\"image/png\">REVG</binary>"_s) + lone +
        utf16(u"<binary id=\"c\">"_s);
    const Fb2Index index = indexOf(bytes);
    const Fb2MemoryBytes source(bytes);
    QCOMPARE(fb2ImageBytes(index, source, u"a"_s), QByteArray("ABC"));
    // QUJD is base64 for ABC and REVG for DEF. A start two bytes off would skip one UTF-16
    // character and begin at the E of REVG, giving other bytes.
    QCOMPARE(fb2ImageBytes(index, source, u"b"_s), QByteArray("DEF"));
    QVERIFY(index.binaries.contains(u"c"_s));
    for (const Fb2Binary& binary : index.binaries) {
        QVERIFY(binary.start <= binary.end);
        QVERIFY(binary.end <= bytes.size());
    }
}

// A UTF-8 book whose first 4 KB are good UTF-8 and which holds bytes of no
// character after them: each reads as one U+FFFD, the text and the places
// after them as they are.
void Fb2CoreTest::bytesOfNoUtf8CharacterReadAsOneEach() {
    // "Текст " is 11 bytes in UTF-8, so a thousand of them reach well past the first 4 KB. The bad
    // bytes are put in after encoding, and their literals are split because b and c are hex digits
    // that would otherwise be taken into the escape before them.
    const QByteArray bytes =
        withDeclaration(book(u"<section><p>"_s + u"Текст "_s.repeated(1000) + u"</p></section>"_s),
                        "UTF-8", TextEncoding::Utf8)
            .replace("</section></body>",
                     "<p>a\x80\xC3"
                     "b\xED\xA0\x80"
                     "c\xF4\x90</p></section></body>"
                     "<binary id=\"pic\" content-type=\"image/png\">QUJD</binary>");
    const Fb2Index index = indexOf(bytes);
    QVERIFY2(index.fault.isEmpty(), qPrintable(index.fault));
    // The good start settles the encoding as UTF-8, and the bad bytes further on must not change
    // it.
    QCOMPARE(index.encoding.encoding, TextEncoding::Utf8);
    // U+FFFD takes three bytes in UTF-8 but stands here for one byte of the file, so a place
    // worked out from the decoded text would miss the image.
    QCOMPARE(fb2ImageBytes(index, Fb2MemoryBytes(bytes), u"pic"_s), QByteArray("ABC"));
    // 80 has no lead byte and C3 no byte after it: two marks. ED A0 80 would be a surrogate, so
    // three. F4 90 would lie past U+10FFFF, so two.
    QVERIFY(wholeText(index, bytes).endsWith(u"a\uFFFD\uFFFDb\uFFFD\uFFFD\uFFFDc\uFFFD\uFFFD"_s));
}

// The first page is shown from a pass that stops after it: its pages are
// those of the whole book.
namespace {

// Bytes in memory that remember the largest read asked of them, from any
// thread (the index reads ahead on one of its own).
class WatchedBytes : public Fb2MemoryBytes {
public:
    using Fb2MemoryBytes::Fb2MemoryBytes;
    QByteArray readUpTo(qint64 offset, qint64 count) const override {
        // Counts what can be delivered, not what was asked: a large request near the end of the
        // file counts only as the bytes left there.
        const qint64 read = std::min(count, size() - offset);
        qint64 seen = largest.load();
        // Raises the maximum without a lock. When another thread has changed it, the failed
        // exchange loads the new value into seen, and the loop ends as soon as that is no smaller
        // than this read.
        while (read > seen && !largest.compare_exchange_weak(seen, read)) {
        }
        return Fb2MemoryBytes::readUpTo(offset, count);
    }
    // Mutable because readUpTo is const. The atomic also makes the class impossible to copy, so it
    // has to be passed by reference, and the reads are counted in the one object the test looks
    // at.
    mutable std::atomic<qint64> largest = 0;
};

} // namespace

void Fb2CoreTest::largeImageIsReadInPieces_data() {
    QTest::addColumn<QByteArray>("declaration");
    QTest::newRow("UTF-8 without a declaration") << QByteArray();
    QTest::newRow("windows-1251") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>");
}

// A 12 MB image after the text, as an index and a page read it: a piece at
// a time, never the rest of the file at once (a UTF-8 book once read all of
// it to find where its image starts).
void Fb2CoreTest::largeImageIsReadInPieces() {
    QFETCH(QByteArray, declaration);
    const QByteArray bytes = declaration + Root.toUtf8() +
                             "<body><section><p>Text</p></section></body><binary id=\"a\">" +
                             QByteArray(12 * 1000 * 1000, 'A') + "</binary></FictionBook>";
    const WatchedBytes source(bytes);
    const Fb2Index index = indexFb2(source, u"книга.fb2"_s);
    QVERIFY2(index.fault.isEmpty(), qPrintable(index.fault));
    // The places mark the base64 text as it lies in the file, so the difference is its 12,000,000
    // characters and not the 9,000,000 bytes they decode to.
    QCOMPARE(index.binaries.value(u"a"_s).end - index.binaries.value(u"a"_s).start,
             12 * 1000 * 1000);
    QCOMPARE(buildFb2Page(index, source, 1).plainText(), u"Text"_s);
    // Checked after both the index and the page were made from the same source, so the limit of 1
    // MiB covers the reads of both.
    QVERIFY2(source.largest <= 1024 * 1024, qPrintable(QString::number(source.largest.load())));
}

void Fb2CoreTest::firstPagesAloneAreThePagesOfTheWhole() {
    const QByteArray bytes =
        withDeclaration(fb2Chapters(30, 60), "windows-1251", TextEncoding::Win1251);
    const Fb2MemoryBytes source(bytes);
    const Fb2Index whole = indexOf(bytes);
    QVERIFY(whole.complete);
    // The limits below go up to 3, so the book must be longer than that, or the short passes would
    // reach its end and count as complete.
    QVERIFY(whole.pageCount() > 4);
    for (qint32 limit : {1, 2, 3}) {
        const Fb2Index first = indexFb2(source, u"книга.fb2"_s, std::nullopt, nullptr, limit);
        QVERIFY(!first.complete);
        QCOMPARE(first.pageCount(), limit);
        // The description comes before the text, so even a pass that stops after one page knows
        // the author and the title.
        QCOMPARE(first.titleInfo.caption(), whole.titleInfo.caption());
        for (qint32 page = 1; page <= limit; ++page)
            QCOMPARE(buildFb2Page(first, source, page).plainText(),
                     buildFb2Page(whole, source, page).plainText());
    }
    // A limit the book does not reach reads it whole.
    QVERIFY(indexFb2(source, u"книга.fb2"_s, std::nullopt, nullptr, 1000).complete);
}

// Makes a main() with a core application and no GUI, which is all these tests need. The moc file
// is included below because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(Fb2CoreTest)
#include "tst_fb2core.moc"
