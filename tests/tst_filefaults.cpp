// The file paths of the window meeting the faults a user's machine can
// give: the start with a file named on the command line (detection, then the
// load), the load as its callers run it, the Open command, page turns with
// the arrow key, Save, the settings store read at the start and written by
// "Сохранить настройки", bookmark files written and read, and the document a
// bookmark reopens. Each fault shows its clear message in the error
// box, with the file and the system's reason on the second line, and leaves
// the document on screen, the reader's state and the files as they were.
//
// Faults the system makes on demand are real: the book's path turning into
// something else between two turns (gone, a folder, a FIFO, a device, a
// file under /proc, a symbolic link loop). The others come through the file
// layer's fault seam: EIO, EINTR, short reads, no permission (which root
// never meets), and files that shrink, grow or vanish at an exact moment
// such as between taking their size and reading them. The writes meet the
// rows of support/writefaultrows.h, which the file layer's own test of them
// shares.
#include "app/folxmain.h"
#include "platform/codepages.h"
#include "platform/nativepath.h"
#include "platform/savefile.h"
#include "platform/textcodec.h"
#include "support/filefaults.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "support/writefaultrows.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQueue>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What the file becomes just before the faulted call: a size, or gone.
constexpr qint64 Unchanged = -1;
constexpr qint64 Removed = -2;

// A book of `pages` pages, page p filled with the letter 'A' + p - 1 so the
// view tells which page it shows; the last page is one byte short.
QByteArray lettered(int pages) {
    QByteArray bytes;
    for (char letter = 'A'; letter < 'A' + pages; ++letter)
        bytes += QByteArray(16384, letter);
    bytes.chop(1);
    return bytes;
}

// Changed in place, as another program appending to the file or cutting it
// does (a growing file gets NUL bytes); a replacement would leave the reader
// with the old file it has open.
void changeFile(const QString& path, qint64 change) {
    const QByteArray native = nativePath(path);
    if (change == Removed)
        ::unlink(native.constData());
    else if (change >= 0 && ::truncate(native.constData(), change) != 0)
        qFatal("cannot resize %s", native.constData());
}

// Writes a file named by its bytes, as the program's own names go.
bool writeNative(const QByteArray& native, const QByteArray& bytes) {
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool whole = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && whole;
}

QString because(const QString& path, int error) {
    return path + ": " + qt_error_string(error);
}

} // namespace

class FileFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startMeetsFaults_data();
    void startMeetsFaults();
    void loadMeetsFaults_data();
    void loadMeetsFaults();
    void pageTurnMeetsFaults_data();
    void pageTurnMeetsFaults();
    void pageTurnWhenTheBookBecomesSomethingElse_data();
    void pageTurnWhenTheBookBecomesSomethingElse();
    void openCommandMeetsFaults_data();
    void openCommandMeetsFaults();
    void saveMeetsFaults_data() { addWriteFaultRows(); }
    void saveMeetsFaults();
    void settingsStoreReadAtTheStartMeetsFaults_data();
    void settingsStoreReadAtTheStartMeetsFaults();
    void settingsStoreWriteMeetsFaults_data() { addWriteFaultRows(); }
    void settingsStoreWriteMeetsFaults();
    void bookmarkFileSaveMeetsFaults_data() { addWriteFaultRows(); }
    void bookmarkFileSaveMeetsFaults();
    void bookmarkFileLoadMeetsFaults_data();
    void bookmarkFileLoadMeetsFaults();
    void bookmarkedDocumentMeetsFaults_data();
    void bookmarkedDocumentMeetsFaults();

private:
    void makeForm(const QStringList& arguments = {});
    // What the callers of Readfile ask for a new file (a bookmark, or the
    // Open command with its read-only box ticked or clear), then the load.
    void prepareOpen(const QString& path, bool asBook);
    void open(const QString& path, bool asBook);
    void load() {
        m_form->runCommand([this] { m_form->Readfile(m_request); });
    }
    OpenRequest m_request;
    // The Right key as the user presses it, to the text view that has the focus.
    void pressRight() {
        m_form->memo1->setFocus();
        QCOMPARE(QApplication::focusWidget(), m_form->memo1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    }
    // Ctrl+O in the view, the dialog answered with `path` and the read-only box.
    void openWithTheDialog(const QString& path, bool readOnly);
    QString storePath() const { return m_dir.filePath("config/folivex/registry.reg"); }
    QStringList entries(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QString panel(int index) const { return m_form->StatusBar1->panelText(index); }
    char pageShown() const {
        return m_form->memo1->text().isEmpty() ? '?' : m_form->memo1->text().at(0).toLatin1();
    }

    QTemporaryDir m_dir;
    ScriptedDialogs::Log m_log;
    QQueue<bool> m_answers;
    QQueue<std::function<bool(OpenFileDialog&)>> m_opens;
    QQueue<std::function<bool(SaveFileDialog&)>> m_saves;
    std::unique_ptr<TForm1> m_form;
};

void FileFaultsTest::init() {
    m_log = {};
    m_answers.clear();
    m_opens.clear();
    m_saves.clear();
    QDir(m_dir.filePath("config")).removeRecursively();
}

void FileFaultsTest::cleanup() {
    m_form.reset();
}

void FileFaultsTest::makeForm(const QStringList& arguments) {
    m_form.reset();
    m_form = std::make_unique<TForm1>(
        arguments, m_dir.path(),
        std::make_unique<ScriptedDialogs>(&m_log, &m_answers, &m_opens, &m_saves));
    m_form->setStorePath(storePath());
    QVERIFY(showAndHandleCommandLine(*m_form));
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->memo1->setFocus();
}

void FileFaultsTest::openWithTheDialog(const QString& path, bool readOnly) {
    m_opens.enqueue([path, readOnly](OpenFileDialog& dialog) {
        dialog.fileName = path;
        dialog.readOnlyChecked = readOnly;
        return true;
    });
    QTest::keyClick(m_form->memo1, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(m_opens.isEmpty());
}

void FileFaultsTest::open(const QString& path, bool asBook) {
    prepareOpen(path, asBook);
    load();
}

void FileFaultsTest::prepareOpen(const QString& path, bool asBook) {
    TForm1& f = *m_form;
    m_request = f.requestFor(path, asBook);
    f.state.FirstPaint = false;
}

void FileFaultsTest::startMeetsFaults_data() {
    QTest::addColumn<FileCall>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("message"); // empty: the document opens

    // The first read of a start is detection's sample.
    QTest::newRow("the sample meets an I/O error")
        << FileCall::Read << EIO << -1LL << 1 << "I/O error 5";
    QTest::newRow("detection cannot open the file, nor can the load")
        << FileCall::Open << EACCES << -1LL << 2 << "File access denied";
    QTest::newRow("interrupted reads are made again")
        << FileCall::Read << EINTR << -1LL << 3 << QString();
    QTest::newRow("short reads of 7 bytes") << FileCall::Read << 0 << 7LL << -1 << QString();
}

// A Windows text started from the command line: detection must see its
// letters through every fault it survives.
void FileFaultsTest::startMeetsFaults() {
    QFETCH(FileCall, call);
    QFETCH(int, error);
    QFETCH(qint64, bytes);
    QFETCH(int, times);
    QFETCH(QString, message);
    // "они есть" in code page 1251, lines without CR: four letters that
    // count for Windows text on each line, none for DOS text.
    const QByteArray text = QByteArray("\xEE\xED\xE8 \xE5\xF1\xF2\xFC\n").repeated(500);
    const QString path = writeFixture(m_dir, "start.txt", text);

    FileFaults faults({{call, error, bytes, "start.txt", 0, times}});
    makeForm({path});
    QVERIFY(faults.hits() > 0);
    if (message.isEmpty()) {
        QCOMPARE(m_log.errors, QStringList());
        // The notepad keeps the lines' own breaks.
        QCOMPARE(m_form->memo1->text(), u"они есть\n"_s.repeated(500));
        QCOMPARE(panel(0), QStringLiteral("БЛОКНОТ"));
        QCOMPARE(m_form->windowTitle(), path);
        return;
    }
    // One box, then the empty untitled text.
    QCOMPARE(m_log.errors, QStringList{message});
    QCOMPARE(m_log.errorDetails, QStringList{because(path, error)});
    QCOMPARE(m_form->document.path(), QStringLiteral("безымянный.txt"));
    QCOMPARE(m_form->memo1->textLength(), 0);
    QCOMPARE(panel(0), QStringLiteral("БЛОКНОТ"));
}

void FileFaultsTest::loadMeetsFaults_data() {
    QTest::addColumn<FileCall>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("times");
    QTest::addColumn<qint64>("change"); // what the file becomes just before the call
    // The error box as a book and in the notepad (empty: it loads), %1 the path.
    QTest::addColumn<QString>("bookMessage");
    QTest::addColumn<QString>("bookDetails");
    QTest::addColumn<QString>("notepadMessage");
    QTest::addColumn<QString>("notepadDetails");

    const QString reason = "%1: " + qt_error_string(EIO);
    QTest::newRow("no permission")
        << FileCall::Open << EACCES << -1LL << 0 << 1 << Unchanged << "File access denied"
        << "%1: " + qt_error_string(EACCES) << "File access denied"
        << "%1: " + qt_error_string(EACCES);
    QTest::newRow("too many open files at the second open")
        << FileCall::Open << EMFILE << -1LL << 1 << 1 << Unchanged << "Too many open files"
        << "%1: " + qt_error_string(EMFILE) << "Cannot open file %1"
        << "%1: " + qt_error_string(EMFILE);
    QTest::newRow("the size cannot be taken")
        << FileCall::Stat << EIO << -1LL << 0 << 1 << Unchanged << "I/O error 5" << reason
        << "I/O error 5" << reason;
    QTest::newRow("I/O error reading") << FileCall::Read << EIO << -1LL << 0 << 1 << Unchanged
                                       << "I/O error 5" << reason << "I/O error 5" << reason;
    QTest::newRow("interrupted reads are made again")
        << FileCall::Read << EINTR << -1LL << 0 << 3 << Unchanged << QString() << QString()
        << QString() << QString();
    QTest::newRow("short reads of 1000 bytes")
        << FileCall::Read << 0 << 1000LL << 0 << -1 << Unchanged << QString() << QString()
        << QString() << QString();
    QTest::newRow("an error closing what was read is no failure")
        << FileCall::Close << EIO << -1LL << 0 << -1 << Unchanged << QString() << QString()
        << QString() << QString();
    QTest::newRow("shrinks between its size and its read")
        << FileCall::Read << 0 << -1LL << 0 << 1 << 100LL << "Read beyond end of file"
        << "%1: the file became shorter while it was read" << QString() << QString();
    QTest::newRow("grows past the notepad between its size and its read")
        << FileCall::Read << 0 << -1LL << 0 << 1 << 70000LL << QString() << QString()
        << "Text exceeds memo capacity"
        << "%1: more than the 65535 bytes the notepad holds";
    QTest::newRow("vanishes between the size and the load")
        << FileCall::Open << 0 << -1LL << 1 << 1 << Removed << "File not found"
        << "%1: " + qt_error_string(ENOENT) << "Cannot open file %1"
        << "%1: " + qt_error_string(ENOENT);
    QTest::newRow("vanishes while it is open: what was opened is read")
        << FileCall::Read << 0 << -1LL << 0 << 1 << Removed << QString() << QString() << QString()
        << QString();
}

void FileFaultsTest::loadMeetsFaults() {
    QFETCH(FileCall, call);
    QFETCH(int, error);
    QFETCH(qint64, bytes);
    QFETCH(int, after);
    QFETCH(int, times);
    QFETCH(qint64, change);
    QFETCH(QString, bookMessage);
    QFETCH(QString, bookDetails);
    QFETCH(QString, notepadMessage);
    QFETCH(QString, notepadDetails);
    makeForm();
    const QString previous = writeFixture(m_dir, "previous.txt", lettered(3));

    const QByteArray previousPage = lettered(3).left(16384);
    const QByteArray content(20000, 'd');

    for (const bool asBook : {true, false}) {
        open(previous, true);
        QCOMPARE(panel(0), QStringLiteral("КНИГА стр[1/3]"));
        const QString path = writeFixture(m_dir, "doc.txt", content);
        m_log = {};
        prepareOpen(path, asBook);
        {
            FileFaults faults(
                {{call, error, bytes, "doc.txt", after, times, [&] { changeFile(path, change); }}});
            load();
            QVERIFY(faults.hits() > 0);
        }
        const QString message = asBook ? bookMessage : notepadMessage;
        if (message.isEmpty()) {
            QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join('\n')));
            QCOMPARE(m_form->windowTitle(), path);
            QCOMPARE(m_form->document.isBook(), asBook);
            // What the file held when it was read.
            const QByteArray read =
                change == Removed ? content : readWholeFile(path, 1 << 20).bytes;
            QCOMPARE(m_form->memo1->text(), QString::fromLatin1(asBook ? read.left(16384) : read));
            continue;
        }
        QCOMPARE(m_log.errors, QStringList{message.arg(path)});
        QCOMPARE(m_log.errorDetails,
                 QStringList{(asBook ? bookDetails : notepadDetails).arg(path)});
        // The previous book stays on screen, read-only, with its caption.
        QCOMPARE(m_form->memo1->text(), QString::fromLatin1(previousPage));
        QVERIFY(m_form->memo1->isReadOnly());
        QCOMPARE(m_form->windowTitle(), previous);
        // Nothing of the new file was taken, early failure or late: the
        // previous book is the document, its count and status with it.
        QVERIFY(m_form->document.isBook());
        QCOMPARE(m_form->document.path(), previous);
        QCOMPARE(m_form->document.pageCount(), 3);
        QCOMPARE(panel(0), QStringLiteral("КНИГА стр[1/3]"));
    }
}

void FileFaultsTest::pageTurnMeetsFaults_data() {
    QTest::addColumn<FileCall>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("times");
    QTest::addColumn<qint64>("change");
    QTest::addColumn<QString>("message"); // empty: the page turns
    QTest::addColumn<QString>("details"); // %1: the book's path

    QTest::newRow("no permission")
        << FileCall::Open << EACCES << -1LL << 1 << Unchanged << "File access denied"
        << "%1: " + qt_error_string(EACCES);
    QTest::newRow("too many open files")
        << FileCall::Open << ENFILE << -1LL << 1 << Unchanged << "Too many open files"
        << "%1: " + qt_error_string(ENFILE);
    QTest::newRow("the size cannot be taken")
        << FileCall::Stat << EIO << -1LL << 1 << Unchanged << "I/O error 5"
        << "%1: " + qt_error_string(EIO);
    QTest::newRow("I/O error reading")
        << FileCall::Read << EIO << -1LL << 1 << Unchanged << "I/O error 5"
        << "%1: " + qt_error_string(EIO);
    QTest::newRow("interrupted reads are made again")
        << FileCall::Read << EINTR << -1LL << 2 << Unchanged << QString() << QString();
    QTest::newRow("short reads of 100 bytes")
        << FileCall::Read << 0 << 100LL << -1 << Unchanged << QString() << QString();
    QTest::newRow("removed before the turn")
        << FileCall::Open << 0 << -1LL << 1 << Removed << "File not found"
        << "%1: " + qt_error_string(ENOENT);
    QTest::newRow("shrinks between its size and its read")
        << FileCall::Read << 0 << -1LL << 1 << 20000LL << "Read beyond end of file"
        << "%1: the file became shorter while it was read";
    QTest::newRow("grows between its size and its read")
        << FileCall::Read << 0 << -1LL << 1 << 60000LL << QString() << QString();
    QTest::newRow("removed between its size and its read")
        << FileCall::Read << 0 << -1LL << 1 << Removed << QString() << QString();
}

// Page 1 to page 2 with the Right key. A turn that fails leaves page 1 on
// screen and in the state: the next turn goes to page 2, not page 3.
void FileFaultsTest::pageTurnMeetsFaults() {
    QFETCH(FileCall, call);
    QFETCH(int, error);
    QFETCH(qint64, bytes);
    QFETCH(int, times);
    QFETCH(qint64, change);
    QFETCH(QString, message);
    QFETCH(QString, details);
    makeForm();
    const QString path = writeFixture(m_dir, "book.txt", lettered(3));
    open(path, true);
    QCOMPARE(panel(0), QStringLiteral("КНИГА стр[1/3]"));
    {
        FileFaults faults(
            {{call, error, bytes, "book.txt", 0, times, [&] { changeFile(path, change); }}});
        pressRight();
        QVERIFY(faults.hits() > 0);
    }
    if (message.isEmpty()) {
        QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join('\n')));
        QCOMPARE(pageShown(), 'B');
        QCOMPARE(m_form->memo1->textLength(), 16384);
        QCOMPARE(m_form->document.page(), 2);
        QCOMPARE(panel(0), QStringLiteral("КНИГА стр[2/3]"));
        return;
    }
    QCOMPARE(m_log.errors, QStringList{message});
    QCOMPARE(m_log.errorDetails, QStringList{details.arg(path)});
    QCOMPARE(pageShown(), 'A');
    QCOMPARE(m_form->document.page(), 1);
    QCOMPARE(panel(0), QStringLiteral("КНИГА стр[1/3]"));

    writeFixture(m_dir, "book.txt", lettered(3));
    pressRight();
    QCOMPARE(pageShown(), 'B');
    QCOMPARE(panel(0), QStringLiteral("КНИГА стр[2/3]"));
}

void FileFaultsTest::pageTurnWhenTheBookBecomesSomethingElse_data() {
    QTest::addColumn<QString>("linkTarget"); // what the book's path now leads to
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("details"); // %1: the book's path

    QDir(m_dir.path()).mkdir("folder");
    const QString fifo = m_dir.filePath("fifo");
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    writeFixture(m_dir, "short.txt", lettered(1).left(100));

    QTest::newRow("nothing") << m_dir.filePath("missing") << "File not found"
                             << "%1: " + qt_error_string(ENOENT);
    QTest::newRow("a folder") << m_dir.filePath("folder") << "File access denied"
                              << "%1: " + qt_error_string(EISDIR);
    // Reading either would block the window for ever.
    QTest::newRow("a named pipe") << fifo << "File access denied"
                                  << "%1: a named pipe (FIFO), not a regular file";
    QTest::newRow("an endless device") << "/dev/zero"
                                       << "File access denied"
                                       << "%1: a character device, not a regular file";
    QTest::newRow("a symbolic link loop") << m_dir.filePath("book.txt") << "I/O error 40"
                                          << "%1: " + qt_error_string(ELOOP);
    // Its size reads 0, so page 2 lies beyond its end.
    QTest::newRow("a file whose size reads 0") << "/proc/self/status"
                                               << "Range check error"
                                               << "%1: no page 2: the book has 1 page (0 bytes)";
    QTest::newRow("a shorter file") << m_dir.filePath("short.txt") << "Range check error"
                                    << "%1: no page 2: the book has 1 page (100 bytes)";
}

void FileFaultsTest::pageTurnWhenTheBookBecomesSomethingElse() {
    QFETCH(QString, linkTarget);
    QFETCH(QString, message);
    QFETCH(QString, details);
    makeForm();
    QFile::remove(m_dir.filePath("book.txt")); // a link an earlier row may have left
    const QString path = writeFixture(m_dir, "book.txt", lettered(3));
    open(path, true);
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(linkTarget, path));

    pressRight();
    QCOMPARE(m_log.errors, QStringList{message});
    QCOMPARE(m_log.errorDetails, QStringList{details.arg(path)});
    QCOMPARE(pageShown(), 'A');
    QCOMPARE(m_form->document.page(), 1);
    QCOMPARE(panel(0), QStringLiteral("КНИГА стр[1/3]"));
    QVERIFY(QFile::remove(path));
}

void FileFaultsTest::openCommandMeetsFaults_data() {
    QTest::addColumn<bool>("asBook"); // the dialog's read-only box
    QTest::addColumn<FileCall>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("times");
    QTest::addColumn<qint64>("change");   // what the file becomes just before the call
    QTest::addColumn<QString>("message"); // empty: the file opens
    QTest::addColumn<QString>("details"); // %1: the file's path

    const QString eio = "%1: " + qt_error_string(EIO);
    QTest::newRow("no permission")
        << false << FileCall::Open << EACCES << -1LL << 0 << 1 << Unchanged << "File access denied"
        << "%1: " + qt_error_string(EACCES);
    QTest::newRow("its size cannot be taken")
        << true << FileCall::Stat << EIO << -1LL << 0 << 1 << Unchanged << "I/O error 5" << eio;
    QTest::newRow("I/O error reading the sample")
        << false << FileCall::Read << EIO << -1LL << 0 << 1 << Unchanged << "I/O error 5" << eio;
    QTest::newRow("I/O error reading the page")
        << true << FileCall::Read << EIO << -1LL << 1 << 1 << Unchanged << "I/O error 5" << eio;
    QTest::newRow("interrupted reads are made again")
        << true << FileCall::Read << EINTR << -1LL << 0 << 3 << Unchanged << QString() << QString();
    QTest::newRow("short reads of 1000 bytes")
        << false << FileCall::Read << 0 << 1000LL << 0 << -1 << Unchanged << QString() << QString();
    // The sample is read first; the second read is the page's.
    QTest::newRow("a book that shrinks between its size and its read")
        << true << FileCall::Read << 0 << -1LL << 1 << 1 << 100LL << "Read beyond end of file"
        << "%1: the file became shorter while it was read";
    QTest::newRow("a text that grows past the notepad between its size and its read")
        << false << FileCall::Read << 0 << -1LL << 1 << 1 << 70000LL << "Text exceeds memo capacity"
        << "%1: more than the 65535 bytes the notepad holds";
    // Opened to check it, to sample it and to take its size for the mode.
    QTest::newRow("vanishes before the load")
        << false << FileCall::Open << 0 << -1LL << 3 << 1 << Removed << "Cannot open file %1"
        << "%1: " + qt_error_string(ENOENT);
}

// The Open command, as the user runs it, over a book on its second page. A
// file that cannot be read leaves everything as it was: the page, the mode,
// the character set, the status and the caption, so that the next Save or
// bookmark still means the book on screen.
void FileFaultsTest::openCommandMeetsFaults() {
    QFETCH(bool, asBook);
    QFETCH(FileCall, call);
    QFETCH(int, error);
    QFETCH(qint64, bytes);
    QFETCH(int, after);
    QFETCH(int, times);
    QFETCH(qint64, change);
    QFETCH(QString, message);
    QFETCH(QString, details);
    makeForm();
    const QString previous = writeFixture(m_dir, "previous.txt", lettered(3));
    openWithTheDialog(previous, true);
    pressRight();
    QCOMPARE(panel(0), QStringLiteral("КНИГА стр[2/3]"));
    const QStringList panels{panel(0), panel(1)};
    // Windows text: the character set would change with the file.
    const QByteArray content = QByteArray("\xEE\xED\xE8 \xE5\xF1\xF2\xFC\r\n").repeated(2000);
    const QString path = writeFixture(m_dir, "opened.txt", content);
    {
        FileFaults faults(
            {{call, error, bytes, "opened.txt", after, times, [&] { changeFile(path, change); }}});
        openWithTheDialog(path, asBook);
        QVERIFY(faults.hits() > 0);
    }
    if (message.isEmpty()) {
        QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join('\n')));
        QCOMPARE(m_form->windowTitle(), path);
        QCOMPARE(m_form->document.isBook(), asBook);
        QCOMPARE(m_form->memo1->text(),
                 decodeText(asBook ? content.left(16384) : content, TextEncoding::Win1251));
        return;
    }
    QCOMPARE(m_log.errors, QStringList{message.arg(path)});
    QCOMPARE(m_log.errorDetails, QStringList{details.arg(path)});
    QCOMPARE(m_form->document.path(), previous);
    QCOMPARE(m_form->document.page(), 2);
    QCOMPARE(m_form->document.pageCount(), 3);
    QVERIFY(m_form->document.isBook());
    QCOMPARE(pageShown(), 'B');
    QCOMPARE(QStringList({panel(0), panel(1)}), panels);
    QCOMPARE(m_form->windowTitle(), previous);
}

// Ctrl+S over a text typed into the notepad. A failed save keeps the text,
// its name and its modified flag, and the file as it was, with nothing left
// beside it.
void FileFaultsTest::saveMeetsFaults() {
    QFETCH(FileCall, call);
    QFETCH(int, error);
    QFETCH(qint64, bytes);
    QFETCH(QByteArray, pathEnd);
    QFETCH(int, times);
    QFETCH(int, reason);
    makeForm();
    const QByteArray old = QByteArray("\xEE\xED\xE8 \xE5\xF1\xF2\xFC\r\n").repeated(500);
    QDir(m_dir.path()).mkdir("notes");
    const QString path = writeFixture(m_dir, "notes/note.txt", old);
    openWithTheDialog(path, false);
    QTest::keyClick(m_form->memo1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(m_form->memo1, Qt::Key_Return);
    QTest::keyClick(m_form->memo1, Qt::Key_X);
    const QByteArray saved = old + "\r\nx";
    const QString text = m_form->memo1->text();
    QCOMPARE(text, decodeText(saved, TextEncoding::Win1251));
    {
        FileFaults faults({{call, error, bytes, pathEnd, 0, times}});
        QTest::keyClick(m_form->memo1, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(faults.hits() > 0);
    }
    QCOMPARE(entries(m_dir.filePath("notes")), QStringList{"note.txt"});
    QCOMPARE(m_form->memo1->text(), text);
    QCOMPARE(m_form->windowTitle(), path);
    if (reason == 0) {
        QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join('\n')));
        QCOMPARE(readWholeFile(path, 1 << 20).bytes, saved);
        QVERIFY(!m_form->memo1->isModified());
        return;
    }
    QCOMPARE(m_log.errors, QStringList{"Cannot create file " + path});
    QCOMPARE(m_log.errorDetails, QStringList{writeFailureDetails(path, reason)});
    QCOMPARE(readWholeFile(path, 1 << 20).bytes, old);
    QVERIFY(m_form->memo1->isModified());
}

void FileFaultsTest::settingsStoreReadAtTheStartMeetsFaults_data() {
    QTest::addColumn<FileCall>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("reason"); // 0: the settings are read

    QTest::newRow("no permission") << FileCall::Open << EACCES << -1LL << 1 << EACCES;
    QTest::newRow("its size cannot be taken") << FileCall::Stat << EIO << -1LL << 1 << EIO;
    QTest::newRow("I/O error reading") << FileCall::Read << EIO << -1LL << 1 << EIO;
    QTest::newRow("interrupted reads are made again") << FileCall::Read << EINTR << -1LL << 3 << 0;
    QTest::newRow("short reads of 10 bytes") << FileCall::Read << 0 << 10LL << -1 << 0;
}

// A store that cannot be read at the start is named in the box; the window
// is the untitled notepad all the same, with the look of its layout.
void FileFaultsTest::settingsStoreReadAtTheStartMeetsFaults() {
    QFETCH(FileCall, call);
    QFETCH(int, error);
    QFETCH(qint64, bytes);
    QFETCH(int, times);
    QFETCH(int, reason);
    makeForm();
    const bool wrapped = m_form->Wordwrap1->isChecked();
    m_form->Wordwrap1->trigger();
    m_form->SaveSetting1->trigger();
    QCOMPARE(panel(2), QStringLiteral("Установки сохранены"));
    const QByteArray stored = readWholeFile(storePath(), 1 << 20).bytes;

    {
        FileFaults faults({{call, error, bytes, "registry.reg", 0, times}});
        makeForm();
        QVERIFY(faults.hits() > 0);
    }
    QCOMPARE(readWholeFile(storePath(), 1 << 20).bytes, stored);
    QCOMPARE(panel(0), QStringLiteral("БЛОКНОТ"));
    if (reason == 0) {
        QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join('\n')));
        QCOMPARE(panel(2), QStringLiteral("Установки прочтены"));
        QCOMPARE(m_form->Wordwrap1->isChecked(), !wrapped);
        return;
    }
    QCOMPARE(m_log.errors, QStringList{"Не удаётся прочесть файл настроек " + storePath()});
    QCOMPARE(m_log.errorDetails, QStringList{storePath() + ": " + systemReason(reason)});
    QCOMPARE(panel(2), QStringLiteral("Установки не прочтены"));
    QCOMPARE(m_form->Wordwrap1->isChecked(), wrapped);
}

// "Сохранить настройки" over a store it wrote before. A failed write is
// named in the box, and the store keeps its old settings whole.
void FileFaultsTest::settingsStoreWriteMeetsFaults() {
    QFETCH(FileCall, call);
    QFETCH(int, error);
    QFETCH(qint64, bytes);
    QFETCH(QByteArray, pathEnd);
    QFETCH(int, times);
    QFETCH(int, reason);
    makeForm();
    m_form->SaveSetting1->trigger();
    QCOMPARE(panel(2), QStringLiteral("Установки сохранены"));
    const QByteArray old = readWholeFile(storePath(), 1 << 20).bytes;
    m_form->Wordwrap1->trigger();
    m_form->StatusBar1->setPanelText(2, QStringLiteral("прежнее сообщение"));
    {
        FileFaults faults({{call, error, bytes, pathEnd, 0, times}});
        m_form->SaveSetting1->trigger();
        QVERIFY(faults.hits() > 0);
    }
    QCOMPARE(entries(QFileInfo(storePath()).path()), QStringList{"registry.reg"});
    if (reason == 0) {
        QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join('\n')));
        QCOMPARE(panel(2), QStringLiteral("Установки сохранены"));
        QVERIFY(readWholeFile(storePath(), 1 << 20).bytes != old);
        return;
    }
    QCOMPARE(m_log.errors, QStringList{"Failed to set data for 'BGColor'"});
    QCOMPARE(m_log.errorDetails, QStringList{writeFailureDetails(storePath(), reason)});
    QCOMPARE(panel(2), QStringLiteral("прежнее сообщение"));
    QCOMPARE(readWholeFile(storePath(), 1 << 20).bytes, old);
}

// "Сохранить закладку ..." over a bookmark file written before. A failed
// write is named in the box and the old file stays whole.
void FileFaultsTest::bookmarkFileSaveMeetsFaults() {
    QFETCH(FileCall, call);
    QFETCH(int, error);
    QFETCH(qint64, bytes);
    QFETCH(QByteArray, pathEnd);
    QFETCH(int, times);
    QFETCH(int, reason);
    makeForm();
    QDir(m_dir.path()).mkdir("marks");
    const QString path = m_dir.filePath("marks/book.zkl");
    const QByteArray old = "[bookmark045]\r\nfile=/old/book.txt\r\npage=7\r\n";
    writeFixture(m_dir, "marks/book.zkl", old);
    open(writeFixture(m_dir, "book.txt", lettered(3)), true);
    pressRight();
    m_saves.enqueue([&path](SaveFileDialog& dialog) {
        dialog.fileName = path;
        return true;
    });
    m_answers.enqueue(true); // replace it
    m_form->StatusBar1->setPanelText(2, QStringLiteral("прежнее сообщение"));
    {
        FileFaults faults({{call, error, bytes, pathEnd, 0, times}});
        m_form->bmSave->trigger();
        QVERIFY(faults.hits() > 0);
    }
    QCOMPARE(m_log.questions, QStringList{overwriteQuestion(path)});
    QCOMPARE(entries(m_dir.filePath("marks")), QStringList{"book.zkl"});
    const QByteArray written = readWholeFile(path, 1 << 20).bytes;
    if (reason == 0) {
        QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join('\n')));
        QVERIFY(written.contains("page=2\r\n"));
        QVERIFY(panel(2).startsWith(QStringLiteral("записана файловая закладка [стр 2")));
        return;
    }
    QCOMPARE(m_log.errors, QStringList{"Unable to write to " + path});
    QCOMPARE(m_log.errorDetails, QStringList{writeFailureDetails(path, reason)});
    QCOMPARE(written, old);
    QCOMPARE(panel(2), QStringLiteral("прежнее сообщение"));
}

void FileFaultsTest::bookmarkFileLoadMeetsFaults_data() {
    QTest::addColumn<QString>("linkTarget"); // what the chosen name leads to; empty: the file
    QTest::addColumn<QString>("name");       // the chosen name, in the test's folder
    QTest::addColumn<FileCall>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("times");
    QTest::addColumn<bool>("restored"); // else: "не найден файл указанный в закладке"

    QDir(m_dir.path()).mkpath("marks/folder");
    const QString fifo = m_dir.filePath("marks/fifo");
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    const QString none;
    const QString mark = "mark.zkl";
    // A bookmark file that cannot be read reads as one without the section,
    // as the profile functions read it: nothing waits, nothing is changed.
    QTest::newRow("missing") << m_dir.filePath("marks/missing.zkl") << mark << FileCall::Read << 0
                             << -1LL << 0 << false;
    QTest::newRow("a folder") << m_dir.filePath("marks/folder") << mark << FileCall::Read << 0
                              << -1LL << 0 << false;
    QTest::newRow("a named pipe") << fifo << mark << FileCall::Read << 0 << -1LL << 0 << false;
    QTest::newRow("an endless device")
        << "/dev/zero" << mark << FileCall::Read << 0 << -1LL << 0 << false;
    QTest::newRow("a symbolic link loop")
        << m_dir.filePath("marks/mark.zkl") << mark << FileCall::Read << 0 << -1LL << 0 << false;
    QTest::newRow("a name longer than the system allows")
        << none << QString(300, 'z') << FileCall::Read << 0 << -1LL << 0 << false;
    QTest::newRow("no permission")
        << none << mark << FileCall::Open << EACCES << -1LL << -1 << false;
    QTest::newRow("I/O error reading")
        << none << mark << FileCall::Read << EIO << -1LL << -1 << false;
    QTest::newRow("interrupted reads are made again")
        << none << mark << FileCall::Read << EINTR << -1LL << 2 << true;
    QTest::newRow("short reads of 5 bytes")
        << none << mark << FileCall::Read << 0 << 5LL << -1 << true;
    QTest::newRow("a name in code page 1251 bytes")
        << none << pathFromNative("\xca\xed\xe8\xe3\xe0.zkl") << FileCall::Read << 0 << -1LL << 0
        << true;
}

// "Открыть закладку ..." with a bookmark file of page 2 of a book, over the
// notepad.
void FileFaultsTest::bookmarkFileLoadMeetsFaults() {
    QFETCH(QString, linkTarget);
    QFETCH(QString, name);
    QFETCH(FileCall, call);
    QFETCH(int, error);
    QFETCH(qint64, bytes);
    QFETCH(int, times);
    QFETCH(bool, restored);
    makeForm();
    const QString book = writeFixture(m_dir, "book.txt", lettered(3));
    const QString path = m_dir.filePath("marks/" + name);
    const QByteArray native = nativePath(path);
    QFile::remove(path);
    if (linkTarget.isEmpty()) {
        const QByteArray bookmark = "[bookmark045]\r\nfile=" + book.toUtf8() + "\r\npage=2\r\n";
        // A name past NAME_MAX cannot be made: it is chosen all the same.
        QCOMPARE(writeNative(native, bookmark), name.size() <= 255);
    } else {
        QVERIFY(QFile::link(linkTarget, path));
    }
    const QString notes = writeFixture(m_dir, "notes.txt", "notes\r\n");
    open(notes, false);
    m_opens.enqueue([&path](OpenFileDialog& dialog) {
        dialog.fileName = path;
        return true;
    });
    {
        FileFaults faults({{call, error, bytes, native.right(20), 0, times}});
        m_form->bmLoad->trigger();
        if (error != 0 || bytes >= 0) QVERIFY(faults.hits() > 0);
    }
    ::unlink(native.constData());
    QCOMPARE(m_log.errors, QStringList());
    if (restored) {
        QCOMPARE(m_form->document.path(), book);
        QCOMPARE(m_form->document.page(), 2);
        QCOMPARE(pageShown(), 'B');
        return;
    }
    QCOMPARE(panel(2), QStringLiteral("не найден файл указанный в закладке"));
    QCOMPARE(m_form->document.path(), notes);
    QCOMPARE(m_form->memo1->text(), QStringLiteral("notes\r\n"));
    QVERIFY(!m_form->memo1->isReadOnly());
}

void FileFaultsTest::bookmarkedDocumentMeetsFaults_data() {
    QTest::addColumn<QString>("linkTarget"); // what the book's name leads to; empty: the book
    QTest::addColumn<FileCall>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("after");       // calls let through first, detection's own included
    QTest::addColumn<int>("times");       // calls the fault meets; -1: every one
    QTest::addColumn<qint64>("change");   // what the book becomes just before the call
    QTest::addColumn<QString>("message"); // the box; empty: none
    QTest::addColumn<QString>("details"); // %1: the book's path
    QTest::addColumn<int>("page");        // the page shown after F7; 0: the notepad stays

    QDir(m_dir.path()).mkpath("folder");
    const QString fifo = m_dir.filePath("fifo");
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    const QString none;
    QTest::newRow("a folder") << m_dir.filePath("folder") << FileCall::Read << 0 << 0 << 1
                              << Unchanged << "File access denied"
                              << "%1: " + qt_error_string(EISDIR) << 0;
    QTest::newRow("a named pipe") << fifo << FileCall::Read << 0 << 0 << 1 << Unchanged
                                  << "File access denied"
                                  << "%1: a named pipe (FIFO), not a regular file" << 0;
    QTest::newRow("an endless device")
        << "/dev/zero" << FileCall::Read << 0 << 0 << 1 << Unchanged << "File access denied"
        << "%1: a character device, not a regular file" << 0;
    // The stored file does not exist as far as anyone can tell.
    QTest::newRow("a symbolic link loop") << m_dir.filePath("book.txt") << FileCall::Read << 0 << 0
                                          << 1 << Unchanged << QString() << QString() << 0;
    // The file's mode refuses every open, detection's and the load's alike.
    QTest::newRow("no permission")
        << none << FileCall::Open << EACCES << 0 << -1 << Unchanged << "File access denied"
        << "%1: " + qt_error_string(EACCES) << 0;
    QTest::newRow("I/O error reading")
        << none << FileCall::Read << EIO << 1 << 1 << Unchanged << "I/O error 5"
        << "%1: " + qt_error_string(EIO) << 0;
    QTest::newRow("shrinks between its size and its first page")
        << none << FileCall::Read << 0 << 1 << 1 << 100LL << "Read beyond end of file"
        << "%1: the file became shorter while it was read" << 0;
    // Opened for detection's sample, to take its size, to read its first
    // page, then its stored page: the book is open by then, and stays open
    // at its first page.
    QTest::newRow("shrinks before its stored page is read")
        << none << FileCall::Open << 0 << 3 << 1 << 100LL << "Range check error"
        << "@: the bookmark's page 2 is out of range: %1 has 1 page (100 bytes)" << 1;
}

// F7 over the notepad, with the slot F6 stored on page 2 of a book whose
// name has since come to mean something else, or whose reads fail.
void FileFaultsTest::bookmarkedDocumentMeetsFaults() {
    QFETCH(QString, linkTarget);
    QFETCH(FileCall, call);
    QFETCH(int, error);
    QFETCH(int, after);
    QFETCH(int, times);
    QFETCH(qint64, change);
    QFETCH(QString, message);
    QFETCH(QString, details);
    QFETCH(int, page);
    makeForm();
    QFile::remove(m_dir.filePath("book.txt")); // a link an earlier row may have left
    const QString book = writeFixture(m_dir, "book.txt", lettered(3));
    open(book, true);
    pressRight();
    QTest::keyClick(m_form->memo1, Qt::Key_F6);
    QVERIFY(panel(2).startsWith(QStringLiteral("записана реестровая закладка")));
    const QString notes = writeFixture(m_dir, "notes.txt", "notes\r\n");
    open(notes, false);
    const TextFormat notesFormat = m_form->document.format().read();
    if (!linkTarget.isEmpty()) {
        QVERIFY(QFile::remove(book));
        QVERIFY(QFile::link(linkTarget, book));
    }
    {
        FileFaults faults(
            {{call, error, -1, "book.txt", after, times, [&] { changeFile(book, change); }}});
        QTest::keyClick(m_form->memo1, Qt::Key_F7);
        if (linkTarget.isEmpty()) QVERIFY(faults.hits() > 0);
    }
    QFile::remove(book);
    QCOMPARE(m_log.errors, message.isEmpty() ? QStringList() : QStringList{message});
    // "@" stands for the store.
    if (!message.isEmpty())
        QCOMPARE(m_log.errorDetails.value(0), details.arg(book).replace(u'@', storePath()));
    if (page == 0) {
        if (message.isEmpty())
            QCOMPARE(panel(2), QStringLiteral("не найден файл указанный в закладке"));
        QCOMPARE(m_form->document.path(), notes);
        QCOMPARE(m_form->memo1->text(), QStringLiteral("notes\r\n"));
        QVERIFY(!m_form->memo1->isReadOnly());
        QCOMPARE(m_form->document.format().read(), notesFormat);
        return;
    }
    QCOMPARE(m_form->document.path(), book);
    QCOMPARE(m_form->document.page(), page);
    QCOMPARE(pageShown(), 'A');
}

QTEST_MAIN(FileFaultsTest)
#include "tst_filefaults.moc"
