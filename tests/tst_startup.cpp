// The first paint turns the command line into the first document.
#include "app/folxmain.h"
#include "autoscroll/intervaltimer.h"
#include "platform/codepages.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/shownpicture.h"
#include "support/showwindow.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <utility>

namespace {

// "онео" in code page 866 and in code page 1251: detection tells them apart.
const QByteArray DosLetters("\xAE\xAD\xA5\xAE");
const QByteArray WinLetters("\xEE\xED\xE5\xEE");

// Fortune entries in code page 1251 with LF line breaks, the author lines
// indented by a tab, cut at `size` bytes: a notepad text many views long.
QByteArray fortunes(qsizetype size) {
    const QByteArray entries =
        encode(u"Не откладывай на завтра то, что можно сделать послезавтра,\n"
               u"если сегодня и так хватает дел и забот.\n"
               u"\t-- Народная мудрость\n"
               u"%\n"
               u"Краткость -- сестра таланта.\n"
               u"\t-- А. П. Чехов\n"
               u"%\n",
               CodePage::Win1251);
    return entries.repeated(size / entries.size() + 1).left(size);
}

// The first and last rows of `picture` that hold a pixel standing out from
// `background`; -1 and -1 when none does.
std::pair<int, int> rowsWithText(const QImage& picture, QColor background) {
    const auto standsOut = [&background](QRgb pixel) {
        return std::abs(qRed(pixel) - background.red()) +
                   std::abs(qGreen(pixel) - background.green()) +
                   std::abs(qBlue(pixel) - background.blue()) >
               96;
    };
    int first = -1;
    int last = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (!standsOut(picture.pixel(x, y))) continue;
            if (first < 0) first = y;
            last = y;
            break;
        }
    }
    return {first, last};
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandLineChoosesTheDocument_data();
    void commandLineChoosesTheDocument();
    void bareNameOpensTheCurrentFoldersFile_data();
    void bareNameOpensTheCurrentFoldersFile();
    void failedStartLeavesTheUntitledNotepad_data();
    void failedStartLeavesTheUntitledNotepad();
    void laterPaintsOnlyResetTheScrollOffset();
    void firstPaintShowsTheTextFromItsTop_data();
    void firstPaintShowsTheTextFromItsTop();

private:
    QString writeFile(const QString& relativePath, const QByteArray& bytes);
    void start(const QStringList& arguments);
    // What the window system does when the window is uncovered.
    void exposeAgain();
    // Fails the test unless the view shows its text from the first line, in
    // whole lines, on the screen as the view itself draws it.
    void verifyTextShownFromItsTop();

    QTemporaryDir m_dir;
    const QString m_exeDir = m_dir.filePath("program");
    // tmpfs holds a sparse file of 32 TiB; ext4 stops at 16 TiB.
    QTemporaryDir m_bigDir{QDir("/dev/shm").exists() ? "/dev/shm/folivex-test-XXXXXX"
                                                     : QDir::tempPath() + "/folivex-test-XXXXXX"};
    QString m_savedCurrent;
    ScriptedDialogs::Log m_log;
    std::unique_ptr<TForm1> m_form;
};

void StartupTest::initTestCase() {
    // A caret that blinks between the look at the screen and a fresh
    // rendering would tell them apart; one that does not is in both.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void StartupTest::init() {
    m_log = {};
    QDir().mkpath(m_exeDir);
    QDir().mkpath(m_dir.filePath("here"));
    m_savedCurrent = QDir::currentPath();
    QDir::setCurrent(m_dir.filePath("here"));
}

void StartupTest::cleanup() {
    m_form.reset();
    QDir::setCurrent(m_savedCurrent);
}

QString StartupTest::writeFile(const QString& relativePath, const QByteArray& bytes) {
    return writeFixture(m_dir, relativePath, bytes);
}

void StartupTest::start(const QStringList& arguments) {
    m_form =
        std::make_unique<TForm1>(arguments, m_exeDir, std::make_unique<ScriptedDialogs>(&m_log));
    QVERIFY(showAndHandleCommandLine(*m_form));
}

void StartupTest::exposeAgain() {
    QExposeEvent expose(QRegion(m_form->rect()));
    QCoreApplication::sendEvent(m_form->windowHandle(), &expose);
    QCoreApplication::processEvents();
}

void StartupTest::commandLineChoosesTheDocument_data() {
    QTest::addColumn<QString>("file"); // written under the test folder
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("status0");
    QTest::addColumn<QString>("status1");
    QTest::addColumn<bool>("dosShown");

    const QByteArray dos40000 = DosLetters + QByteArray(40000 - 4, 'x');
    QTest::newRow("listed extension opens a small file as a book")
        << "b/small.nfo" << DosLetters << QStringList{"@/b/small.nfo"} << "КНИГА стр[1/1]"
        << "DOS" << true;
    QTest::newRow("listed extension inside a folder name counts")
        << "texts.nfo/story.txt" << WinLetters + "\r\n"
        << QStringList{"@/texts.nfo/story.txt"} << "КНИГА стр[1/1]"
        << "WIN" << false;
    QTest::newRow("extension in the middle of a name counts")
        << "notes.OEM.txt" << DosLetters << QStringList{"@/notes.OEM.txt"} << "КНИГА стр[1/1]"
        << "DOS" << true;
    // The notepad shows DOS text as DOS text.
    QTest::newRow("mixed-case extension goes by size")
        << "story.Nfo" << DosLetters << QStringList{"@/story.Nfo"} << "БЛОКНОТ"
        << "DOS" << true;
    QTest::newRow("40000-byte DOS text named .oem is a book of 3 pages")
        << "dos.oem" << dos40000 << QStringList{"@/dos.oem"} << "КНИГА стр[1/3]"
        << "DOS" << true;
    QTest::newRow("the same text named .txt goes to the notepad")
        << "dos.txt" << dos40000 << QStringList{"@/dos.txt"} << "БЛОКНОТ"
        << "DOS" << true;
    QTest::newRow("65535 bytes still fit the notepad")
        << "fits.txt" << QByteArray(65535, 'y') << QStringList{"@/fits.txt"} << "БЛОКНОТ"
        << "WIN" << false;
    QTest::newRow("65536 bytes make a book of 5 pages")
        << "big.txt" << QByteArray(65536, 'y') << QStringList{"@/big.txt"} << "КНИГА стр[1/5]"
        << "DOS" << true;
    QTest::newRow("Windows text without CR") << "unix.nfo" << WinLetters + "\n"
                                             << QStringList{"@/unix.nfo"} << "КНИГА стр[1/1]"
                                             << "WIN_CR" << false;
    QTest::newRow("no argument: empty untitled notepad")
        << "" << QByteArray() << QStringList{} << "БЛОКНОТ"
        << "WIN" << false;
    QTest::newRow("two arguments count as none")
        << "x.txt" << DosLetters << QStringList{"@/x.txt", "@/x.txt"} << "БЛОКНОТ"
        << "WIN" << false;
}

void StartupTest::commandLineChoosesTheDocument() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, arguments);
    QFETCH(QString, status0);
    QFETCH(QString, status1);
    QFETCH(bool, dosShown);

    if (!file.isEmpty()) writeFile(file, content);
    for (QString& argument : arguments)
        argument.replace("@", m_dir.path());
    start(arguments);

    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    QCOMPARE(m_form->StatusBar1->panelText(0), status0);
    QCOMPARE(m_form->StatusBar1->panelText(1), status1);
    QCOMPARE(m_form->DOS1->isChecked(), dosShown);
    QCOMPARE(m_form->document.format().read().encoding,
             dosShown ? TextEncoding::Dos866 : TextEncoding::Win1251);
    if (arguments.size() == 1) {
        QCOMPARE(m_form->document.path(), arguments.first());
        QCOMPARE(m_form->windowTitle(), arguments.first());
        QCOMPARE(m_form->memo1->isReadOnly(), status0 != "БЛОКНОТ");
    } else {
        QCOMPARE(m_form->document.path(), QStringLiteral("безымянный.txt"));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Folivex v0.47"));
        QCOMPARE(m_form->memo1->textLength(), 0);
        QVERIFY(!m_form->memo1->isReadOnly());
    }
}

void StartupTest::bareNameOpensTheCurrentFoldersFile_data() {
    QTest::addColumn<bool>("here");          // a book.txt in the current folder
    QTest::addColumn<bool>("besideProgram"); // and one beside the executable
    QTest::addColumn<QString>("opened");     // the folder of the one that opens
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding");

    // DOS letters "онео" read as code page 866; the Windows bytes of the
    // same word would read "юэхю" there, so a file sampled and another one
    // read would show.
    QTest::newRow("only in the current folder") << true << false << "here"
                                                << "онео"
                                                << "DOS";
    QTest::newRow("in both: the current folder's") << true << true << "here"
                                                   << "онео"
                                                   << "DOS";
    QTest::newRow("only beside the program") << false << true << "program"
                                             << "онео"
                                             << "WIN";
}

void StartupTest::bareNameOpensTheCurrentFoldersFile() {
    QFETCH(bool, here);
    QFETCH(bool, besideProgram);
    QFETCH(QString, opened);
    QFETCH(QString, text);
    QFETCH(QString, encoding);
    QFile::remove(m_dir.filePath("here/book.txt"));
    QFile::remove(m_dir.filePath("program/book.txt"));
    if (here) writeFile("here/book.txt", DosLetters);
    if (besideProgram) writeFile("program/book.txt", WinLetters);
    start({"book.txt"});

    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join(u'\n')));
    QCOMPARE(m_form->document.path(), m_dir.filePath(opened + "/book.txt"));
    QCOMPARE(m_form->windowTitle(), m_dir.filePath(opened + "/book.txt"));
    QCOMPARE(m_form->memo1->text(), text);
    QCOMPARE(m_form->StatusBar1->panelText(1), encoding);
}

void StartupTest::failedStartLeavesTheUntitledNotepad_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<qint64>("sparseSize"); // when not 0, the argument is made this large
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("details");

    const auto notFound = [](const QString& path) { return path + ": " + qt_error_string(ENOENT); };
    const QString missing = m_dir.filePath("nowhere.txt");
    QTest::newRow("missing file") << missing << qint64(0) << "File not found" << notFound(missing);
    // Found nowhere, a bare name is the current folder's file.
    QTest::newRow("bare name found nowhere") << "nowhere.txt" << qint64(0) << "File not found"
                                             << notFound(m_dir.filePath("here/nowhere.txt"));
    QTest::newRow("a folder") << m_dir.path() << qint64(0) << "File access denied"
                              << m_dir.path() + ": " + qt_error_string(EISDIR);
    const QString loop = m_dir.filePath("loop.txt");
    QFile::link(loop, loop);
    QTest::newRow("symbolic link loop") << loop << qint64(0) << QString("I/O error %1").arg(ELOOP)
                                        << loop + ": " + qt_error_string(ELOOP);
    // Opening either would wait for ever.
    const QString fifo = m_dir.filePath("pipe.txt");
    ::mkfifo(fifo.toUtf8().constData(), 0600);
    QTest::newRow("named pipe") << fifo << qint64(0) << "File access denied"
                                << fifo + ": a named pipe (FIFO), not a regular file";
    QTest::newRow("endless device") << "/dev/zero" << qint64(0) << "File access denied"
                                    << "/dev/zero: a character device, not a regular file";
    // Its page count does not fit 32 bits; the file takes no room on disk.
    QTest::newRow("too many pages") << m_bigDir.filePath("huge.nfo") << qint64(0x7FFFFFFF) * 16384
                                    << "Integer overflow" << QString();
}

void StartupTest::failedStartLeavesTheUntitledNotepad() {
    QFETCH(QString, argument);
    QFETCH(qint64, sparseSize);
    QFETCH(QString, message);
    QFETCH(QString, details);
    if (sparseSize > 0) {
        QFile sparse(argument);
        if (!sparse.open(QIODevice::WriteOnly) || !sparse.resize(sparseSize))
            QSKIP("the file system holds no file this large");
    }
    start({argument});

    // Reported once, with the path tried and the reason.
    QCOMPARE(m_log.errors, QStringList{message});
    QCOMPARE(m_log.errorDetails, QStringList{details});
    exposeAgain();
    QCOMPARE(m_log.errors.size(), 1);

    // The window is what a start without a document gives.
    TForm1& f = *m_form;
    QCOMPARE(f.document.path(), QStringLiteral("безымянный.txt"));
    QCOMPARE(f.windowTitle(), QStringLiteral("Folivex v0.47"));
    QCOMPARE(f.StatusBar1->panelText(0), QStringLiteral("БЛОКНОТ"));
    QCOMPARE(f.StatusBar1->panelText(1), QStringLiteral("WIN"));
    QVERIFY(f.WIN1->isChecked() && !f.DOS1->isChecked());
    QCOMPARE(f.document.format().read(), (TextFormat{TextEncoding::Win1251, false}));
    QVERIFY(f.save->isEnabled() && f.Save1->isEnabled() && f.SaveButton->isEnabled());
    QVERIFY(!f.AddBookmark1->isEnabled() && f.DOS1->isEnabled());
    QCOMPARE(f.document.isBook(), false);
    QCOMPARE(f.document.pageCount(), 1);

    // Space is typed into the text; it does not start auto-scroll.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.memo1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(f.memo1->text(), QStringLiteral(" "));
    QVERIFY(!f.AStimer->isEnabled());
    QVERIFY(!f.Scroll->isChecked());
}

void StartupTest::laterPaintsOnlyResetTheScrollOffset() {
    const QString path = writeFile("b/small.nfo", DosLetters);
    start({path});
    writeFile("b/small.nfo", "changed on disk");
    m_form->state.ScrollPixel = 7;
    exposeAgain();
    QCOMPARE(m_form->state.ScrollPixel, 0);
    QCOMPARE(m_form->memo1->text(), QStringLiteral("онео"));
}

void StartupTest::verifyTextShownFromItsTop() {
    MemoView& view = *m_form->memo1;
    const qint32 pitch = view.linePitch();
    const int height = view.viewport()->height();
    QCOMPARE(view.verticalScrollBar()->value(), 0);
    QCOMPARE(view.scrollPos(), 0);
    // The caret, at the start of the text, is in the view's first line.
    QVERIFY(view.cursorRect().top() >= 0 && view.cursorRect().top() < pitch);
    // The viewport takes the view's height, less what is short of a line.
    QCOMPARE(view.viewport()->y(), 0);
    QVERIFY(view.height() - height >= 0 && view.height() - height < pitch);
    QCOMPARE(height % pitch, 0);
    QCOMPARE(m_form->state.LineHeight, pitch);
    QCOMPARE(m_form->state.LinesPerScreen, height / pitch);
    QVERIFY(height >= 2 * pitch);

    const QImage shown = shownPicture(*view.viewport());
    if (shown.isNull()) QSKIP("the platform's back buffer is not an image");
    QCOMPARE(shown, renderedPicture(*view.viewport()));
    // Every line of the view holds text, so the text starts in the first
    // line and reaches into the last.
    const auto [first, last] = rowsWithText(shown, view.palette().color(QPalette::Base));
    QVERIFY2(first >= 0 && first < pitch, qPrintable(QString("first text row %1").arg(first)));
    QVERIFY2(last >= height - pitch,
             qPrintable(QString("last text row %1 of %2").arg(last).arg(height)));
}

void StartupTest::firstPaintShowsTheTextFromItsTop_data() {
    QTest::addColumn<QSize>("shownAt"); // the window's size when shown; invalid: as designed
    // Sizes the window system gives the window one after another: after it
    // is shown and before the first paint,
    QTest::addColumn<QList<QSize>>("beforeLoading");
    // right after the view has taken the text, before the first paint ends,
    QTest::addColumn<QList<QSize>>("whileLoading");
    // and right after the first paint, while the text may still be laid
    // out. The window then gets its designed size back.
    QTest::addColumn<QList<QSize>>("afterLoading");

    const QList<QSize> none;
    // Heights of no whole number of lines, and a narrower width that wraps
    // the lines.
    const QList<QSize> burst{{630, 201}, {400, 517}, {610, 448}};
    QTest::newRow("shown at its size") << QSize() << none << none << none;
    QTest::newRow("shown small, given its size before the first paint")
        << QSize(300, 120) << burst << none << none;
    QTest::newRow("resized while the text is set") << QSize() << none << burst << none;
    QTest::newRow("resized while the text is laid out") << QSize() << none << none << burst;
    QTest::newRow("shown small, resized before, while and after the text is set")
        << QSize(300, 120) << burst << burst << burst;
}

// Once, on a loaded machine, the first paint left the view with the first
// line at its bottom and nothing above it, and Ctrl+Home emptied it. Whatever
// size the window has when the text is set and laid out, the view ends up
// showing the text from its first line, and Ctrl+Home keeps it so.
void StartupTest::firstPaintShowsTheTextFromItsTop() {
    QFETCH(QSize, shownAt);
    QFETCH(QList<QSize>, beforeLoading);
    QFETCH(QList<QSize>, whileLoading);
    QFETCH(QList<QSize>, afterLoading);
    const QString path = writeFile("fortunes.txt", fortunes(30000));
    m_form = std::make_unique<TForm1>(QStringList{path}, m_exeDir,
                                      std::make_unique<ScriptedDialogs>(&m_log));
    TForm1& f = *m_form;
    const QSize designed = f.size();
    if (shownAt.isValid()) f.resize(shownAt);
    // The view's text is set once, by the first paint.
    bool loaded = false;
    connect(f.memo1->document(), &QTextDocument::contentsChanged, &f, [&] {
        if (std::exchange(loaded, true)) return;
        for (const QSize& size : whileLoading)
            f.resize(size);
        // Runs once the first paint has returned to the event loop.
        QTimer::singleShot(0, &f, [&] {
            for (const QSize& size : afterLoading)
                f.resize(size);
            f.resize(designed);
        });
    });
    // The first paint waits for the event loop.
    f.show();
    for (const QSize& size : beforeLoading)
        f.resize(size);
    QVERIFY(showAndHandleCommandLine(f));
    QVERIFY(loaded);
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    QTRY_COMPARE(f.size(), designed);
    QCOMPARE(f.StatusBar1->panelText(0), QStringLiteral("БЛОКНОТ"));
    QCOMPARE(f.StatusBar1->panelText(1), QStringLiteral("WIN"));
    verifyTextShownFromItsTop();
    if (QTest::currentTestFailed()) return;

    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.memo1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    verifyTextShownFromItsTop();
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
