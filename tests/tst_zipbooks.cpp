// Books inside zip archives, in the window: an archive of one book opens it,
// one of several asks with the chooser, driven here by keys; the member is a
// read-only book paged as a file, named in the caption; a damaged or
// encrypted archive gives its box and changes nothing else.
#include "app/folxmain.h"
#include "archive/ziparchive.h"
#include "bookmarks/bookmarktexts.h"
#include "document/paging.h"
#include "platform/codepages.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "support/zipfixtures.h"
#include "widgets/bookchooser.h"
#include "widgets/finddialog.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// `pages` pages, page p filled with the letter 'A' + p - 1 and "ё" in code
// page 866 ('\xF1'), in lines of 63: the view tells which page it shows.
QByteArray dosPages(int pages) {
    // Whole lines of 65 bytes (31 letters, the Cyrillic one, 31 letters, CR LF) go in while they
    // fit: 252 of them make 16380 bytes, and the last 4 are filled with the letter. Each page is
    // thus exactly 16384 bytes, and page p starts at (p - 1) * 16384 with its own letter.
    QByteArray bytes;
    for (char letter = 'A'; letter < 'A' + pages; ++letter) {
        QByteArray page;
        while (page.size() + 65 <= 16384)
            page += QByteArray(31, letter) + encode(u"о"_s, CodePage::Dos866) +
                    QByteArray(31, letter) + "\r\n";
        bytes += page + QByteArray(16384 - page.size(), letter);
    }
    return bytes;
}

} // namespace

// Every test gets a new window in a new folder. The window's dialogs are scripted: a test first
// queues its answer, then triggers the command that asks, and afterwards reads from the log which
// errors and choices were shown. Pages are checked twice where it matters, by the document's
// number and by the letter that dosPages() put in the text.
class ZipBooksTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theChooserTakesEnterDoubleClickAndEsc();
    void anArchiveOfOneBookOpensIt_data();
    void anArchiveOfOneBookOpensIt();
    void ofSeveralTheChosenOneOpens();
    void anFb2MemberOpensAsAnFb2Book_data();
    void anFb2MemberOpensAsAnFb2Book();
    void escInTheChooserChangesNothing();
    void refusedArchivesChangeNothing_data();
    void refusedArchivesChangeNothing();
    void aBadCrcKeepsTheTextAndSaysSo();
    void theMemberIsOpenedAgainByItsName();
    void aBookmarkComesBackToTheMemberAndPage();
    void escStopsTheInflatingAndKeepsWhatWasRead();
    void theProgressShowsOnlyOnceInflatingTakesLong();
    void theCommandLineDropAndRecentFilesOpenIt();
    void findGoesThroughTheWholeMember();
    void aBookmarkFileComesBackToTheMemberAndPage();

private:
    // An archive of one DOS book of 40 MB, far more than is inflated before
    // the next key press; its text.
    QByteArray writeLongArchive(const QString& path) {
        // Twenty pages are 327680 bytes; seven doublings give 41943040, the first size past 40
        // million. That is 2560 whole pages, so the letters A to T come round again every twenty
        // pages.
        QByteArray text = dosPages(20);
        while (text.size() < 40'000'000)
            text += text;
        // The text is returned so that a test can set the number of bytes inflated against the
        // whole size.
        writeZip(path, {{"long.txt", text}});
        return text;
    }
    void open(const QString& path) {
        // The answer must be queued before the trigger, because the dialog is asked inside it.
        // Each call queues one answer for one opening; the path is captured by value, so the
        // answer does not depend on the caller's string.
        m_openAnswers.enqueue([path](OpenFileDialog& dialog) {
            dialog.fileName = path;
            return true;
        });
        m_form->Load1->trigger();
    }
    int pageShown() const {
        // Works only on texts made by dosPages(), whose pages begin with their letter: 'C' gives
        // 67 - 65 + 1 = 3. An empty view gives 0, which is no page.
        const QString text = m_form->memo1->text();
        return text.isEmpty() ? 0 : text.at(0).unicode() - u'A' + 1;
    }
    // A book of plain text open, at page 2: what a refused open must leave.
    void openPlainBookAtPage2() {
        // Three pages, so page 2 is neither the first nor the last: a reset to the start shows as
        // a change. Call it before an error is expected, as it wants the error log still empty.
        const QString path = writeFixture(*m_dir, u"plain.txt"_s, dosPages(3));
        open(path);
        QVERIFY(m_log.errors.isEmpty());
        m_form->memo1->setFocus();
        QTest::keyClick(m_form->memo1, Qt::Key_Right);
        QCOMPARE(m_form->document.page(), 2);
    }

    // A folder for each test: the store keeps the places of its files.
    std::optional<QTemporaryDir> m_dir;
    // The scripted dialogs write here through the pointer given in init(), so the log is emptied
    // for a new test, while its address stays the same.
    ScriptedDialogs::Log m_log;
    // Answers are taken by dialogs during a command. One that returns true accepts the dialog with
    // the file name it has set.
    QQueue<std::function<bool(OpenFileDialog&)>> m_openAnswers;
    QQueue<std::function<bool(SaveFileDialog&)>> m_saveAnswers;
    // These get the chooser itself and send it keys, so its own handling of Enter, Down and Esc is
    // tested along with the window's.
    QQueue<std::function<void(BookChooser&)>> m_chooserAnswers;
    // Declared last and so destroyed first: the window goes while the folder, the log and the
    // queues its dialogs point to still exist.
    std::unique_ptr<TForm1> m_form;
};

void ZipBooksTest::init() {
    // Replacing the folder removes the one of the test before, with its archives and store. The
    // window that used it is already gone, by cleanup().
    m_dir.emplace();
    m_log = {};
    m_openAnswers.clear();
    m_saveAnswers.clear();
    m_chooserAnswers.clear();
    auto dialogs =
        std::make_unique<ScriptedDialogs>(&m_log, nullptr, &m_openAnswers, &m_saveAnswers);
    // Set through the object, as the constructor takes no such queue, and before the next line
    // moves the dialogs into the window.
    dialogs->bookChoiceAnswers = &m_chooserAnswers;
    m_form = std::make_unique<TForm1>(QStringList(), m_dir->path(), std::move(dialogs));
    // The store is a file of this test's folder and is named before the window is shown, so no
    // place kept by another test can change the page a book opens at.
    m_form->setStorePath(m_dir->filePath(u"registry.reg"_s));
    QVERIFY(showAndHandleCommandLine(*m_form));
}

void ZipBooksTest::cleanup() {
    // The window must go before init() replaces the folder it works in.
    m_form.reset();
}

void ZipBooksTest::theChooserTakesEnterDoubleClickAndEsc() {
    // The chooser only shows the lines it is given; its answer is a row number counted from 0, so
    // "two.txt" is 1.
    const QStringList books{u"one.txt — 10 байт"_s, u"two.txt — 20 байт"_s};
    {
        // Each way of closing gets its own chooser, since a result stays set once the dialog is
        // finished. show() returns at once, where exec() would wait for an answer before the test
        // could send a key.
        BookChooser chooser(u"a.zip"_s, books);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QCOMPARE(chooser.windowTitle(), u"Выберите книгу"_s);
        QCOMPARE(chooser.list()->count(), 2);
        // One Down reaches row 1, so the chooser must start with the first row current and with
        // the keys going to its list.
        QTest::keyClick(chooser.list(), Qt::Key_Down);
        QTest::keyClick(chooser.list(), Qt::Key_Return);
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.chosen(), 1);
    }
    {
        BookChooser chooser(u"a.zip"_s, books);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QListWidget* list = chooser.list();
        // visualItemRect() counts from the viewport's corner, so the clicks are sent to the
        // viewport and not to the list around it.
        const QPoint second = list->visualItemRect(list->item(1)).center();
        // The click makes the second row current first, as the beginning of a user's double click
        // would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.chosen(), 1);
    }
    {
        BookChooser chooser(u"a.zip"_s, books);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QTest::keyClick(chooser.list(), Qt::Key_Escape);
        // Esc has to reject the dialog as well as hide it: the result tells the caller that no
        // book was chosen.
        QCOMPARE(chooser.result(), int(QDialog::Rejected));
        QVERIFY(!chooser.isVisible());
    }
}

void ZipBooksTest::anArchiveOfOneBookOpensIt_data() {
    QTest::addColumn<bool>("deflated");
    QTest::newRow("stored") << false;
    QTest::newRow("deflated") << true;
}

void ZipBooksTest::anArchiveOfOneBookOpensIt() {
    QFETCH(bool, deflated);
    const QString path = m_dir->filePath(u"one.zip"_s);
    // Three entries but one book: the folder and the binary file must not count, or the chooser
    // would be asked. The binary bytes need their length given, since they begin with a zero. The
    // book's name is stored in code page 866 and must come back as Cyrillic.
    writeZip(path, {{"notes/", {}},
                    {"cover.bin", QByteArray("\0\1\2\3", 4)},
                    {encode(u"КНИГА.TXT"_s, CodePage::Dos866), dosPages(5), deflated, false}});
    open(path);
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    QVERIFY(m_log.bookChoices.isEmpty());
    QVERIFY(m_form->document.isBook());
    QVERIFY(m_form->memo1->isReadOnly());
    QCOMPARE(m_form->document.path(), memberPath(path, u"КНИГА.TXT"_s));
    QVERIFY2(m_form->windowTitle().contains(u"one.zip » КНИГА.TXT"_s),
             qPrintable(m_form->windowTitle()));
    QCOMPARE(m_form->StatusBar1->panelText(1), u"DOS"_s);
    // Five full pages count as six: 81920 bytes are a whole multiple of 16384, and the count has
    // one more page past the last byte.
    QCOMPARE(m_form->document.pageCount(), 6);
    QCOMPARE(pageShown(), 1);
    QVERIFY(m_form->memo1->text().contains(u"о"_s));
    // Keys go to the view, so it gets the focus first. The walk is 1, 3, 5 and back to 4; it stops
    // at 5, the last page that has a letter to read.
    m_form->memo1->setFocus();
    QTest::keyClick(m_form->memo1, Qt::Key_Right);
    QTest::keyClick(m_form->memo1, Qt::Key_Right);
    QCOMPARE(pageShown(), 3);
    QTest::keyClick(m_form->memo1, Qt::Key_Right);
    QTest::keyClick(m_form->memo1, Qt::Key_Right);
    QCOMPARE(pageShown(), 5);
    QTest::keyClick(m_form->memo1, Qt::Key_Left);
    QCOMPARE(pageShown(), 4);
}

void ZipBooksTest::anFb2MemberOpensAsAnFb2Book_data() {
    QTest::addColumn<bool>("deflated");
    QTest::newRow("stored") << false;
    QTest::newRow("deflated") << true;
}

// Read by the FB2 reader from the member's bytes: the book's text without
// its markup, its pages, and find through them.
void ZipBooksTest::anFb2MemberOpensAsAnFb2Book() {
    QFETCH(bool, deflated);
    // Each section repeats a phrase of 13 characters 100 times, so the forty hold more than 52000
    // characters of text and need several pages.
    QByteArray sections;
    for (int number = 1; number <= 40; ++number)
        sections += "<section><title><p>Глава " + QByteArray::number(number) + "</p></title><p>" +
                    QByteArray("Текст главы, ").repeated(100) +
                    (number == 37 ? "слово-примета" : "") + "</p></section>";
    const QByteArray book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">"
                            "<description><title-info><author><first-name>Лев</first-name>"
                            "<last-name>Толстой</last-name></author><book-title>Война и мир"
                            "</book-title></title-info></description><body>" +
                            sections + "</body></FictionBook>";
    const QString path = m_dir->filePath(u"book.fb2.zip"_s);
    writeZip(path, {{"war.fb2", book, deflated, false}});
    open(path);
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    QCOMPARE(m_form->document.path(), memberPath(path, u"war.fb2"_s));
    QVERIFY(m_form->document.isFb2());
    QCOMPARE(m_form->StatusBar1->panelText(1), u"FB2"_s);
    QVERIFY(m_form->StatusBar1->panelText(2).contains(u"Война и мир"_s));
    QVERIFY(m_form->memo1->text().contains(u"Глава 1"_s));
    QVERIFY(!m_form->memo1->text().contains(u"<section>"_s));
    // Only "more than one": the count depends on how the reader lays out the text, not on the
    // member's size.
    QVERIFY(m_form->document.pageCount() > 1);
    m_form->memo1->setFocus();
    // These pages have no letter of their own, so pageShown() cannot tell them apart; the text
    // before and after the key is compared instead.
    const QString first = m_form->memo1->text();
    QTest::keyClick(m_form->memo1, Qt::Key_Right);
    QCOMPARE(m_form->document.page(), 2);
    QVERIFY(m_form->memo1->text() != first);
    QVERIFY(m_form->memo1->text().contains(u"Глава"_s));
    QVERIFY(m_log.errors.isEmpty());
}

void ZipBooksTest::ofSeveralTheChosenOneOpens() {
    const QString path = m_dir->filePath(u"several.zip"_s);
    writeZip(path, {{"first.txt", dosPages(1)}, {"second.txt", dosPages(2), false}});
    // Down and Enter take the second book, so a window that always opened the first would fail
    // here.
    m_chooserAnswers.enqueue([](BookChooser& chooser) {
        QTest::keyClick(chooser.list(), Qt::Key_Down);
        QTest::keyClick(chooser.list(), Qt::Key_Return);
    });
    open(path);
    QVERIFY(m_log.errors.isEmpty());
    // One asking, with the books in the archive's order. The sizes are those of the inflated text,
    // 16384 and 32768 bytes, with a no-break space between the thousands.
    QCOMPARE(m_log.bookChoices, (QList<QStringList>{{u"first.txt — 16\u00A0384 байт"_s,
                                                     u"second.txt — 32\u00A0768 байт"_s}}));
    QCOMPARE(m_form->document.path(), memberPath(path, u"second.txt"_s));
    QCOMPARE(m_form->document.pageCount(), 3);
}

void ZipBooksTest::escInTheChooserChangesNothing() {
    openPlainBookAtPage2();
    // The text and the title are kept from before the archive is opened, to be compared after Esc.
    const QString before = m_form->memo1->text();
    const QString title = m_form->windowTitle();
    const QString path = m_dir->filePath(u"esc.zip"_s);
    writeZip(path, {{"first.txt", dosPages(1)}, {"second.txt", dosPages(2)}});
    m_chooserAnswers.enqueue(
        [](BookChooser& chooser) { QTest::keyClick(chooser.list(), Qt::Key_Escape); });
    open(path);
    // Shows that the chooser did come up; without it the test would also pass if the archive had
    // never been looked into.
    QCOMPARE(m_log.bookChoices.size(), 1);
    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(m_form->document.path(), m_dir->filePath(u"plain.txt"_s));
    QCOMPARE(m_form->document.page(), 2);
    QCOMPARE(m_form->memo1->text(), before);
    QCOMPARE(m_form->windowTitle(), title);
}

void ZipBooksTest::refusedArchivesChangeNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("reason");
    // Each reason is a part of the expected details, in UTF-8. The truncated archive asks only for
    // the word "архив", not for a full sentence.
    QTest::newRow("no book in it") << u"pictures.zip"_s << "в архиве нет книг"_ba;
    QTest::newRow("truncated") << u"truncated.zip"_s << "архив"_ba;
    QTest::newRow("encrypted") << u"secret.zip"_s << "архив зашифрован"_ba;
    QTest::newRow("a bomb by its headers") << u"bomb.zip"_s << "zip-бомбу"_ba;
}

void ZipBooksTest::refusedArchivesChangeNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, reason);
    const QString path = m_dir->filePath(name);
    // The row's file name also selects how the archive is made. It is written before the plain
    // book is opened, so the refused opening is the last thing the window does.
    if (name == u"pictures.zip"_s) {
        // The length is given because the bytes end in zeros, which would otherwise cut the array
        // short.
        writeZip(path, {{"a.png", QByteArray("\x89PNG\0\0\0\0", 8)}});
    } else if (name == u"truncated.zip"_s) {
        writeZip(path, {{"a.txt", dosPages(3)}, {"b.txt", dosPages(1)}});
        const QByteArray whole = readAll(path);
        // A zip's end record without a comment takes 22 bytes, so losing 30 removes it and the end
        // of the directory in front of it.
        writeAll(path, whole.left(whole.size() - 30));
    } else if (name == u"secret.zip"_s) {
        // Encryption is an optional part of libzip, so it is asked at run time and the row is
        // skipped where it was left out.
        if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1))
            QSKIP("this libzip cannot write encrypted members");
        writeZip(path, {{"a.txt", dosPages(1), true, true, "пароль"}});
    } else {
        // Five million equal bytes deflate to a few thousand, a ratio the headers already show
        // before anything is inflated.
        writeZip(path, {{"a.txt", QByteArray(5'000'000, 'a')}});
    }
    openPlainBookAtPage2();
    const QString before = m_form->memo1->text();
    open(path);
    // Exactly one box; its details must name the archive and give the row's reason.
    QCOMPARE(m_log.errors, QStringList{u"Ошибка архива"_s});
    QVERIFY2(m_log.errorDetails.first().contains(name), qPrintable(m_log.errorDetails.first()));
    QVERIFY2(m_log.errorDetails.first().contains(QString::fromUtf8(reason)),
             qPrintable(m_log.errorDetails.first()));
    QCOMPARE(m_form->document.path(), m_dir->filePath(u"plain.txt"_s));
    QCOMPARE(m_form->document.page(), 2);
    QCOMPARE(m_form->memo1->text(), before);
}

void ZipBooksTest::aBadCrcKeepsTheTextAndSaysSo() {
    const QString path = m_dir->filePath(u"crc.zip"_s);
    writeZip(path, {{"book.txt", dosPages(4)}});
    // A zip keeps a member's CRC twice, at offset 14 of its local header and at 16 of its
    // directory entry. Both get the same wrong value, so the headers agree and only the inflated
    // bytes can contradict them.
    writeAll(path, withHeaderField(readAll(path), 14, 16, 0x12345678));
    open(path);
    // The sum can be checked only after the last byte, so the error comes some time after open()
    // has returned and shown page 1.
    QTRY_COMPARE_WITH_TIMEOUT(m_log.errors, QStringList{u"Ошибка архива"_s}, 60'000);
    QVERIFY(m_log.errorDetails.first().contains(u"crc.zip » book.txt"_s));
    QCOMPARE(m_form->StatusBar1->panelText(2), u"Архив повреждён"_s);
    QCOMPARE(pageShown(), 1);
    // All four pages are kept, with the one counted past the end, and the next key still turns to
    // page 2.
    QCOMPARE(m_form->document.pageCount(), 5);
    QVERIFY(!m_form->StatusBar1->progressBar()->isVisible());
    m_form->memo1->setFocus();
    QTest::keyClick(m_form->memo1, Qt::Key_Right);
    QCOMPARE(pageShown(), 2);
}

void ZipBooksTest::theMemberIsOpenedAgainByItsName() {
    // As a recent file, a stored place or a bookmark name it.
    const QString path = m_dir->filePath(u"again.zip"_s);
    // The member's name has ".." in it and must be matched as it is written in the archive, not
    // resolved like a path on disk.
    writeZip(path, {{"first.txt", dosPages(1)}, {"../second.txt", dosPages(3)}});
    // Goes past the file dialog and asks for the member directly. The archive has two books, yet
    // the chooser must stay silent because the path already says which one.
    m_form->runCommand(
        [&] { m_form->Readfile(m_form->requestFor(memberPath(path, u"../second.txt"_s), true)); });
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    QVERIFY(m_log.bookChoices.isEmpty());
    QCOMPARE(m_form->document.path(), memberPath(path, u"../second.txt"_s));
    QCOMPARE(m_form->document.pageCount(), 4);
    QCOMPARE(m_form->StatusBar1->panelText(1), u"DOS"_s);
    // What the store would keep is the same path, with the ".." untouched; a cleaned path would no
    // longer name the member.
    QCOMPARE(storedDocumentPath(m_form->document.path(), m_dir->path()),
             memberPath(path, u"../second.txt"_s));
}

void ZipBooksTest::aBookmarkComesBackToTheMemberAndPage() {
    const QString path = m_dir->filePath(u"marked.zip"_s);
    writeZip(path, {{"first.txt", dosPages(2)}, {"second.txt", dosPages(4)}});
    m_chooserAnswers.enqueue([](BookChooser& chooser) {
        QTest::keyClick(chooser.list(), Qt::Key_Down);
        QTest::keyClick(chooser.list(), Qt::Key_Return);
    });
    open(path);
    m_form->memo1->setFocus();
    // Two keys lead to page 3, which differs from the page 2 the plain book is left at, so a page
    // that was merely not changed cannot pass.
    QTest::keyClick(m_form->memo1, Qt::Key_Right);
    QTest::keyClick(m_form->memo1, Qt::Key_Right);
    QCOMPARE(pageShown(), 3);
    // F6 sets the bookmark here; F7 goes back to it below, after another document has taken its
    // place.
    QTest::keyClick(m_form->memo1, Qt::Key_F6);
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));

    openPlainBookAtPage2();
    QTest::keyClick(m_form->memo1, Qt::Key_F7);
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    QCOMPARE(m_form->document.path(), memberPath(path, u"second.txt"_s));
    // The number and the letter are both checked: the right page number over the text of another
    // page would fail.
    QCOMPARE(m_form->document.page(), 3);
    QCOMPARE(pageShown(), 3);
    // The chooser was asked only when the archive was opened by its name.
    QCOMPARE(m_log.bookChoices.size(), 1);
}

void ZipBooksTest::escStopsTheInflatingAndKeepsWhatWasRead() {
    const QString path = m_dir->filePath(u"long.zip"_s);
    const QByteArray text = writeLongArchive(path);
    open(path);
    // open() returns with the first page shown while the rest is still being inflated.
    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(pageShown(), 1);
    QVERIFY(m_form->Escape1->isEnabled());
    // Sent at once, while most of the text is still to come; a later key could find nothing left
    // to stop.
    QTest::keyClick(m_form->memo1, Qt::Key_Escape);
    // The stop is not immediate, so the test waits for the status text and then looks at the
    // action and the bar.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_form->StatusBar1->panelText(2).startsWith(u"Распаковка остановлена"_s), 60'000);
    QVERIFY(m_log.errors.isEmpty());
    QVERIFY(!m_form->Escape1->isEnabled());
    QVERIFY(!m_form->StatusBar1->progressBar()->isVisible());
    // The book is what was read: fewer pages than the headers promised.
    const qint64 read = m_form->document.member()->available();
    QVERIFY(read < text.size());
    // The pages must follow the bytes really inflated. If the count still came from the headers,
    // the last pages would have no text behind them.
    QCOMPARE(m_form->document.pageCount(), pageCountFor(read));
    QCOMPARE(pageShown(), 1);
}

void ZipBooksTest::theProgressShowsOnlyOnceInflatingTakesLong() {
    const QString path = m_dir->filePath(u"long.zip"_s);
    const QByteArray text = writeLongArchive(path);
    QProgressBar* progress = m_form->StatusBar1->progressBar();

    // The watch looks at once, while the inflating has just begun: too
    // soon for a bar.
    open(path);
    // The tick is called by hand instead of waiting for its timer, so the outcome does not hang on
    // the speed of the machine.
    QVERIFY(m_form->inflating());
    m_form->inflatingTick();
    QVERIFY(!progress->isVisible());
    // The stop must report that there was something to stop. The wait after it lets the first
    // inflating end before the same archive is opened again.
    QVERIFY(m_form->stopInflating());
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->inflating(), 60'000);

    // Past the wait, the bar shows how far it got, and goes at the end.
    m_form->inflatingProgressAfterMs = 0;
    open(path);
    QVERIFY(m_form->inflating());
    m_form->inflatingTick();
    QVERIFY(progress->isVisible());
    // Below 100, because the inflating is still going on at this tick.
    QVERIFY(progress->value() >= 0 && progress->value() < 100);
    // Two waits, since the bar may still be there for a moment after the inflating has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->inflating(), 60'000);
    QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), 10'000);
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    // This time nothing stopped it, so the count is that of the whole text.
    QCOMPARE(m_form->document.pageCount(), pageCountFor(text.size()));
}

void ZipBooksTest::theCommandLineDropAndRecentFilesOpenIt() {
    const QString path = m_dir->filePath(u"ways.zip"_s);
    writeZip(path, {{"book.txt", dosPages(3)}});
    const QString member = memberPath(path, u"book.txt"_s);

    // Arguments are taken by the constructor, so the window from init() goes first and another is
    // made with the archive's path. One book needs no chooser, and no queue is given for it.
    m_form.reset();
    auto dialogs = std::make_unique<ScriptedDialogs>(&m_log, nullptr, &m_openAnswers);
    m_form = std::make_unique<TForm1>(QStringList{path}, m_dir->path(), std::move(dialogs));
    m_form->setStorePath(m_dir->filePath(u"registry.reg"_s));
    QVERIFY(showAndHandleCommandLine(*m_form));
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    QCOMPARE(m_form->document.path(), member);
    QVERIFY(m_form->document.isBook());

    // A new document before each further way, so the path compared next comes from that way's own
    // opening.
    m_form->NewClick();
    m_form->FormDragDrop({path});
    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(m_form->document.path(), member);
    m_form->memo1->setFocus();
    QTest::keyClick(m_form->memo1, Qt::Key_Right);

    m_form->NewClick();
    // A recent file names the member, not the archive, and brings its page: the 2 here is the page
    // checked below.
    m_form->runCommand([&] { m_form->openRecentFile({member, true, 2, 0, 0}); });
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    QCOMPARE(m_form->document.path(), member);
    QCOMPARE(m_form->document.page(), 2);
    QCOMPARE(pageShown(), 2);
}

void ZipBooksTest::findGoesThroughTheWholeMember() {
    QByteArray text = dosPages(6);
    const QByteArray word = encode(u"кольцо"_s, CodePage::Dos866);
    // Six bytes take the place of six, so the pages do not shift. The offset is 82020, byte 100 of
    // page 6, inside a run of letters, so no line end splits the word.
    text.replace(5 * 16384 + 100, word.size(), word);
    const QString path = m_dir->filePath(u"find.zip"_s);
    writeZip(path, {{"book.txt", text}});
    open(path);
    QVERIFY(m_log.errors.isEmpty());
    m_form->N1->trigger();
    // Each letter is sent as text with an unknown key: keyClicks() passes characters through
    // Latin-1, which has no Cyrillic.
    for (const QChar letter : u"кольцо"_s)
        QTest::sendKeyEvent(QTest::Click, m_form->FindDialog1->findEdit(), Qt::Key_unknown,
                            QString(letter), Qt::NoModifier);
    QTest::mouseClick(m_form->FindDialog1->findNextButton(), Qt::LeftButton);
    // The search goes on after the click has returned. It starts from page 1 and has to pass five
    // pages without the word.
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->bookSearchRunning(), 60'000);
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    // No message may appear, as one would if the word were not found.
    QVERIFY(m_log.informations.isEmpty());
    QCOMPARE(m_form->document.page(), 6);
    QCOMPARE(m_form->memo1->selText(), u"кольцо"_s);
}

void ZipBooksTest::aBookmarkFileComesBackToTheMemberAndPage() {
    const QString path = m_dir->filePath(u"filed.zip"_s);
    // The folder entry is no book, so the chooser's first row is sub/book.txt, and Enter alone
    // takes it.
    writeZip(path, {{"sub/", {}}, {"sub/book.txt", dosPages(4)}, {"other.txt", dosPages(1)}});
    m_chooserAnswers.enqueue(
        [](BookChooser& chooser) { QTest::keyClick(chooser.list(), Qt::Key_Return); });
    open(path);
    QCOMPARE(m_form->document.path(), memberPath(path, u"sub/book.txt"_s));
    m_form->memo1->setFocus();
    QTest::keyClick(m_form->memo1, Qt::Key_Right);
    QTest::keyClick(m_form->memo1, Qt::Key_Right);
    const QString bookmark = m_dir->filePath(u"mine.zkl"_s);
    // Keeps what the program proposed, copied before the answer puts its own file name in.
    SaveFileDialog shown;
    m_saveAnswers.enqueue([&](SaveFileDialog& dialog) {
        shown = dialog;
        dialog.fileName = bookmark;
        return true;
    });
    m_form->bmSave->trigger();
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    // The proposal is made from the member's last name part: neither "sub/" nor the archive's name
    // is in it.
    QCOMPARE(shown.fileName, u"book.zkl"_s);
    // In the archive's folder.
    QCOMPARE(shown.initialDir, m_dir->path());
    // The file holds the whole member path, in code page 1251, so the archive and the book in it
    // can both be found again.
    QVERIFY(
        readAll(bookmark).contains(encode(memberPath(path, u"sub/book.txt"_s), CodePage::Win1251)));

    openPlainBookAtPage2();
    // Loading a bookmark file asks through the same open dialog as loading a text, so its answer
    // goes into the same queue.
    m_openAnswers.enqueue([&](OpenFileDialog& dialog) {
        dialog.fileName = bookmark;
        return true;
    });
    m_form->bmLoad->trigger();
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    QCOMPARE(m_form->document.path(), memberPath(path, u"sub/book.txt"_s));
    // Page 3 was set before saving and the plain book stood at 2, so this page can only come from
    // the bookmark file.
    QCOMPARE(m_form->document.page(), 3);
    QCOMPARE(pageShown(), 3);
}

// Makes a full application object, not the guiless one, because the tests show real windows.
QTEST_MAIN(ZipBooksTest)
#include "tst_zipbooks.moc"
