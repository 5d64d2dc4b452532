// An FB2 book in the window, opened and read as a user does: Open, the
// status panels, page keys, a broken book and a file that is no book.
#include "app/folxmain.h"
#include "settings/readinglook.h"
#include "support/fb2books.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/contentsdialog.h"
#include "widgets/finddialog.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// Drives the main window, TForm1, through whole user actions on FB2 files that the tests write
// themselves, plus one plain text book. Every test gets a new form from init, while the temporary
// directory is shared by the whole run, so files and stored settings outlive a form. Dialogs are
// answered from queues, so an answer has to be queued before the command that asks for it;
// messages land in m_log. Most tests open a book with openWithDialog, which returns once indexing
// is over; those that look at the time before that call Load1Click themselves.
class Fb2BookTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensAsAReadOnlyBook();
    void firstPageIsShownWhileTheRestIsIndexed();
    void pageKeysTurnItsPages();
    void brokenBookSaysWhereReadingStopped();
    void fileThatIsNoBookIsRefused();
    void chosenEncodingWinsOverAWrongDeclaration();
    void pageLooksLikeABook();
    void justifiedPageIsHyphenatedWithItsLookInPlace();
    void pageTurnedWithTheCaretInItalicsKeepsItsLook();
    void anImageFitsTheWidthAfterAResize();
    void anImageAfterABrokenUtf16UnitIsShown();
    void aBadUtf8ByteAfterTheStartReadsAsOneCharacter();
    void noteOpensOnClickAndOnEnter();
    void findThroughTheBookFindsWordsOfTheTextOnly_data();
    void findThroughTheBookFindsWordsOfTheTextOnly();
    void contentsShowsTheChosenSection();
    void theNextRunOpensAtThePlace();
    void aBookmarkFileReopensTheBookAtItsPage();
    void aPageBeyondTheBookIsRefused();
    void contentsIsOnlyForABookWithSections();
    void contentsOfATextBookListsItsHeadings();
    void saveAsTextWritesThePlainTextAfterAsking_data();
    void saveAsTextWritesThePlainTextAfterAsking();

private:
    void openWithDialog(const QString& path);

    // Made once for the whole run and not renewed by init. A second form therefore finds what the
    // first one stored, which theNextRunOpensAtThePlace relies on.
    QTemporaryDir m_dir;
    // The form's dialogs hold pointers to this log and to the three queues below. They are
    // declared before m_form, so they are destroyed after it and the pointers stay valid for the
    // form's whole life.
    ScriptedDialogs::Log m_log;
    QQueue<std::function<bool(OpenFileDialog&)>> m_openAnswers;
    QQueue<std::function<bool(SaveFileDialog&)>> m_saveAnswers;
    QQueue<bool> m_yesNo;
    std::unique_ptr<TForm1> m_form;
};

// Empties the log and the queues first, so that an answer one test left unused cannot reply to a
// dialog of the next. theNextRunOpensAtThePlace also calls this by hand to begin a second run
// inside one test.
void Fb2BookTest::init() {
    m_log = {};
    m_openAnswers.clear();
    m_saveAnswers.clear();
    m_yesNo.clear();
    m_form = std::make_unique<TForm1>(
        QStringList(), m_dir.path(),
        std::make_unique<ScriptedDialogs>(&m_log, &m_yesNo, &m_openAnswers, &m_saveAnswers));
    // The store is the test's own, also when the test is run by hand.
    m_form->setStorePath(m_dir.filePath(u"config/folivex/registry.reg"_s));
    // The form was built with an empty argument list, so it comes up with no file open. The store
    // path has to be set before this point, or the window would start on another store.
    QVERIFY(showAndHandleCommandLine(*m_form));
}

void Fb2BookTest::cleanup() {
    m_form.reset();
}

// Opens `path` as a user would through the Open dialog and waits for the index, so that callers
// can rely on the final page count. It also serves for files that are refused: no indexing runs
// then, and the wait ends at once.
void Fb2BookTest::openWithDialog(const QString& path) {
    // The answer is a closure run later, when the dialog is asked for, so it captures the path by
    // value.
    m_openAnswers.enqueue([path](OpenFileDialog& dialog) {
        dialog.fileName = path;
        return true;
    });
    m_form->runCommand([&] { m_form->Load1Click(nullptr); });
    // The rest of the book is indexed after its first page is shown.
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->fb2Indexing(), 60000);
}

void Fb2BookTest::opensAsAReadOnlyBook() {
    const QString path =
        writeFixture(m_dir, u"война.fb2"_s,
                     withDeclaration(fb2Chapters(2, 3), "windows-1251", TextEncoding::Win1251));
    openWithDialog(path);
    TForm1& f = *m_form;
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    QVERIFY(f.document.isBook());
    QVERIFY(f.memo1->isReadOnly());
    QVERIFY(!f.Save1->isEnabled());
    // Two chapters of three paragraphs fit on one page, and the total is a number and not "?"
    // because openWithDialog has waited for the index.
    QCOMPARE(f.StatusBar1->panelText(0), u"КНИГА стр[1/1]"_s);
    QCOMPARE(f.StatusBar1->panelText(1), u"FB2"_s);
    QCOMPARE(f.StatusBar1->panelText(2), u"Лев Толстой — Война и мир"_s);
    QCOMPARE(f.windowTitle(), path);
    const QString text = f.memo1->text();
    QVERIFY(text.startsWith(u"Лев Толстой\nВойна и мир\nРоман-эпопея."_s));
    QVERIFY(text.contains(u"\nГлава 1\nГлава 1, абзац 1: текст книги, слова и ещё слова.\n"_s));
    // No angle bracket may be left: the view holds the parsed text and not the XML source.
    QVERIFY(!text.contains(u'<'));
}

void Fb2BookTest::firstPageIsShownWhileTheRestIsIndexed() {
    const QString path =
        writeFixture(m_dir, u"большая.fb2"_s,
                     withDeclaration(fb2Chapters(100, 100), "windows-1251", TextEncoding::Win1251));
    // Counts the pages separately from the window, which gives the total the form must reach once
    // its own indexing ends. The book has to be long, or it could be complete by the time the
    // first page shows.
    const qint32 pages = indexFb2File(path).pageCount();
    QVERIFY(pages > 20);
    m_openAnswers.enqueue([path](OpenFileDialog& dialog) {
        dialog.fileName = path;
        return true;
    });
    TForm1& f = *m_form;
    f.runCommand([&] { f.Load1Click(nullptr); });
    // The end of the index is told by an event: it cannot have come yet.
    QVERIFY(f.fb2Indexing());
    // The first page is readable although the total is still unknown: the document holds fewer
    // pages than the full count, and the panel shows "?" in its place.
    QVERIFY(f.memo1->text().contains(u"Глава 1, абзац 1:"_s));
    QCOMPARE(f.document.page(), 1);
    QVERIFY(f.document.pageCount() < pages);
    QCOMPARE(f.StatusBar1->panelText(0), u"КНИГА стр[1/?]"_s);
    // Waiting here runs the event loop, which lets the indexing finish. Afterwards the panel gets
    // its total and the first page is still the one shown.
    QTRY_COMPARE_WITH_TIMEOUT(f.document.pageCount(), pages, 60000);
    QCOMPARE(f.StatusBar1->panelText(0), u"КНИГА стр[1/%1]"_s.arg(pages));
    QVERIFY(f.memo1->text().contains(u"Глава 1, абзац 1:"_s));
    QVERIFY(m_log.errors.isEmpty());
}

// A key that goes beyond the pages indexed so far waits for the rest.
void Fb2BookTest::pageKeysTurnItsPages() {
    const QString path = writeFixture(
        m_dir, u"длинная.fb2"_s, withDeclaration(fb2Chapters(30, 60), "UTF-8", TextEncoding::Utf8));
    m_openAnswers.enqueue([path](OpenFileDialog& dialog) {
        dialog.fileName = path;
        return true;
    });
    TForm1& f = *m_form;
    // openWithDialog is not used because it would wait the index out, and the first key press
    // below has to arrive while indexing still runs.
    f.runCommand([&] { f.Load1Click(nullptr); });
    QVERIFY(f.fb2Indexing());
    f.memo1->setFocus();
    // Ctrl+Right goes ten pages on and needs pages that may not be indexed yet. The key itself
    // finishes the index before it returns, so the next line can check this without waiting.
    QTest::keyClick(f.memo1, Qt::Key_Right, Qt::ControlModifier);
    QVERIFY(!f.fb2Indexing());
    // From page 1 ten pages on is 11, or the last page when the book is shorter. Ctrl+Left then
    // goes back the same way and stops at page 1.
    QCOMPARE(f.document.page(), std::min(11, f.document.pageCount()));
    QTest::keyClick(f.memo1, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(f.document.page(), 1);
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    const qint32 pages = f.document.pageCount();
    QVERIFY(pages > 3);
    f.memo1->setFocus();
    QTest::keyClick(f.memo1, Qt::Key_Right);
    QCOMPARE(f.document.page(), 2);
    QCOMPARE(f.StatusBar1->panelText(0), u"КНИГА стр[2/%1]"_s.arg(pages));
    const QString second = f.memo1->text();
    QVERIFY(!second.contains(u"Глава 1, абзац 1:"_s));
    // From page 2 two jumps lead to 12 and 22, cut off at the last page. The two jumps back cover
    // 20 pages, so this round trip works for a book of at most 21 pages: from 21 they lead to 11
    // and 1.
    QTest::keyClick(f.memo1, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(f.memo1, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(f.document.page(), pages);
    QVERIFY(f.memo1->text().contains(u"Глава 30, абзац 60:"_s));
    QTest::keyClick(f.memo1, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(f.memo1, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(f.memo1, Qt::Key_Right);
    // Page 2 reached again from the other side must give the same text, so a page's content does
    // not depend on the way to it.
    QCOMPARE(f.memo1->text(), second);
    QVERIFY(m_log.errors.isEmpty());
}

// A closing tag with no opening one breaks the XML in the middle of the book. This is no refusal:
// the text before the break is shown, no error dialog appears, and the status panel that otherwise
// holds author and title names the place.
void Fb2BookTest::brokenBookSaysWhereReadingStopped() {
    const QString path = writeFixture(
        m_dir, u"сломанная.fb2"_s,
        withDeclaration(fb2Book(u"<section>\n<p>Целый абзац</p>\n<p>Сломанный</strong></p>\n"
                                "<p>Потерянный</p></section>"_s),
                        "UTF-8", TextEncoding::Utf8));
    openWithDialog(path);
    TForm1& f = *m_form;
    QVERIFY(m_log.errors.isEmpty());
    QVERIFY2(f.StatusBar1->panelText(2).startsWith(u"FB2: ошибка в строке 4: "_s),
             qPrintable(f.StatusBar1->panelText(2)));
    QVERIFY(f.memo1->text().contains(u"Целый абзац"_s));
    QVERIFY(!f.memo1->text().contains(u"Потерянный"_s));
}

void Fb2BookTest::fileThatIsNoBookIsRefused() {
    // The bytes come from a formula and not from a random generator, so each run tests the same
    // file: the first is 13, the second (7919 + 13) % 251 = 151.
    QByteArray random;
    for (int i = 0; i < 2048; ++i)
        random += char((i * 7919 + 13) % 251);
    const QString path = writeFixture(m_dir, u"шум.fb2"_s, random);
    openWithDialog(path);
    // The error has two parts: a short message for the user, and details that begin with the path
    // and give the reason.
    QCOMPARE(m_log.errors, QStringList{u"Файл не является книгой FB2"_s});
    QVERIFY2(m_log.errorDetails.first().startsWith(path + u": это не XML"_s),
             qPrintable(m_log.errorDetails.first()));
}

void Fb2BookTest::chosenEncodingWinsOverAWrongDeclaration() {
    // Declared KOI8-R, written in cp1251.
    const QString path =
        writeFixture(m_dir, u"неверная.fb2"_s,
                     withDeclaration(fb2Book(u"<section><p>Верный текст</p></section>"_s), "koi8-r",
                                     TextEncoding::Win1251));
    openWithDialog(path);
    TForm1& f = *m_form;
    // The declaration is obeyed at first, so the letters come out wrong. Without this check the
    // test could pass even if the choice made below had no effect.
    QVERIFY(!f.memo1->text().contains(u"Верный текст"_s));
    // Choosing the encoding by hand reads the open book again. The status panel goes on saying
    // "FB2", and the choice shows only in the checked menu item.
    f.runCommand([&] { f.WIN1->trigger(); });
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    QVERIFY(f.memo1->text().contains(u"Верный текст"_s));
    QCOMPARE(f.StatusBar1->panelText(1), u"FB2"_s);
    QVERIFY(f.WIN1->isChecked());
    // The choice is remembered for the file.
    f.runCommand([&] { f.NewClick(nullptr); });
    openWithDialog(path);
    // This time no encoding was chosen after opening, so the right text can only come from the
    // remembered choice, which outranks the file's own declaration.
    QVERIFY(f.memo1->text().contains(u"Верный текст"_s));
}

namespace {

// A `width` by `height` picture as PNG.
QByteArray png(int width = 40, int height = 30) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so once save returns, the encoded picture is there
    // to be returned.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString illustratedBody() {
    return u"<title><p>Война и мир</p></title>"
           "<section><title><p>Том первый</p></title>"
           "<epigraph><p>Эпиграф</p><text-author>Автор</text-author></epigraph>"
           "<p>Обычный <emphasis>курсив</emphasis> и <strong>жирный</strong> "
           "текст<a l:href=\"#n1\" type=\"note\">1</a>.</p>"
           "<image l:href=\"#pic.png\"/><image l:href=\"#broken.png\"/>"
           "<cite><p>Цитата</p></cite>"
           "<section><title><p>Часть первая</p></title><subtitle>* * *</subtitle>"
           "<poem><stanza><v>Стих</v></stanza></poem></section></section>"_s;
}

// Supplies the note and the two pictures the body refers to. The data given for broken.png is no
// picture, so the view has to show a placeholder for it.
QString illustratedTail() {
    return u"<body name=\"notes\"><section id=\"n1\"><title><p>1</p></title>"
           "<p>Текст сноски.</p></section></body>"
           "<binary id=\"pic.png\" content-type=\"image/png\">"_s +
           QString::fromLatin1(png().toBase64()) +
           u"</binary><binary id=\"broken.png\" content-type=\"image/png\">AAAA</binary>"_s;
}

// The document block whose text is `text`.
QTextBlock blockWith(const QTextDocument* document, const QString& text) {
    // Compares the whole text of a block, and the first match wins. When nothing matches, an
    // invalid block is returned; its format is neither centred nor indented, so the checks on
    // alignment and margin fail on it instead of passing.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        if (block.text() == text) return block;
    return {};
}

// Gives the format of the first letter of the first place where `word` occurs; the word has to be
// in the document.
QTextCharFormat formatOf(const QTextDocument* document, const QString& word) {
    const QTextCursor found = document->find(word);
    QTextCursor at(const_cast<QTextDocument*>(document));
    // A cursor reports the format of the character before it. At the start of the word that would
    // be the character in front, so the cursor goes one further.
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

} // namespace

void Fb2BookTest::pageLooksLikeABook() {
    const QString path = writeFixture(m_dir, u"картинки.fb2"_s,
                                      withDeclaration(fb2Book(illustratedBody(), illustratedTail()),
                                                      "UTF-8", TextEncoding::Utf8));
    openWithDialog(path);
    TForm1& f = *m_form;
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    const QTextDocument* doc = f.memo1->document();
    const QFont body = doc->defaultFont();

    const QTextBlock title = blockWith(doc, u"Том первый"_s);
    QVERIFY(title.isValid());
    // The alignment value can carry vertical flags too, so only its horizontal part is compared.
    QCOMPARE(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat titleFormat = formatOf(doc, u"Том первый"_s);
    QCOMPARE(titleFormat.fontWeight(), int(QFont::Bold));
    // Sizes in the unit the view's font has.
    const auto sizeOf = [&](const QFont& font) {
        // QFont gives -1 as the point size of a font that was set in pixels. The body font decides
        // the unit for all sizes, so points are not compared with pixels.
        return body.pointSizeF() > 0 ? font.pointSizeF() : qreal(font.pixelSize());
    };
    const qreal bookTitleSize = sizeOf(formatOf(doc, u"Война и мир"_s).font());
    const qreal partSize = sizeOf(formatOf(doc, u"Часть первая"_s).font());
    // Headings shrink with depth: book title, part, chapter inside the part, then body text. Only
    // the order is checked and no fixed sizes, so the test holds for whatever font the view starts
    // with.
    QVERIFY(bookTitleSize > sizeOf(titleFormat.font()));
    QVERIFY(sizeOf(titleFormat.font()) > partSize);
    QVERIFY(partSize > sizeOf(body));

    QVERIFY(formatOf(doc, u"курсив"_s).fontItalic());
    QCOMPARE(formatOf(doc, u"жирный"_s).fontWeight(), int(QFont::Bold));
    QVERIFY(!formatOf(doc, u"Обычный"_s).fontItalic());
    QCOMPARE(blockWith(doc, u"* * *"_s).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    QCOMPARE(blockWith(doc, u"Автор"_s).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QVERIFY(blockWith(doc, u"Цитата"_s).blockFormat().leftMargin() > 0);
    QVERIFY(blockWith(doc, u"Стих"_s).blockFormat().leftMargin() > 0);

    // Two images: one decoded, one shown as the placeholder; the text the
    // commands see keeps one U+FFFC for each.
    int images = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().isImageFormat()) continue;
            ++images;
            const QString name = it.fragment().charFormat().toImageFormat().name();
            // The broken picture needs a resource under its name as well: its placeholder is kept
            // the same way as a decoded picture.
            QVERIFY(!doc->resource(QTextDocument::ImageResource, QUrl(name)).isNull());
        }
    }
    QCOMPARE(images, 3); // the cover on the title page, the picture, the broken one

    // Another font lays the lines out anew at its pitch: the look stays.
    QFont larger = f.memo1->font();
    // pointSize() is -1 for a font set in pixels, and then a fixed 20 is used instead of adding to
    // it.
    larger.setPointSize(larger.pointSize() > 0 ? larger.pointSize() + 6 : 20);
    f.memo1->setFont(larger);
    // The block is looked up again because the new font has laid the page out anew.
    const QTextBlock retitled = blockWith(doc, u"Том первый"_s);
    QCOMPARE(formatOf(doc, u"Том первый"_s).fontWeight(), int(QFont::Bold));
    QCOMPARE(retitled.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The heading has to take at least two line pitches, measured with the new font. A height kept
    // from the smaller font could fall short of this.
    QVERIFY(retitled.blockFormat().lineHeight() >= 2 * f.memo1->linePitch());
    // In the text that commands work on, the note reference is a plain "1" and each picture is one
    // U+FFFC on a line of its own.
    QVERIFY(f.memo1->text().contains(u"текст1.\n\uFFFC\n\uFFFC\nЦитата"_s));
    QVERIFY(!f.memo1->text().contains(u'<'));
}

namespace {

// Each character the document shows, but its display hyphens, with whether
// it is shown in italics or bold: what the look puts where.
QList<std::tuple<QChar, bool, bool>> lettersWithTheirLook(const QTextDocument& doc) {
    QList<std::tuple<QChar, bool, bool>> letters;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QChar c : it.fragment().text())
                if (c != QChar(0x00AD))
                    letters.append({c, format.fontItalic(), format.fontWeight() == QFont::Bold});
        }
        // The end of each block is entered as a plain line break, so that joined or split
        // paragraphs make two lists differ as well.
        letters.append({QChar(u'\n'), false, false});
    }
    return letters;
}

// The width the image `id` is shown at in the view, and the name it is
// kept by; 0 when the view does not hold it.
std::pair<qreal, QString> shownImage(const QTextDocument* document,
                                     const QString& id = u"wide.png"_s) {
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Pictures are kept under names such as "fb2image:1/wide.png", where the part before
            // the slash varies. Comparing with the slash included keeps an id from matching a
            // longer one that merely ends the same way.
            if (format.isImageFormat() && format.toImageFormat().name().endsWith(u'/' + id))
                return {format.toImageFormat().width(), format.toImageFormat().name()};
        }
    }
    return {0, {}};
}

} // namespace

// A justified FB2 page breaks long words with display hyphens, which take
// no place of the text: each emphasis stays on its words, through a change
// of font too, and the text the commands see has no hyphen.
void Fb2BookTest::justifiedPageIsHyphenatedWithItsLookInPlace() {
    // Long words in every paragraph, some in italics and some in bold, give many places to
    // hyphenate both inside and next to the emphasised parts.
    QString body = u"<section><title><p>Глава</p></title>"_s;
    for (int i = 0; i < 6; ++i)
        body += u"<p>Обыкновенное <emphasis>предварительное рассмотрение</emphasis> "
                "достопримечательностей <strong>самостоятельно выбранного</strong> "
                "направления продолжалось, несмотря на многочисленные препятствия.</p>"_s;
    body += u"</section>"_s;
    const QString path = writeFixture(m_dir, u"переносы.fb2"_s,
                                      withDeclaration(fb2Book(body), "UTF-8", TextEncoding::Utf8));
    openWithDialog(path);
    TForm1& f = *m_form;
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    // A narrow view makes lines break often. The text and the look are recorded after this resize
    // and before justification, and everything below is compared with that record.
    f.memo1->resize(420, f.memo1->height());
    const QString text = f.memo1->text();
    const QTextDocument* doc = f.memo1->document();
    const auto look = lettersWithTheirLook(*doc);
    QVERIFY(!doc->toRawText().contains(QChar(0x00AD)));

    ReadingLook justified;
    justified.alignment = LookAlignment::Justified;
    f.applyLook(justified);
    // toRawText gives the characters of the document itself, display hyphens included, while
    // memo1->text() leaves them out. The test needs both: the first has to change here and the
    // second must not.
    const qsizetype hyphens = doc->toRawText().count(QChar(0x00AD));
    QVERIFY(hyphens > 20);
    QCOMPARE(lettersWithTheirLook(*doc), look);
    QCOMPARE(f.memo1->text(), text);
    QVERIFY(formatOf(doc, u"Глава"_s).fontWeight() == int(QFont::Bold));

    // Another font puts the look in again: the same hyphens, no more.
    QFont larger = f.memo1->font();
    larger.setPointSize(larger.pointSize() > 0 ? larger.pointSize() + 4 : 18);
    f.memo1->setFont(larger);
    // The count has to be exactly the same: hyphens put in on top of the old ones would add up
    // with every change of font.
    QCOMPARE(doc->toRawText().count(QChar(0x00AD)), hyphens);
    QCOMPARE(lettersWithTheirLook(*doc), look);
    QCOMPARE(f.memo1->text(), text);

    // The emphasised words found and selected as the text has them.
    const qsizetype at = text.indexOf(u"предварительное"_s);
    // The position comes from the text without hyphens, while the document has hyphens before the
    // word and perhaps inside it. The view has to translate both the start and the length of 15
    // letters, and leave hyphens out of selText().
    f.memo1->setSelStart(at);
    f.memo1->setSelLength(15);
    QCOMPARE(f.memo1->selText(), u"предварительное"_s);
    QVERIFY(f.memo1->textCursor().charFormat().fontItalic());

    // A default look is left-aligned and has to take every display hyphen out again, with each
    // letter keeping its format.
    ReadingLook left;
    f.applyLook(left);
    QVERIFY(!doc->toRawText().contains(QChar(0x00AD)));
    QCOMPARE(lettersWithTheirLook(*doc), look);
}

// The caret on a word in italics when the page is turned: the next page
// shows its own look, not the caret's italics over all its text.
void Fb2BookTest::pageTurnedWithTheCaretInItalicsKeepsItsLook() {
    QString body = u"<section><title><p>Глава</p></title>"_s;
    for (int i = 0; i < 600; ++i)
        body += u"<p>Абзац %1: <emphasis>курсив</emphasis> и обычный текст, который идёт "
                "дальше без всякого выделения.</p>"_s.arg(i);
    body += u"</section>"_s;
    const QString path = writeFixture(m_dir, u"курсив.fb2"_s,
                                      withDeclaration(fb2Book(body), "UTF-8", TextEncoding::Utf8));
    openWithDialog(path);
    TForm1& f = *m_form;
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    QTRY_VERIFY_WITH_TIMEOUT(f.document.pageCount() >= 3, 30'000);
    // Looks at one plain and one italic word of the page shown. The caret is put one letter into
    // each word, as a cursor reports the format of the character before it. The italic word comes
    // last on purpose: the caret stays in it, and that is the state in which the page is then
    // turned.
    const auto looksRight = [&f] {
        const QString text = f.memo1->text();
        const qsizetype plain = text.indexOf(u"обычный"_s);
        const qsizetype italic = text.indexOf(u"курсив"_s);
        // A page without either word counts as wrong, so an empty page cannot pass.
        if (plain < 0 || italic < 0) return false;
        f.memo1->setSelStart(plain + 1);
        const bool plainShown = !f.memo1->textCursor().charFormat().fontItalic();
        f.memo1->setSelStart(italic + 1);
        return plainShown && f.memo1->textCursor().charFormat().fontItalic();
    };
    const qint32 page = f.document.page();
    QVERIFY(looksRight());
    // The caret is now inside "курсив".
    f.memo1->setFocus();
    QTest::keyClick(f.memo1, Qt::Key_Right);
    QCOMPARE(f.document.page(), page + 1);
    // The same check on the new page: its plain word would fail it if the caret's italics had
    // spread over the text.
    QVERIFY(looksRight());
}

void Fb2BookTest::anImageFitsTheWidthAfterAResize() {
    // A picture wider than the window, then pages of text after it.
    QString body = u"<section><title><p>Картинка</p></title><image l:href=\"#wide.png\"/>"
                   "<p>Под картинкой.</p></section><section><title><p>Дальше</p></title>"_s;
    for (int p = 0; p < 600; ++p)
        body += u"<p>Текст без картинок, абзац %1, и ещё немного слов.</p>"_s.arg(p);
    body += u"</section>"_s;
    const QString tail = u"<binary id=\"wide.png\" content-type=\"image/png\">"_s +
                         QString::fromLatin1(png(900, 60).toBase64()) + u"</binary>"_s;
    const QString path = writeFixture(
        m_dir, u"широкая.fb2"_s, withDeclaration(fb2Book(body, tail), "UTF-8", TextEncoding::Utf8));
    TForm1& f = *m_form;
    // The window is made small before the book is opened, so the 900 pixel picture has to be
    // shrunk already when it is first shown.
    f.resize(500, 400);
    openWithDialog(path);
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    const QTextDocument* doc = f.memo1->document();
    QWidget* viewport = f.memo1->viewport();
    // The picture as wide as the page (or its own width), drawn inside its
    // own lines, the lines before it left as they are.
    const auto fits = [&] {
        const qreal width = shownImage(doc).first;
        // Accepts a width up to 40 pixels below that of the viewport, for example 440 to 480 in a
        // viewport of 480. This suits only a page narrower than the picture; for the widest window
        // the test compares with 900 directly.
        if (width <= 0 || width > viewport->width() || width < viewport->width() - 40) return false;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            if (!block.text().contains(QChar(0xFFFC))) continue;
            const QTextLine line = block.layout()->lineAt(0);
            // A negative y would mean that the picture is drawn above its own line, over the text
            // before it.
            if (!line.isValid() || line.y() < 0) return false;
            // The text after it starts on a line of the view.
            const QTextBlock next = block.next();
            // The top of the following block has to be a whole multiple of the line pitch. Any
            // remainder means that the picture's height has pushed the text off the view's line
            // grid.
            if (next.isValid() && qRound(next.layout()->position().y()) % f.memo1->linePitch())
                return false;
        }
        return true;
    };
    // The fit follows the resize through events, so it is polled; on failure the message gives
    // both widths.
    QTRY_VERIFY2(fits(),
                 qPrintable(u"shown %1 in %2"_s.arg(shownImage(doc).first).arg(viewport->width())));

    // Wider: the picture grows with the page, up to its own width.
    f.resize(800, 400);
    // The viewport has to take its new size first. Until then fits() would still be true for the
    // old width and prove nothing.
    QTRY_VERIFY(viewport->width() > 600);
    QTRY_VERIFY2(fits(),
                 qPrintable(u"shown %1 in %2"_s.arg(shownImage(doc).first).arg(viewport->width())));
    f.resize(1300, 400);
    QTRY_VERIFY(viewport->width() > 1000);
    // The page is now wider than 1000 pixels, and the picture stops at its own 900 and is not
    // stretched.
    QTRY_COMPARE(shownImage(doc).first, 900.0);
    // Narrower again: it shrinks to the page's width.
    f.resize(450, 400);
    QTRY_VERIFY(viewport->width() < 450);
    QTRY_VERIFY(fits());
    // No line, the picture's included, is wider than the page.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        QVERIFY(block.layout()->boundingRect().width() <= viewport->width());

    // On another page the picture is no longer kept.
    const QString name = shownImage(doc).second;
    // The name is taken while the picture is still shown, because shownImage gives an empty one
    // after the page is turned.
    QVERIFY(!doc->resource(QTextDocument::ImageResource, QUrl(name)).isNull());
    f.memo1->setFocus();
    QTest::keyClick(f.memo1, Qt::Key_Right);
    QCOMPARE(f.document.page(), 2);
    QCOMPARE(shownImage(doc).first, 0.0);
    QVERIFY(doc->resource(QTextDocument::ImageResource, QUrl(name)).isNull());
    // Back on its page it is read and fitted again.
    QTest::keyClick(f.memo1, Qt::Key_Left);
    QCOMPARE(f.document.page(), 1);
    // Checked without waiting: turning the page has to fit the picture by itself, with no resize
    // event to help.
    QVERIFY(fits());
}

// A lone low half of a surrogate pair before a UTF-16 book's binaries once
// moved them two bytes on: the picture after it was shown as missing.
void Fb2BookTest::anImageAfterABrokenUtf16UnitIsShown() {
    const auto utf16 = [](const QString& text) { return encodeText(text, TextEncoding::Utf16LE); };
    const QString book = fb2Book(u"<section><p>Текст</p><image l:href=\"#wide.png\"/></section>"_s);
    // The book is cut just before its closing tag, so that the broken unit and then the picture
    // can be put between the two halves.
    const qsizetype end = book.lastIndexOf(u"</FictionBook>"_s);
    // The file is put together as bytes: byte order mark, the book in UTF-16LE, the lone unit,
    // then the picture. The lone unit 0xDC41 is stored low byte first and goes in raw, as a half
    // pair is not valid text to encode.
    const QByteArray bytes =
        "\xFF\xFE" + utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"_s + book.left(end)) +
        QByteArray("\x41\xDC", 2) +
        utf16(u"<binary id=\"wide.png\" content-type=\"image/png\">"_s +
              QString::fromLatin1(png(50, 20).toBase64()) + u"</binary></FictionBook>"_s);
    openWithDialog(writeFixture(m_dir, u"utf16.fb2"_s, bytes));
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    const auto [width, name] = shownImage(m_form->memo1->document());
    // The picture is narrower than the window, so it keeps its own 50 pixels.
    QCOMPARE(width, 50.0);
    QVERIFY2(name.startsWith(u"fb2image:1/"_s), qPrintable(name)); // decoded, no placeholder
}

// A UTF-8 book whose start is good UTF-8 and which holds a byte of no
// character further on was once refused whole ("это не XML"): the parser
// stopped at the start of the chunk that held the byte.
void Fb2BookTest::aBadUtf8ByteAfterTheStartReadsAsOneCharacter() {
    // A hundred paragraphs of 51 or 52 bytes come to about 5190, which pushes the bad byte past
    // the first 4096. The check below guards this distance in case the text is ever shortened.
    QString before;
    for (int p = 0; p < 100; ++p)
        before += u"<p>Абзац %1 до плохого байта.</p>"_s.arg(p);
    const QString book = fb2Book(before + u"<p>ПЛОХОЙ</p><p>После него.</p>"_s);
    QByteArray bytes = withDeclaration(book, "UTF-8", TextEncoding::Utf8);
    const qsizetype bad = bytes.indexOf(QString(u"ПЛОХОЙ"_s).toUtf8());
    QVERIFY(bad > 4096);
    // Cyrillic letters take two bytes in UTF-8, so two bytes on is the gap between the first and
    // the second letter. Neither letter is damaged, and exactly one U+FFFD has to appear between
    // them.
    bytes.insert(bad + 2, '\x80'); // a continuation byte with no start
    openWithDialog(writeFixture(m_dir, u"байт.fb2"_s, bytes));
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    TForm1& f = *m_form;
    QCOMPARE(f.StatusBar1->panelText(2), u"Лев Толстой — Война и мир"_s);
    const QString text = f.memo1->text();
    QVERIFY(text.contains(u"Абзац 0 до плохого байта."_s));
    QVERIFY2(text.contains(u"П\uFFFDЛОХОЙ\nПосле него."_s), qPrintable(text.right(60)));
}

void Fb2BookTest::noteOpensOnClickAndOnEnter() {
    const QString path = writeFixture(m_dir, u"сноски.fb2"_s,
                                      withDeclaration(fb2Book(illustratedBody(), illustratedTail()),
                                                      "UTF-8", TextEncoding::Utf8));
    openWithDialog(path);
    TForm1& f = *m_form;
    const QTextDocument* doc = f.memo1->document();
    const QTextCursor reference = doc->find(u"текст1"_s);
    QVERIFY(!reference.isNull());
    // A cursor's format is that of the character before it: the "1".
    QTextCursor one(const_cast<QTextDocument*>(doc));
    // The match ends right after the "1", so the cursor reports the format of the reference and
    // not of the word before it.
    one.setPosition(reference.selectionEnd());
    QVERIFY(one.charFormat().isAnchor());
    QCOMPARE(one.charFormat().anchorHref(), u"#n1"_s);
    QCOMPARE(one.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);

    // A click on the reference.
    QTextCursor inside(f.memo1->document());
    inside.setPosition(reference.selectionEnd() - 1);
    const QRect rect = f.memo1->cursorRect(inside);
    // The rectangle is that of a caret standing before the digit, at its left edge. Two pixels to
    // the right lands on the digit itself.
    QTest::mouseClick(f.memo1->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(2, 0));
    auto* popup = f.findChild<QLabel*>(u"notePopup"_s);
    QVERIFY(popup);
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->text(), u"1\nТекст сноски."_s);
    QTest::keyClick(popup, Qt::Key_Escape);
    // The popup has to be gone from the form's children and not just hidden, or the next search by
    // name could find this old one.
    QTRY_VERIFY(!f.findChild<QLabel*>(u"notePopup"_s));

    // Enter with the caret on it.
    f.memo1->setFocus();
    // Five letters of "текст" put the caret directly before the "1". Enter there has to open the
    // same note as the click did.
    f.memo1->setSelStart(f.memo1->text().indexOf(u"текст1"_s) + 5);
    QTest::keyClick(f.memo1, Qt::Key_Return);
    popup = f.findChild<QLabel*>(u"notePopup"_s);
    QVERIFY(popup);
    QCOMPARE(popup->text(), u"1\nТекст сноски."_s);
    QTest::keyClick(popup, Qt::Key_Escape);
    QTRY_VERIFY(!f.findChild<QLabel*>(u"notePopup"_s));
    QVERIFY(m_log.errors.isEmpty());
}

void Fb2BookTest::findThroughTheBookFindsWordsOfTheTextOnly_data() {
    QTest::addColumn<QString>("searched");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("line"); // how the hit's line starts

    // The word is planted in the test body near the end of the book, so the search has to go
    // through many pages to reach it.
    QTest::newRow("a word on the last pages")
        << u"Редкостное"_s << true << true << true << u"Глава 29, абзац 60"_s;
    QTest::newRow("without regard to case")
        << u"редкостное"_s << true << false << true << u"Глава 29, абзац 60"_s;
    QTest::newRow("case matters") << u"редкостное"_s << true << true << false << QString();
    // The comma and the colon make the text unique: "Глава 2, абзац 1:" matches neither chapter 20
    // nor paragraph 10.
    QTest::newRow("up from the end")
        << u"Глава 2, абзац 1:"_s << false << true << true << u"Глава 2, абзац 1:"_s;
    // The last three rows look for markup and picture data, not for text of the book. They must
    // end in one message; their `line` is empty, as the test returns before using it.
    QTest::newRow("a tag's name") << u"emphasis"_s << true << false << false << QString();
    QTest::newRow("an attribute's value") << u"pic.png"_s << true << false << false << QString();
    QTest::newRow("base64") << u"iVBORw0KGgo"_s << true << true << false << QString();
}

void Fb2BookTest::findThroughTheBookFindsWordsOfTheTextOnly() {
    QFETCH(QString, searched);
    QFETCH(bool, down);
    QFETCH(bool, matchCase);
    QFETCH(bool, found);
    QFETCH(QString, line);
    QString book = fb2Chapters(30, 60);
    // Swaps the first word of one paragraph for the rare one. This depends on the exact wording of
    // the fixture: if that changes, nothing is replaced and the rows that expect the word fail.
    book.replace(u"<p>Глава 29, абзац 60: текст"_s, u"<p>Глава 29, абзац 60: Редкостное"_s);
    book.replace(u"</FictionBook>"_s, u"<binary id=\"pic.png\" content-type=\"image/png\">"_s +
                                          QString::fromLatin1(png().toBase64()) +
                                          u"</binary></FictionBook>"_s);
    const QString path = writeFixture(m_dir, u"поиск.fb2"_s,
                                      withDeclaration(book, "windows-1251", TextEncoding::Win1251));
    openWithDialog(path);
    TForm1& f = *m_form;
    const qint32 pages = f.document.pageCount();
    QVERIFY(pages > 3);
    // An upward search needs pages before it, so it starts from the last one.
    if (!down) f.runCommand([&] { f.Readpage(pages); });
    f.N1->trigger();
    f.FindDialog1->findEdit()->setText(searched);
    FindOptions options = f.FindDialog1->options();
    // Direction, case and whole word are all set explicitly, so that a row does not depend on what
    // the dialog holds by default.
    options.down = down;
    options.matchCase = matchCase;
    options.wholeWord = false;
    f.FindDialog1->setOptions(options);
    QTest::mouseClick(f.FindDialog1->findNextButton(), Qt::LeftButton);
    // The search goes on after the click returns, so the result may be looked at only when it has
    // stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!f.bookSearchRunning(), 60000);
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    if (!found) {
        QCOMPARE(m_log.informations.size(), 1);
        return;
    }
    QVERIFY(m_log.informations.isEmpty());
    const QString text = f.memo1->text();
    QCOMPARE(f.memo1->selText().toLower(), searched.toLower());
    // Finds the start of the line with the hit. On the first line lastIndexOf gives -1, and adding
    // 1 makes that 0, the start of the text.
    const qsizetype lineBegins = text.lastIndexOf(u'\n', f.memo1->selStart()) + 1;
    QVERIFY2(text.mid(lineBegins).startsWith(line), qPrintable(text.mid(lineBegins, 40)));
    // The hit has to be on another page than the one the search began on, which shows that it went
    // through the book and not just the page in view.
    QVERIFY(down ? f.document.page() > 1 : f.document.page() < pages);
}

void Fb2BookTest::contentsShowsTheChosenSection() {
    const QString path =
        writeFixture(m_dir, u"содержание.fb2"_s,
                     withDeclaration(fb2Chapters(30, 60), "windows-1251", TextEncoding::Win1251));
    openWithDialog(path);
    TForm1& f = *m_form;
    QVERIFY(f.Contents1->isEnabled());
    // Leaves the first page, so that the entry selected in the dialog shows it follows the place
    // being read.
    f.runCommand([&] { f.Readpage(3); });
    f.memo1->setFocus();
    QTest::keyClick(f.memo1, Qt::Key_T, Qt::ControlModifier);
    ContentsDialog* dialog = f.findChild<ContentsDialog*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QTreeWidget* list = dialog->list();
    QCOMPARE(list->topLevelItemCount(), 30);
    QCOMPARE(list->topLevelItem(0)->text(0), u"Глава 1"_s);
    // The section being read on page 3 is selected.
    const Fb2Index* book = f.document.fb2();
    const qsizetype current = fb2SectionAt(*book, 3);
    QCOMPARE(list->currentItem()->text(0), book->sections[current].title);
    QCOMPARE(list->currentItem()->text(1), QString::number(book->sections[current].page));

    // Down to "Глава 20" and Enter.
    while (list->currentItem()->text(0) != u"Глава 20"_s)
        QTest::keyClick(list, Qt::Key_Down);
    // The loop above only moves down, so it depends on the section of page 3 coming before chapter
    // 20.
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    // Sections count from 0, so chapter 20 is number 19.
    QCOMPARE(f.document.page(), book->sections[19].page);
    QCOMPARE(f.StatusBar1->panelText(0),
             u"КНИГА стр[%1/%2]"_s.arg(book->sections[19].page).arg(f.document.pageCount()));
    const QString text = f.memo1->text();
    QVERIFY(text.mid(f.memo1->selStart()).startsWith(u"Глава 20\nГлава 20, абзац 1:"_s));
    // The caret has to be inside the visible part too: a jump that only moved it without scrolling
    // would leave the reader elsewhere on the page.
    QVERIFY(f.memo1->viewport()->rect().contains(f.memo1->cursorRect().center()));
    QVERIFY(m_log.errors.isEmpty());
}

// Pages are cut by the text: the next run comes back to the same text.
void Fb2BookTest::theNextRunOpensAtThePlace() {
    const QString path =
        writeFixture(m_dir, u"место.fb2"_s,
                     withDeclaration(fb2Chapters(30, 60), "windows-1251", TextEncoding::Win1251));
    openWithDialog(path);
    TForm1& f = *m_form;
    f.memo1->setFocus();
    QTest::keyClick(f.memo1, Qt::Key_Right);
    QTest::keyClick(f.memo1, Qt::Key_Right);
    QCOMPARE(f.document.page(), 3);
    // Moves off the top of the page, so that the caret's place within the page is tested as well
    // as the page number.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(f.memo1, Qt::Key_Down);
    const qsizetype caret = f.memo1->selStart();
    QVERIFY(caret > 0);
    const QString line = f.memo1->text().mid(caret, 20);
    // The first run ends by closing the window as a user does. The second form shares only the
    // files in m_dir with it, so the place has to come from there.
    QVERIFY(f.close());
    cleanup();
    init();
    openWithDialog(path);
    // The first form was destroyed by cleanup, so `f` must not be used from here on. init has
    // emptied the log as well, and the last check covers the second run only.
    TForm1& again = *m_form;
    QCOMPARE(again.document.page(), 3);
    QCOMPARE(again.memo1->selStart(), caret);
    QCOMPARE(again.memo1->text().mid(caret, 20), line);
    QVERIFY(m_log.errors.isEmpty());
}

void Fb2BookTest::aBookmarkFileReopensTheBookAtItsPage() {
    const QString path =
        writeFixture(m_dir, u"закладка.fb2"_s,
                     withDeclaration(fb2Chapters(30, 60), "windows-1251", TextEncoding::Win1251));
    openWithDialog(path);
    TForm1& f = *m_form;
    f.runCommand([&] { f.Readpage(4); });
    f.memo1->setSelStart(300);
    const QString text = f.memo1->text();
    const QString bookmark = m_dir.filePath(u"закладка.zkl"_s);
    m_saveAnswers.enqueue([&](SaveFileDialog& dialog) {
        dialog.fileName = bookmark;
        return true;
    });
    m_yesNo.enqueue(true); // replacing the file a row before left
    f.runCommand([&] { f.bmSaveClick(nullptr); });
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    // Leaves the book first, so that the drop has to open it again from the path kept in the
    // bookmark file.
    f.runCommand([&] { f.NewClick(nullptr); });
    QVERIFY(!f.document.isBook());
    // Dropped on the window, as a file manager's drag brings it.
    f.runCommand([&] { f.FormDragDrop({bookmark}); });
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    QVERIFY(f.document.isFb2());
    QCOMPARE(f.document.page(), 4);
    QCOMPARE(f.memo1->text(), text);
    // A bookmark file puts the caret after the character it keeps, as it
    // does in a text book.
    QCOMPARE(f.memo1->selStart(), 301);
    QCOMPARE(f.StatusBar1->panelText(1), u"FB2"_s);
}

void Fb2BookTest::aPageBeyondTheBookIsRefused() {
    const QString path = writeFixture(
        m_dir, u"переход.fb2"_s, withDeclaration(fb2Chapters(30, 60), "UTF-8", TextEncoding::Utf8));
    openWithDialog(path);
    TForm1& f = *m_form;
    const qint32 pages = f.document.pageCount();
    // Next to last page: a valid place away from the start, so that the refusal below has
    // something to preserve.
    f.runCommand([&] { f.Readpage(pages - 1); });
    QCOMPARE(f.document.page(), pages - 1);
    // The page is also read directly from the document, which shows that the view has the text of
    // that very page.
    QCOMPARE(f.memo1->text(), f.document.readFb2Page(pages - 1).plainText());
    // The first number past the end. It must be refused with a message and must not be cut down to
    // the last page; the page shown stays as it was.
    f.runCommand([&] { f.Readpage(pages + 1); });
    QCOMPARE(m_log.errors, QStringList{u"Range check error"_s});
    QCOMPARE(f.document.page(), pages - 1);
}

void Fb2BookTest::contentsOfATextBookListsItsHeadings() {
    QString text;
    for (int chapter = 1; chapter <= 40; ++chapter) {
        text += u"Глава %1\r\n\r\n"_s.arg(chapter);
        for (int p = 0; p < 40; ++p)
            text += u"Он открыл книгу и прочёл: «Жили-были старик со старухой у самого синего "
                    "моря». Глава %1, абзац %2.\r\n"_s.arg(chapter)
                        .arg(p);
        text += u"\r\n"_s;
    }
    const QString path =
        writeFixture(m_dir, u"главы.txt"_s, encodeText(text, TextEncoding::Win1251));
    m_openAnswers.enqueue([path](OpenFileDialog& dialog) {
        dialog.fileName = path;
        // Ticks the dialog's read-only box, which the FB2 tests leave alone. That is why this test
        // queues its own answer instead of using openWithDialog.
        dialog.readOnlyChecked = true;
        return true;
    });
    TForm1& f = *m_form;
    f.runCommand([&] { f.Load1Click(nullptr); });
    QVERIFY(f.document.isBook());
    QVERIFY(f.document.pageCount() > 5);
    QVERIFY(f.Contents1->isEnabled());
    f.memo1->setFocus();
    QTest::keyClick(f.memo1, Qt::Key_T, Qt::ControlModifier);
    ContentsDialog* dialog = f.findChild<ContentsDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    // The list fills as the book is read.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->list()->topLevelItemCount(), 40, 60000);
    QCOMPARE(dialog->list()->topLevelItem(29)->text(0), u"Глава 30"_s);
    dialog->list()->setCurrentItem(dialog->list()->topLevelItem(29));
    QTest::keyClick(dialog->list(), Qt::Key_Return);
    QCOMPARE(dialog->list()->topLevelItem(29)->text(1), QString::number(f.document.page()));
    // A text book keeps its CR LF in the view's text, unlike an FB2 book, whose lines end in a
    // single LF.
    QVERIFY(f.memo1->text().mid(f.memo1->selStart()).startsWith(u"Глава 30\r\n"_s));
    QVERIFY(m_log.errors.isEmpty());
}

void Fb2BookTest::contentsIsOnlyForABookWithSections() {
    TForm1& f = *m_form;
    // With no book open both commands are off. An FB2 book without sections turns on only the
    // export, as there is nothing to list, and leaving the book turns it off again.
    QVERIFY(!f.Contents1->isEnabled());
    QVERIFY(!f.SaveAsText1->isEnabled());
    const QString path = writeFixture(
        m_dir, u"без глав.fb2"_s,
        withDeclaration(fb2Book(u"<p>Текст без разделов</p>"_s), "UTF-8", TextEncoding::Utf8));
    openWithDialog(path);
    QVERIFY(!f.Contents1->isEnabled());
    QVERIFY(f.SaveAsText1->isEnabled());
    f.runCommand([&] { f.NewClick(nullptr); });
    QVERIFY(!f.SaveAsText1->isEnabled());
}

void Fb2BookTest::saveAsTextWritesThePlainTextAfterAsking_data() {
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("expected");
    // The export puts an empty line between paragraphs and ends with a single line break.
    const QString text =
        u"Лев Толстой\n\nВойна и мир\n\nРоман-эпопея.\n\nГлава 1\n\nГлава 1, абзац 1: текст "
        "книги, слова и ещё слова.\n"_s;
    // The number goes into the dialog's encoding field as it is, and the second column holds the
    // exact bytes that choice must produce. Only the UTF-16 row expects a mark at the start.
    QTest::newRow("UTF-8") << 3 << encodeText(text, TextEncoding::Utf8);
    QString crLf = text;
    crLf.replace(u"\n"_s, u"\r\n"_s);
    QTest::newRow("Windows text, CR LF") << 1 << encodeText(crLf, TextEncoding::Win1251);
    QTest::newRow("UTF-16LE with its mark")
        << 4 << QByteArray("\xFF\xFE") + encodeText(text, TextEncoding::Utf16LE);
}

void Fb2BookTest::saveAsTextWritesThePlainTextAfterAsking() {
    QFETCH(int, encoding);
    QFETCH(QByteArray, expected);
    const QString path =
        writeFixture(m_dir, u"экспорт.fb2"_s,
                     withDeclaration(fb2Chapters(1, 1), "windows-1251", TextEncoding::Win1251));
    // The target exists beforehand, so that saving has to ask. It is written again for each row,
    // since the row before has replaced its content.
    const QString target = writeFixture(m_dir, u"экспорт.txt"_s, "старый текст");
    openWithDialog(path);
    TForm1& f = *m_form;
    // No to replacing the file keeps it; the dialog comes back and is left.
    QString offered;
    m_saveAnswers.enqueue([&](SaveFileDialog& dialog) {
        offered = dialog.fileName;
        dialog.encoding = encoding;
        return true;
    });
    m_yesNo.enqueue(false);
    f.runCommand([&] { f.SaveAsText1->trigger(); });
    // The dialog has to suggest the book's own name and folder with the ending .txt. The answers
    // set no file name, so they accept this suggestion.
    QCOMPARE(offered, target);
    QCOMPARE(m_log.questions.size(), 1);
    // After a "no" the old file must be unchanged to the byte.
    QCOMPARE(readBytes(target), QByteArray("старый текст"));

    m_saveAnswers.enqueue([&](SaveFileDialog& dialog) {
        dialog.encoding = encoding;
        return true;
    });
    m_yesNo.enqueue(true);
    f.runCommand([&] { f.SaveAsText1->trigger(); });
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    QCOMPARE(readBytes(target), expected);
    // The book stays open as it was.
    QCOMPARE(f.document.path(), path);
    // Just the book and its export: no temporary file may be left beside them.
    QCOMPARE(entries(m_dir.path()).filter(u"экспорт"_s).size(), 2);
}

QTEST_MAIN(Fb2BookTest)
#include "tst_fb2book.moc"
