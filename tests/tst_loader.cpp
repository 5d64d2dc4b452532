// Loading a file as a book or into the notepad, turning to a page, and what
// survives each failure.
#include "app/folxmain.h"
#include "platform/nativepath.h"
#include "platform/textcodec.h"
#include "support/bytes.h"
#include "support/fixtures.h"
#include "support/opening.h"
#include "support/scripteddialogs.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Every test works on a TForm1 that init() has just built, and reads results from its public
// members and from m_log, where ScriptedDialogs notes errors that would otherwise wait in a box
// for a click. Loads and page turns go through runCommand, which turns a thrown error into such a
// note. The folder m_dir is shared by all tests of the class, so a file name used twice is the
// same file.
class LoaderTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this before every test function and again before every data row, so no row sees
    // the window of the row before it.
    void init();
    void cleanup();

    void notepadLoadKeepsDosText();
    void bookLoadShowsFirstPage();
    void bookPageCounts_data();
    void bookPageCounts();
    void bookPageShowsWhatFollowsANul();
    void windowsTextWithoutCrGetsCrLfOnEveryPage();
    void crLfCutByAPageBoundaryStaysApart();
    void readpageBeyondTheEndChangesNothing();
    void missingFileKeepsPreviousDocument_data();
    void missingFileKeepsPreviousDocument();
    void notepadHoldsWhatTheViewHolds_data();
    void notepadHoldsWhatTheViewHolds();
    void fileThatReadsAsEmptyIsReadToTheEnd();
    void fileThatReadsAsEmptyButHoldsTooMuchIsRefused();
    void nameThatIsNotUtf8Opens_data();
    void nameThatIsNotUtf8Opens();
    void fileThatShrinksBetweenTurns();
    void bookOfMoreThan4GiB();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    // The kinds used here are 1 for DOS text, 2 for Windows text with its line breaks as they are,
    // and 3 for Windows text whose lone line breaks are shown as CR LF.
    void openAsBook(const QString& path, qint32 encodingKind = 1);
    // What the Open command with its read-only box clear does.
    void openInNotepad(const QString& path);
    // A file under /proc, whose size reads 0, as its bytes; empty when it
    // cannot be read or does not read as empty.
    static QByteArray procFile(const QString& path);
    QString panel(int index) const { return m_form->StatusBar1->panelText(index); }

    QTemporaryDir m_dir;
    // The dialogs inside m_form keep a pointer to this log. It is declared before m_form so that
    // it is destroyed after it.
    ScriptedDialogs::Log m_log;
    std::unique_ptr<TForm1> m_form;
};

void LoaderTest::init() {
    // The log is emptied in place and not replaced by another object, because its address is what
    // the new window's dialogs receive.
    m_log = {};
    m_form = std::make_unique<TForm1>(QStringList(), m_dir.path(),
                                      std::make_unique<ScriptedDialogs>(&m_log));
}

void LoaderTest::cleanup() {
    // Without this the next init() would build the new window while the old one still lived, and
    // both would write to the same log.
    m_form.reset();
}

QString LoaderTest::writeFile(const QString& name, const QByteArray& bytes) {
    return writeFixture(m_dir, name, bytes);
}

// What the Open command with its read-only box ticked does.
void LoaderTest::openAsBook(const QString& path, qint32 encodingKind) {
    TForm1& f = *m_form;
    // The first paint handles the command line and ends in notepad mode. Marking it as done keeps
    // a later paint from doing that over the book opened here.
    f.state.FirstPaint = false;
    f.runCommand([&] {
        // Only kind 1 selects DOS, so 2 and 3 both mean code page 1251. They differ in the last
        // argument, which asks for line breaks to be normalised.
        f.Readfile(requestIn(path, true,
                             encodingKind == 1 ? TextEncoding::Dos866 : TextEncoding::Win1251,
                             encodingKind == EncodingKinds::WinWithoutCr));
    });
}

void LoaderTest::openInNotepad(const QString& path) {
    m_form->runCommand([&] { m_form->Readfile(requestIn(path, false, TextEncoding::Win1251)); });
}

QByteArray LoaderTest::procFile(const QString& path) {
    QFile file(path);
    // A missing file has size 0 too, but then open() fails, so both cases end in an empty result
    // and the caller skips its test.
    if (file.size() != 0 || !file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// A DOS text in the notepad stays DOS text, its line breaks as they are.
void LoaderTest::notepadLoadKeepsDosText() {
    const QString path = writeFile("dos.txt", dos(u"Привет\nок\n"_s));
    TForm1& f = *m_form;
    const QSignalSpy layouts(f.memo1->document(), &QTextDocument::contentsChange);
    // No encoding is passed in, so the DOS format checked below has to come from the bytes of the
    // file.
    f.runCommand([&] { f.Readfile(f.requestFor(path, false)); });

    QVERIFY(m_log.errors.isEmpty());
    // Put into the view and laid out once.
    const auto insertions =
        std::count_if(layouts.cbegin(), layouts.cend(), [](const QList<QVariant>& change) {
            // The spy stores position, characters removed and characters added. Changes that only
            // remove text, such as clearing the view, are left out of the count.
            return change.at(2).toInt() > 0; // characters added
        });
    QCOMPARE(insertions, 1);
    QCOMPARE(f.memo1->text(), u"Привет\nок\n"_s);
    QVERIFY(f.DOS1->isChecked() && !f.WIN1->isChecked());
    QCOMPARE(f.document.format().read(), (TextFormat{TextEncoding::Dos866, false}));
    QCOMPARE(f.document.isBook(), false);
    QCOMPARE(f.document.pageCount(), 1);
    QCOMPARE(panel(0), QStringLiteral("БЛОКНОТ"));
    QCOMPARE(panel(1), QStringLiteral("DOS"));
    QVERIFY(!f.memo1->isReadOnly());
    QVERIFY(!f.memo1->isModified());
    QCOMPARE(f.windowTitle(), path);
}

void LoaderTest::bookLoadShowsFirstPage() {
    QByteArray bytes(40000, 'a');
    bytes[0] = char(0xAE); // DOS "о"
    // A page is 16384 bytes, so index 16383 is the last byte of page 1. The expected text is 1 +
    // 16382 + 1 characters, and 40000 bytes make two full pages and a third of 7232.
    bytes[16383] = 'z';
    const QString path = writeFile("book.txt", bytes);
    openAsBook(path);

    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(m_form->memo1->text(), u"о"_s + QString(16382, u'a') + u'z');
    QVERIFY(m_form->DOS1->isChecked());
    QCOMPARE(panel(0), QStringLiteral("КНИГА стр[1/3]"));
    QCOMPARE(panel(1), QStringLiteral("DOS"));
    QVERIFY(m_form->memo1->isReadOnly());
    QVERIFY(m_form->document.isBook());
    QCOMPARE(storedCharsetKind(m_form->document.format(), m_form->document.mode()), 1);
    // A book is read-only, so saving is off while setting a bookmark is on.
    QVERIFY(!m_form->save->isEnabled() && m_form->AddBookmark1->isEnabled());
    QCOMPARE(m_form->windowTitle(), path);
}

void LoaderTest::bookPageCounts_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("status");
    // The count is size / 16384 + 1 in whole numbers: 0 and 16383 give 1, 16384 gives 2 and 65536
    // gives 5.
    QTest::newRow("empty file") << 0 << "КНИГА стр[1/1]";
    QTest::newRow("16383 bytes") << 16383 << "КНИГА стр[1/1]";
    QTest::newRow("16384 bytes end with an empty page") << 16384 << "КНИГА стр[1/2]";
    QTest::newRow("65536 bytes") << 65536 << "КНИГА стр[1/5]";
}

void LoaderTest::bookPageCounts() {
    QFETCH(int, size);
    QFETCH(QString, status);
    // A larger book open before must not leave its count behind.
    openAsBook(writeFile("big.txt", QByteArray(200000, 'b')));
    // The larger book has 200000 / 16384 + 1 = 13 pages, a number that no row expects.
    openAsBook(writeFile("sized.txt", QByteArray(size, 'x')));
    QCOMPARE(panel(0), status);
    QCOMPARE(m_form->memo1->textLength(), qMin(size, 16384));

    // The last page, empty where the size is an exact multiple.
    m_form->runCommand([&] { m_form->Readpage(m_form->document.pageCount()); });
    QVERIFY(m_log.errors.isEmpty());
    // For 65536 bytes this is 65536 - 4 * 16384 = 0, and for 16383 bytes it is the whole file,
    // since page 1 is also the last.
    QCOMPARE(m_form->memo1->textLength(), size - (m_form->document.pageCount() - 1) * 16384);
}

void LoaderTest::bookPageShowsWhatFollowsANul() {
    // The NUL is added as an array of length 1, because a plain literal converted to QByteArray
    // would end at it.
    QByteArray bytes = "before" + QByteArray(1, '\0') + "after";
    openAsBook(writeFile("nul.txt", bytes));
    // text() gives back the NUL itself, although the document holds a substitute for it.
    QCOMPARE(m_form->memo1->text(), u"before\0after"_s);
    // Shown as the symbol for NUL, one character as the byte is.
    QCOMPARE(m_form->memo1->document()->toRawText(), u"before\u2400after"_s);
}

void LoaderTest::windowsTextWithoutCrGetsCrLfOnEveryPage() {
    QByteArray bytes;
    // Each line is 7 bytes in code page 1251, so the loop stops at 5715 lines or 40005 bytes,
    // which is three pages.
    while (bytes.size() < 40000)
        bytes += win(u"привет\n"_s);
    const QString path = writeFile("unix.txt", bytes);
    const DetectedEncoding detected = m_form->DetectEncoding(path);
    QCOMPARE(detected.kind, 3);
    QCOMPARE(detected.format, (TextFormat{TextEncoding::Win1251, false}));
    openAsBook(path, 3);
    QCOMPARE(panel(1), QStringLiteral("WIN_CR"));
    QVERIFY(m_form->memo1->text().startsWith(u"привет\r\n"_s));
    // Every line ends in this letter, so finding it directly before LF would mean a break that got
    // no CR.
    QVERIFY(!m_form->memo1->text().contains(u"т\n"_s));

    m_form->runCommand([&] { m_form->Readpage(2); });
    QVERIFY(!m_form->memo1->text().isEmpty());
    QVERIFY(!m_form->memo1->text().contains(u"т\n"_s));
    QCOMPARE(panel(0), QStringLiteral("КНИГА стр[2/3]"));
}

void LoaderTest::crLfCutByAPageBoundaryStaysApart() {
    // CR lands at index 16383, the last byte of page 1, and LF at 16384, the first byte of page 2.
    QByteArray bytes(16383, 'a');
    bytes += "\r\nb";
    const QString path = writeFile("cut.txt", bytes);

    openAsBook(path, 2);
    QVERIFY(m_form->memo1->text().endsWith(u"a\r"_s));
    m_form->runCommand([&] { m_form->Readpage(2); });
    QCOMPARE(m_form->memo1->text(), u"\nb"_s);

    // Where line breaks are normalised, each half becomes a break of its own.
    openAsBook(path, 3);
    QVERIFY(m_form->memo1->text().endsWith(u"a\r\n"_s));
    m_form->runCommand([&] { m_form->Readpage(2); });
    QCOMPARE(m_form->memo1->text(), u"\r\nb"_s);
}

void LoaderTest::readpageBeyondTheEndChangesNothing() {
    openAsBook(writeFile("two.txt", QByteArray(20000, 'c')));
    // The book has two pages, so these are one past the end, one below the first, and a number
    // whose byte offset does not fit in 32 bits.
    for (const qint32 page : {3, 0, std::numeric_limits<qint32>::max()}) {
        m_form->runCommand([&] { m_form->Readpage(page); });
        // The entry is taken out of the log, so each round has to produce an error of its own.
        QCOMPARE(m_log.errors.takeLast(), QStringLiteral("Range check error"));
        QCOMPARE(m_form->memo1->textLength(), 16384);
        QCOMPARE(panel(0), QStringLiteral("КНИГА стр[1/2]"));
    }
}

void LoaderTest::missingFileKeepsPreviousDocument_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    // QTest fills this table before init() has made a window, so the rows use m_dir and leave
    // m_form alone.
    QTest::newRow("missing file") << m_dir.filePath("missing.txt") << "File not found";
    QDir(m_dir.path()).mkdir("folder");
    QTest::newRow("a folder") << m_dir.filePath("folder") << "File access denied";
    // Reading either would block the window for ever.
    const QString fifo = m_dir.filePath("pipe");
    ::mkfifo(fifo.toUtf8().constData(), 0600);
    QTest::newRow("named pipe") << fifo << "File access denied";
    QTest::newRow("endless device") << "/dev/zero"
                                    << "File access denied";
    const QString loop = m_dir.filePath("loop.txt");
    // The link names itself, so following it ends in ELOOP. The expected message carries that
    // number in place of a wording.
    QFile::link(loop, loop);
    QTest::newRow("symbolic link loop") << loop << QString("I/O error %1").arg(ELOOP);
    QTest::newRow("name longer than the system allows")
        << m_dir.filePath(QString(300, 'n')) << "Invalid filename";
    // Each folder name has 200 characters, short enough for one name, but 25 of them with their
    // slashes add 5025 characters. The length of the whole path is what fails here, not that of a
    // single name.
    QTest::newRow("path longer than the system allows")
        << m_dir.path() + QString("/" + QString(200, 'd')).repeated(25) << "Invalid filename";
}

void LoaderTest::missingFileKeepsPreviousDocument() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    const QString previous = writeFile("previous.txt", "previous text");
    openAsBook(previous);

    // The earlier document is a book, so the second round also shows that a refused notepad load
    // does not switch the mode.
    for (const bool asBook : {true, false}) {
        m_form->runCommand(
            [&] { m_form->Readfile(requestIn(path, asBook, TextEncoding::Win1251)); });
        QCOMPARE(m_log.errors, QStringList{message});
        QVERIFY(m_log.errorDetails.first().startsWith(path + ": "));
        // The log is emptied so that the comparison with a list of exactly one error holds in the
        // second round as well.
        m_log = {};
        QCOMPARE(m_form->memo1->text(), u"previous text"_s);
        QCOMPARE(m_form->windowTitle(), previous);
        QVERIFY(m_form->memo1->isReadOnly());
        QCOMPARE(panel(0), QStringLiteral("КНИГА стр[1/1]"));
    }
}

void LoaderTest::notepadHoldsWhatTheViewHolds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("asBook");
    QTest::addColumn<QString>("shown"); // the text, or a book's first page

    // Line breaks stay as they are: no text grows past the view's limit.
    QTest::newRow("65535 lone LFs") << QByteArray(65535, '\n') << false << QString(65535, u'\n');
    // With its LF a line is 40 bytes, and 1600 lines are 64000. Adding a CR to each would make
    // 65600 and pass the limit of 65535.
    const QString line = u"строка"_s + QString(33, u'a');
    QTest::newRow("Unix text of 64000 bytes")
        << win(line + u'\n').repeated(1600) << false << (line + u'\n').repeated(1600);
    // 1639 lines of 40 characters are 65560, cut here to the 65535 that the view holds.
    const QString mac = (line + u'\r').repeated(1639).left(65535);
    QTest::newRow("Mac text of 65535 bytes") << win(mac) << false << mac;
    // Up to 65535 characters, whatever their bytes; past that, a book.
    const QString letters = u"ё"_s.repeated(65535);
    QTest::newRow("UTF-8, 65535 characters in twice as many bytes")
        << letters.toUtf8() << false << letters;
    // 65536 letters of two bytes are 131072 bytes. As a book that is 131072 / 16384 + 1 = 9 pages,
    // and the first shows 8192 letters.
    QTest::newRow("UTF-8, 65536 characters: a book")
        << (letters + u'ё').toUtf8() << true << letters.left(16384 / 2);
    QTest::newRow("UTF-16 with its mark, 65535 characters")
        << "\xFF\xFE"_bytes + QByteArray("\x51\x04", 2).repeated(65535) << false << letters;
}

// What the notepad takes is what the view holds: 65535 characters, in as
// many bytes as they take, each shown as it is.
void LoaderTest::notepadHoldsWhatTheViewHolds() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, asBook);
    QFETCH(QString, shown);
    // Starting from a book means that a notepad row has to change the panel and make the view
    // writable again.
    openAsBook(writeFile("previous.txt", "previous text"));
    TForm1& f = *m_form;
    const QString path = writeFile("whole.txt", bytes);
    // The request is for the notepad in every row, also in the one that ends up as a book because
    // its text is too long.
    f.runCommand([&] { f.Readfile(f.requestFor(path, false)); });

    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(f.memo1->text(), shown);
    QVERIFY(!f.memo1->isModified());
    QCOMPARE(f.document.isBook(), asBook);
    QCOMPARE(f.memo1->isReadOnly(), asBook);
    QCOMPARE(panel(0), asBook ? QStringLiteral("КНИГА стр[1/9]") : QStringLiteral("БЛОКНОТ"));
    QCOMPARE(f.windowTitle(), path);
}

// The kernel's files report size 0 but have content: the notepad reads them
// to their end, and refuses one longer than it holds.
void LoaderTest::fileThatReadsAsEmptyIsReadToTheEnd() {
    const QByteArray content = procFile("/proc/version");
    if (content.isEmpty()) QSKIP("no /proc here");
    openInNotepad("/proc/version");
    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(m_form->memo1->text(), QString::fromLatin1(content));
    QCOMPARE(panel(0), QStringLiteral("БЛОКНОТ"));
}

void LoaderTest::fileThatReadsAsEmptyButHoldsTooMuchIsRefused() {
    const QByteArray content = procFile("/proc/self/smaps");
    if (content.size() <= 65535) QSKIP("no /proc here, or a small process map");
    openAsBook(writeFile("previous.txt", "previous text"));
    // This file can change between two reads, so its content is not compared, only the refusal and
    // the document that stays.
    openInNotepad("/proc/self/smaps");
    QCOMPARE(m_log.errors, QStringList{"Text exceeds memo capacity"});
    QVERIFY(m_log.errorDetails.first().startsWith("/proc/self/smaps: "));
    QCOMPARE(m_form->memo1->text(), u"previous text"_s);
    QVERIFY(m_form->memo1->isReadOnly());
}

void LoaderTest::nameThatIsNotUtf8Opens_data() {
    QTest::addColumn<bool>("asBook");
    QTest::newRow("book") << true;
    QTest::newRow("notepad") << false;
}

void LoaderTest::nameThatIsNotUtf8Opens() {
    QFETCH(bool, asBook);
    // "Книга.nfo" in code page 1251 bytes, as an old archive unpacks it.
    const QByteArray native = QFile::encodeName(m_dir.path()) + "/\xCA\xED\xE8\xE3\xE0.nfo";
    NativeEntries made;
    QVERIFY(made.make(native, "cp1251 name"));

    TForm1& f = *m_form;
    f.state.FirstPaint = false;
    f.runCommand(
        [&] { f.Readfile(requestIn(pathFromNative(native), asBook, TextEncoding::Win1251)); });

    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join('\n')));
    QCOMPARE(f.memo1->text(), u"cp1251 name"_s);
    QCOMPARE(f.document.isBook(), asBook);
    // The title shows the letters that the bytes stand for in code page 1251.
    QCOMPARE(f.windowTitle(), m_dir.path() + "/Книга.nfo");
}

void LoaderTest::fileThatShrinksBetweenTurns() {
    const QString path = writeFile("shrinking.txt", QByteArray(50000, 'd'));
    openAsBook(path);
    QCOMPARE(m_form->document.pageCount(), 4);
    // The book was counted as 50000 / 16384 + 1 = 4 pages. Now page 2 holds 3616 bytes, and page 3
    // would start at 32768, past the end.
    writeFile("shrinking.txt", QByteArray(20000, 'e'));

    m_form->runCommand([&] { m_form->Readpage(2); });
    QCOMPARE(m_form->memo1->text(), QString(20000 - 16384, u'e'));

    m_form->runCommand([&] { m_form->Readpage(3); });
    QCOMPARE(m_log.errors, QStringList{"Range check error"});
    QCOMPARE(m_form->memo1->text(), QString(20000 - 16384, u'e'));
}

void LoaderTest::bookOfMoreThan4GiB() {
    // A sparse file: its size is 5 GiB but it takes no room on disk.
    const QString path = m_dir.filePath("sparse.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The shift needs a 64-bit operand, as 5 << 30 does not fit in an int. The last page starts at
    // 327680 * 16384, exactly 5 GiB, and an offset cut to 32 bits would point at 1 GiB, where the
    // file holds only zeros.
    const qint64 size = (qint64(5) << 30) + 10;
    QVERIFY(file.seek(size - 10));
    file.write("last page!");
    // Closing writes out what QFile has buffered, so the last ten bytes are on disk before the
    // book is opened.
    file.close();

    openAsBook(path);
    QCOMPARE(m_form->document.pageCount(), 327681);
    QCOMPARE(panel(0), QStringLiteral("КНИГА стр[1/327681]"));
    m_form->runCommand([&] { m_form->Readpage(327681); });
    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(m_form->memo1->text(), u"last page!"_s);
}

QTEST_MAIN(LoaderTest)
#include "tst_loader.moc"
