// The first paint turns the command line into the first document.
#include "app/folxmain.h"
#include "platform/codepages.h"
#include "platform/memoview.h"
#include "platform/statuspanels.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

// "онео" in code page 866 and in code page 1251: detection tells them apart.
const QByteArray DosLetters("\xAE\xAD\xA5\xAE");
const QByteArray WinLetters("\xEE\xED\xE5\xEE");

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commandLineChoosesTheDocument_data();
    void commandLineChoosesTheDocument();
    void bareNameIsSampledHereButLoadedBesideTheProgram();
    void missingDocumentIsReportedOnce();
    void laterPaintsOnlyResetTheScrollOffset();

private:
    QString writeFile(const QString& relativePath, const QByteArray& bytes);
    void start(const QStringList& arguments);
    // What the window system does when the window is uncovered.
    void exposeAgain();

    QTemporaryDir m_dir;
    QString m_exeDir;
    QString m_savedCurrent;
    ScriptedDialogs::Log m_log;
    std::unique_ptr<TForm1> m_form;
};

void StartupTest::init() {
    m_log = {};
    m_exeDir = m_dir.filePath("program");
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
    QTest::newRow("mixed-case extension goes by size")
        << "story.Nfo" << DosLetters << QStringList{"@/story.Nfo"} << "БЛОКНОТ"
        << "WIN" << false;
    QTest::newRow("40000-byte DOS text named .oem is a book of 3 pages")
        << "dos.oem" << dos40000 << QStringList{"@/dos.oem"} << "КНИГА стр[1/3]"
        << "DOS" << true;
    QTest::newRow("the same text named .txt goes to the notepad")
        << "dos.txt" << dos40000 << QStringList{"@/dos.txt"} << "БЛОКНОТ"
        << "WIN" << false;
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
    QCOMPARE(m_form->memo1->charset(), dosShown ? OemCharset : RussianCharset);
    if (arguments.size() == 1) {
        QCOMPARE(m_form->state.FileName, arguments.first());
        QCOMPARE(m_form->windowTitle(), arguments.first());
        QCOMPARE(m_form->memo1->isReadOnly(), status0 != "БЛОКНОТ");
    } else {
        QCOMPARE(m_form->state.FileName, QStringLiteral("безымянный.txt"));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Folivex v0.47"));
        QCOMPARE(m_form->memo1->textLength(), 0);
        QVERIFY(!m_form->memo1->isReadOnly());
    }
}

void StartupTest::bareNameIsSampledHereButLoadedBesideTheProgram() {
    writeFile("here/book.txt", DosLetters);    // sampled: DOS text
    writeFile("program/book.txt", WinLetters); // loaded: Windows text
    start({"book.txt"});

    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(m_form->state.FileName, m_exeDir + "/book.txt");
    QCOMPARE(m_form->state.EncodingKind, 2); // the notepad sets it after loading
    QCOMPARE(m_form->StatusBar1->panelText(0), QStringLiteral("БЛОКНОТ"));
    // The DOS sample decided the conversion, so the Windows bytes "онео"
    // were read as code page 866, where they are "юэхю". Had the file beside
    // the program been sampled, they would have stayed as they were.
    QCOMPARE(m_form->memo1->text(), encode(u"юэхю", CodePage::Win1251));
}

void StartupTest::missingDocumentIsReportedOnce() {
    const QString missing = m_dir.filePath("nowhere.txt");
    start({missing});

    QCOMPARE(m_log.errors, QStringList{"File not found"});
    QCOMPARE(m_form->state.FileName, missing);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Folivex v0.47"));
    QCOMPARE(m_form->StatusBar1->panelText(0), QStringLiteral("КНИГА"));
    QCOMPARE(m_form->StatusBar1->panelText(1), QStringLiteral("DOS"));
    QVERIFY(m_form->DOS1->isChecked());
    QCOMPARE(m_form->memo1->textLength(), 0);

    exposeAgain();
    QCOMPARE(m_log.errors.size(), 1);
}

void StartupTest::laterPaintsOnlyResetTheScrollOffset() {
    const QString path = writeFile("b/small.nfo", DosLetters);
    start({path});
    writeFile("b/small.nfo", "changed on disk");
    m_form->state.ScrollPixel = 7;
    exposeAgain();
    QCOMPARE(m_form->state.ScrollPixel, 0);
    QCOMPARE(m_form->memo1->text(), DosLetters);
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
