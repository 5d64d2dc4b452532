// The Сервис menu's file associations and clean-up, as a user runs them:
// the keys in the store, the desktop's files in a data and a config folder of
// the test's own, the real xdg-mime finding the program for a ".nfo" file,
// and a clean-up that takes away exactly what the commands added.
#include "app/folxmain.h"
#include "platform/fileio.h"
#include "settings/desktopfiles.h"
#include "store/registry.h"
#include "support/filefaults.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using ActionMember = QAction* TForm1::*;
// QTest keeps the columns of a data table in QVariants, so the member pointer type must be known
// to the meta-type system before addColumn and QFETCH can use it. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ActionMember)

namespace {

// Every file under a folder, by its path below it.
QStringList filesUnder(const QString& folder) {
    // Only files are listed, so an empty folder left behind does not show. Hidden files are
    // included, because otherwise a leftover whose name starts with a dot would go unnoticed.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order. Callers compare whole lists, so any expected list they
    // extend has to be sorted as well.
    files.sort();
    return files;
}

// Another program, already the default for ".nfo" files.
const QByteArray OtherEntry = "[Desktop Entry]\nType=Application\nName=Other\n"
                              "Exec=/usr/bin/true %f\nMimeType=text/x-nfo;text/plain;\n";
// The three lines cover three cases: an added association for a type the program does not claim, a
// default for a type it takes over, and a default unrelated to it. A clean-up has to give all of
// them back byte for byte.
const QByteArray OtherDefaults = "[Added Associations]\ntext/plain=other.desktop;\n\n"
                                 "[Default Applications]\ntext/x-nfo=other.desktop;\n"
                                 "image/png=viewer.desktop;\n";

} // namespace

// Each test, and each row of a data table, runs its windows on a fresh temporary folder that
// serves as home, data and config folder. Menu actions are triggered as a user would, then the
// results are read from the files, the status bar and the dialog log.
class AssociationsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void registeringWritesTheStoreAndTheDesktop_data();
    void registeringWritesTheStoreAndTheDesktop();
    void bothPairsShareOneEntryAndRegisteringTwiceChangesNothing();
    void xdgMimeOpensAnNfoFileWithTheProgram();
    void xdgMimeOpensAnFb2BookWithTheProgram_data();
    void xdgMimeOpensAnFb2BookWithTheProgram();
    void clearTakesAwayExactlyWhatWasAdded();
    void clearWithNothingStored();
    void clearThatFailsLeavesTheRestInPlace();
    void clearThatCannotRemoveADesktopFile_data();
    void clearThatCannotRemoveADesktopFile();
    void filesOfOthersAreNeverReplaced_data();
    void filesOfOthersAreNeverReplaced();
    void desktopThatCannotBeWritten();
    void missingToolsAreSkippedAndFailingOnesReported();
    void damagedStoreStopsBeforeTheDesktop();
    void clearOffersToMoveADamagedStoreAside_data();
    void clearOffersToMoveADamagedStoreAside();
    void twoWindowsStoringAtOnceKeepBothValues();

private:
    // Opens one more window on the test's store. The windows opened before it stay alive until
    // cleanup(), so a test can work with several at once.
    TForm1& start();
    // The store lies inside the config folder, which is why it turns up in the lists that
    // filesUnder() makes of the whole test folder.
    QString storePath() const { return m_dir.filePath("config/folivex/registry.reg"); }
    QString data(const QString& path = {}) const {
        return m_dir.filePath(path.isEmpty() ? "data" : "data/" + path);
    }
    QString config(const QString& path = {}) const {
        return m_dir.filePath(path.isEmpty() ? "config" : "config/" + path);
    }
    // Builds a new TRegistry for every question, so the answer does not depend on which key a
    // window or an earlier check has open.
    bool storeHas(const QString& key, RegistryRoot root = RegistryRoot::HKEY_CLASSES_ROOT) {
        return TRegistry(storePath(), root).KeyExists(key);
    }
    // Runs a program with the test's desktop folders; its standard output.
    QByteArray run(const QString& program, const QStringList& arguments);
    // Why xdg-mime cannot be asked here, or nothing (and a desktop of no
    // particular kind set up for it).
    static QString withoutXdgMime();

    QTemporaryDir m_dir;
    QByteArray m_savedPath;
    // Every window's ScriptedDialogs holds the address of this log and of the queue below. All
    // windows of a test therefore report to one place, and both objects must outlive the windows.
    ScriptedDialogs::Log m_log;
    QQueue<bool> m_yesNo;
    // Windows are held by pointer because start() returns references that tests keep: opening a
    // second window may move the vector's elements but not the windows. Declared last, the vector
    // is also destroyed before the log and the queue.
    std::vector<std::unique_ptr<TForm1>> m_forms;
};

void AssociationsTest::init() {
    // Assigned in place, which keeps the address handed to the dialogs the same from test to test.
    m_log = {};
    m_yesNo.clear();
    // The previous folder goes with its contents before a new one is made. This also happens
    // between the rows of a data table, so no row starts with files of the row before.
    m_dir.remove();
    m_dir = QTemporaryDir();
    // A failed check in init() makes QTest skip the test function, so nothing runs on the user's
    // real folders.
    QVERIFY(m_dir.isValid());
    // The program and every tool it runs see the test's folders only.
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    // These are the same paths that data() and config() build for the checks. Changing the
    // environment of this process is enough, as the tools started from it inherit the values.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config()));
    // Several tests point PATH at a folder of their own. QTest calls cleanup() after a failed
    // check too, so the saved value comes back in either case.
    m_savedPath = qgetenv("PATH");
}

void AssociationsTest::cleanup() {
    // The windows go first, while the folder, the log and the answer queue they were given are
    // still those of the finished test.
    m_forms.clear();
    qputenv("PATH", m_savedPath);
}

TForm1& AssociationsTest::start() {
    m_forms.push_back(std::make_unique<TForm1>(
        QStringList(), m_dir.path(), std::make_unique<ScriptedDialogs>(&m_log, &m_yesNo)));
    TForm1& form = *m_forms.back();
    // The path must be set before the window is shown: tests look at the status bar right after
    // start() to see what was read from this store.
    form.setStorePath(storePath());
    // QVERIFY expands to a plain return, which does not fit a function that returns a reference.
    // qFatal ends the whole test run instead.
    if (!showAndHandleCommandLine(form)) qFatal("the window never got past its first paint");
    return form;
}

QByteArray AssociationsTest::run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished() is also false when the program could not be started. The text returned
    // equals no type or entry name, so a QCOMPARE with an expected answer fails and shows it.
    if (!process.waitForFinished(60000)) return "<did not finish>";
    // The tools end their answer with a line break, and trimming it lets callers compare with the
    // bare name. The exit status and the error output are not looked at.
    return process.readAllStandardOutput().trimmed();
}

void AssociationsTest::registeringWritesTheStoreAndTheDesktop_data() {
    QTest::addColumn<ActionMember>("item");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("mimeTypes");
    // The types the media-type package declares or gives an icon; the FB2
    // ones are shared-mime-info's and only named by the entry.
    QTest::addColumn<QStringList>("packaged");
    QTest::addColumn<QStringList>("icons");

    // The entry names four types but the package declares only two of them. The check on the
    // package relies on this difference between the two columns.
    QTest::newRow(".ztk и .oem ассоциировать")
        << &TForm1::ztkoem1 << ".zkl & .oem ассоциированы"
        << QStringList{".zkl", "folx_zkl", ".oem", "folx_oem"}
        << QStringList{"application/x-folivex-bookmark", "text/x-folivex-oem",
                       "application/x-fictionbook+xml", "application/x-zip-compressed-fb2"}
        << QStringList{"application/x-folivex-bookmark", "text/x-folivex-oem"}
        << QStringList{"folivex-bookmark.svg", "folivex-dos-text.svg"};
    // Both types are declared by the package here, and a single icon file serves the two of them.
    QTest::newRow(".nfo и .diz ассоциировать")
        << &TForm1::nfodiz1 << ".nfo & .diz ассоциированы"
        << QStringList{".nfo", "folx_nfo", ".diz", "folx_diz"}
        << QStringList{"text/x-nfo", "text/x-folivex-diz"}
        << QStringList{"text/x-nfo", "text/x-folivex-diz"}
        << QStringList{"folivex-information.svg"};
}

void AssociationsTest::registeringWritesTheStoreAndTheDesktop() {
    QFETCH(ActionMember, item);
    QFETCH(QString, message);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, mimeTypes);
    QFETCH(QStringList, packaged);
    QFETCH(QStringList, icons);
    TForm1& f = start();
    (f.*item)->trigger();
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    QCOMPARE(f.StatusBar1->panelText(2), message);

    for (const QString& key : keys)
        QVERIFY2(storeHas(key), qPrintable(key));
    TRegistry reg(storePath(), RegistryRoot::HKEY_CLASSES_ROOT);
    // keys[1] is the class key of the row's first extension, folx_zkl or folx_nfo. The open
    // command is checked for that class only.
    QVERIFY(reg.OpenKey(keys[1] + "\\shell\\open\\command", false));
    // The empty name asks for the key's default value. The path and %1 are quoted separately, so
    // that a space in either does not split the command line.
    QCOMPARE(reg.ReadString(""), '"' + programPath() + "\" \"%1\"");

    const QByteArray entry = readBytes(data("applications/folivex.desktop"));
    // The line breaks on both sides make this match a whole line, so extra arguments after %f or a
    // longer key ending in Exec would fail it.
    QVERIFY2(entry.contains("\nExec=" + quotedExecArgument(programPath())->toUtf8() + " %f\n"),
             entry);
    // The lists are compared in order, so the order of the types within the entry is part of what
    // is checked.
    QCOMPARE(desktopEntryMimeTypes(entry), mimeTypes);
    const QByteArray package = readBytes(data("mime/packages/folivex.xml"));
    // Works in both directions: a packaged type must be declared, and any other must be absent. In
    // the first row application/x-fictionbook+xml has to be in the entry but not in the package.
    for (const QString& type : mimeTypes)
        QCOMPARE(package.contains("<mime-type type=\"" + type.toUtf8() + "\">"),
                 packaged.contains(type));
    // Only the file names are kept, so this checks which icons were written and not the theme
    // folder they are in.
    QStringList iconFiles;
    for (const QString& file : filesUnder(data("icons")))
        iconFiles << QFileInfo(file).fileName();
    icons.sort();
    QCOMPARE(iconFiles, icons);
    // The whole file is predicted, one line per type in the order of the entry. For the .nfo row
    // that is the heading, then text/x-nfo=folivex.desktop; and
    // text/x-folivex-diz=folivex.desktop; and nothing else.
    QByteArray defaults = "[Default Applications]\n";
    for (const QString& type : mimeTypes)
        defaults += type.toUtf8() + "=folivex.desktop;\n";
    QCOMPARE(readBytes(config("mimeapps.list")), defaults);
}

void AssociationsTest::bothPairsShareOneEntryAndRegisteringTwiceChangesNothing() {
    TForm1& f = start();
    f.nfodiz1->trigger();
    f.ztkoem1->trigger();
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    const QStringList packaged{"text/x-nfo", "text/x-folivex-diz", "application/x-folivex-bookmark",
                               "text/x-folivex-oem"};
    const QStringList fb2{"application/x-fictionbook+xml", "application/x-zip-compressed-fb2"};
    // The .nfo pair was registered first, and the four packaged types still come before the two
    // FB2 ones. The second command therefore has to merge its types into the entry rather than
    // replace those of the first.
    QCOMPARE(desktopEntryMimeTypes(readBytes(data("applications/folivex.desktop"))),
             packaged + fb2);
    const QByteArray package = readBytes(data("mime/packages/folivex.xml"));
    for (const QString& type : packaged)
        QVERIFY(package.contains("<mime-type type=\"" + type.toUtf8() + "\">"));
    // Searching for bare fragments also catches a file name pattern for these books, not only a
    // declared type.
    QVERIFY(!package.contains("fictionbook"));
    QVERIFY(!package.contains("fb2"));

    // Reads the store, mimeapps.list, the desktop entry and the media-type package as raw bytes,
    // so a changed order or a doubled line counts as a difference.
    const auto snapshot = [this] {
        QList<QByteArray> files{readBytes(storePath()), readBytes(config("mimeapps.list"))};
        for (const QString& file : {"applications/folivex.desktop", "mime/packages/folivex.xml"})
            files << readBytes(data(file));
        return files;
    };
    const auto before = snapshot();
    // Repeated in the opposite order to the first round. A command that appended its lines again,
    // or let the latest pair decide the order, would change the snapshot.
    f.ztkoem1->trigger();
    f.nfodiz1->trigger();
    QCOMPARE(snapshot(), before);
}

// An empty result means the test can go on. The environment is altered only on that path, after
// every tool has been found.
QString AssociationsTest::withoutXdgMime() {
    // The program skips missing database tools without an error, so a registration would seem to
    // succeed while xdg-mime still answered from old data. The tests are skipped in that case
    // instead of failing.
    for (const char* tool : {"xdg-mime", "update-mime-database", "update-desktop-database"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return QString("%1 is not installed (scripts/install-deps.sh installs it)").arg(tool);
    }
    // xdg-mime asks `mimetype` for a file's type where there is no desktop
    // environment, and `file`, which knows no shared-mime-info types, without it.
    if (QStandardPaths::findExecutable("mimetype").isEmpty())
        return "mimetype is not installed (package libfile-mimeinfo-perl, "
               "scripts/install-deps.sh installs it)";
    // A desktop of no particular kind: xdg-mime then reads mimeapps.list.
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("DESKTOP_SESSION");
    qunsetenv("KDE_FULL_SESSION");
    qunsetenv("GNOME_DESKTOP_SESSION_ID");
    return {};
}

void AssociationsTest::xdgMimeOpensAnNfoFileWithTheProgram() {
    if (const QString missing = withoutXdgMime(); !missing.isEmpty()) QSKIP(qPrintable(missing));
    writeFixture(m_dir, "data/applications/other.desktop", OtherEntry);
    writeFixture(m_dir, "config/mimeapps.list", OtherDefaults);
    const QString nfo = writeFixture(m_dir, "books/story.nfo", "\xae\xad\xa5\xae\r\n");
    // The upper-case name is deliberate: the .diz type must be found for it as well as for a
    // lower-case name.
    const QString diz = writeFixture(m_dir, "books/FILE_ID.DIZ", "description\r\n");
    // Establishes that the other program really is the default beforehand. Without this, its
    // return after the clean-up would prove little.
    QCOMPARE(run("xdg-mime", {"query", "default", "text/x-nfo"}), "other.desktop");

    TForm1& f = start();
    f.nfodiz1->trigger();
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join('\n')));
    // Opening a file takes two steps, and both are asked about: from the file to its type, which
    // rests on the installed package, and from the type to an entry, which rests on mimeapps.list.
    QCOMPARE(run("xdg-mime", {"query", "filetype", nfo}), "text/x-nfo");
    QCOMPARE(run("xdg-mime", {"query", "filetype", diz}), "text/x-folivex-diz");
    QCOMPARE(run("xdg-mime", {"query", "default", "text/x-nfo"}), "folivex.desktop");
    QCOMPARE(run("xdg-mime", {"query", "default", "text/x-folivex-diz"}), "folivex.desktop");

    f.ClearRegestry1->trigger();
    QCOMPARE(f.StatusBar1->panelText(2), "реестр очищен");
    QCOMPARE(run("xdg-mime", {"query", "default", "text/x-nfo"}), "other.desktop");
    // With the package removed, the .diz file has no type of its own and counts as plain text
    // again. This shows that the type database was brought up to date too, not just the list of
    // defaults.
    QCOMPARE(run("xdg-mime", {"query", "filetype", diz}), "text/plain");
}

void AssociationsTest::xdgMimeOpensAnFb2BookWithTheProgram_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mimeType");
    // The name has Cyrillic letters and spaces. QProcess passes it as one argument without a
    // shell, so it needs no quoting here.
    QTest::newRow("FB2 book") << "Война и мир.fb2"
                              << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                                            "<FictionBook xmlns=\"http://www.gribuser.ru/xml/"
                                            "fictionbook/2.0\"><body/></FictionBook>\n")
                              << "application/x-fictionbook+xml";
    // As book sites hand them out: the book alone in a zip archive.
    QTest::newRow("zipped FB2 book") << "book.fb2.zip" << QByteArray("PK\x03\x04\x14\0\0\0")
                                     << "application/x-zip-compressed-fb2";
}

// The system's own types: the registration names them and makes the program
// their default application, and shared-mime-info keeps telling the files.
void AssociationsTest::xdgMimeOpensAnFb2BookWithTheProgram() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mimeType);
    if (const QString missing = withoutXdgMime(); !missing.isEmpty()) QSKIP(qPrintable(missing));
    const QString book = writeFixture(m_dir, "books/" + name, bytes);
    // Asked before the program is registered, so a positive answer can only come from the system's
    // own types. The skip ends this row alone.
    if (run("xdg-mime", {"query", "filetype", book}) != mimeType.toUtf8())
        QSKIP(qPrintable("shared-mime-info on this system does not know " + mimeType));

    TForm1& f = start();
    f.ztkoem1->trigger();
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join('\n')));
    QCOMPARE(run("xdg-mime", {"query", "filetype", book}), mimeType.toUtf8());
    QCOMPARE(run("xdg-mime", {"query", "default", mimeType}), "folivex.desktop");

    f.ClearRegestry1->trigger();
    QCOMPARE(f.StatusBar1->panelText(2), "реестр очищен");
    // Which program the system itself would choose for a book is unknown here, so the check is
    // only that this one is no longer the default.
    QVERIFY(run("xdg-mime", {"query", "default", mimeType}) != "folivex.desktop");
    QCOMPARE(run("xdg-mime", {"query", "filetype", book}), mimeType.toUtf8());
}

void AssociationsTest::clearTakesAwayExactlyWhatWasAdded() {
    // What others put there before the program was registered.
    writeFixture(m_dir, "data/applications/other.desktop", OtherEntry);
    // These files sit in the same folders the program writes to, so a clean-up that removed a
    // folder instead of its own files would be noticed.
    writeFixture(m_dir, "data/mime/packages/other.xml", "<mime-info/>\n");
    writeFixture(m_dir, "data/icons/hicolor/scalable/mimetypes/other.svg", "<svg/>\n");
    writeFixture(m_dir, "config/mimeapps.list", OtherDefaults);
    // Tools missing: the folders then hold exactly what the commands wrote.
    qputenv("PATH", QFile::encodeName(m_dir.filePath("no-tools")));
    // Taken after the others' files are in place and before the first window opens, so it is the
    // state the clean-up has to return to.
    const QStringList before = filesUnder(m_dir.path());

    TForm1& f = start();
    QVERIFY(f.StatusBar1->panelText(2) == "Установки не прочтены");
    f.SaveSetting1->trigger();
    f.nfodiz1->trigger();
    f.ztkoem1->trigger();
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    // The program is put in front of the earlier default instead of replacing it.
    // text/x-nfo=other.desktop; becomes folivex.desktop;other.desktop; and removing the first item
    // restores the original line.
    QVERIFY(
        readBytes(config("mimeapps.list")).contains("text/x-nfo=folivex.desktop;other.desktop;"));
    QVERIFY(storeHas("Software\\Zovrel\\Folivex\\Options", RegistryRoot::HKEY_LOCAL_MACHINE));
    f.rdBookmarkButton->setEnabled(true); // as a stored bookmark leaves it
    f.GoToBookmark1->setEnabled(true);

    f.ClearRegestry1->trigger();
    QCOMPARE(f.StatusBar1->panelText(2), "реестр очищен");
    QVERIFY(!f.rdBookmarkButton->isEnabled() && !f.GoToBookmark1->isEnabled());
    // The comparison is byte for byte, so blank lines and the order of the sections must survive
    // both the registration and the clean-up.
    QCOMPARE(readBytes(config("mimeapps.list")), OtherDefaults);
    QStringList left = before;
    left << "config/folivex/registry.reg"; // its empty "Software\Zovrel" stays
    left.sort();
    QCOMPARE(filesUnder(m_dir.path()), left);
    for (const QString& key : ClassKeysToClear)
        QVERIFY2(!storeHas(key), qPrintable(key));
    QVERIFY(!storeHas("Software\\Zovrel\\Folivex", RegistryRoot::HKEY_LOCAL_MACHINE));

    // The next start finds nothing stored.
    TForm1& next = start();
    QCOMPARE(next.StatusBar1->panelText(2), "Установки не прочтены");
    QVERIFY(!next.rdBookmarkButton->isEnabled());
}

void AssociationsTest::clearWithNothingStored() {
    TForm1& f = start();
    f.ClearRegestry1->trigger();
    QCOMPARE(m_log.errors, QStringList());
    QCOMPARE(f.StatusBar1->panelText(2), "реестр очищен");
    // Neither opening the window nor cleaning up may create a file: no store, no lock file and no
    // mimeapps.list.
    QCOMPARE(filesUnder(m_dir.path()), QStringList());
}

void AssociationsTest::clearThatFailsLeavesTheRestInPlace() {
    TForm1& f = start();
    f.nfodiz1->trigger();
    const QStringList registered = filesUnder(m_dir.path());
    const QByteArray store = readBytes(storePath());
    // Another running copy holds the store's lock for longer than a commit
    // waits: the first deletion fails, and nothing after it is touched.
    QLockFile held(storePath() + ".lock");
    // The lock is kept until the end of the test. Its destructor would release it and delete the
    // lock file, which the list of expected files below counts on.
    QVERIFY(held.lock());
    f.ClearRegestry1->trigger();
    // A failed clean-up is told in the status bar only, without an error dialog.
    QCOMPARE(m_log.errors, QStringList());
    QCOMPARE(f.StatusBar1->panelText(2), "ошибка очистки реестра");
    QVERIFY(!f.rdBookmarkButton->isEnabled());
    QCOMPARE(readBytes(storePath()), store);
    QStringList left = registered;
    left << "config/folivex/registry.reg.lock";
    left.sort();
    QCOMPARE(filesUnder(m_dir.path()), left);
}

void AssociationsTest::clearThatCannotRemoveADesktopFile_data() {
    QTest::addColumn<QString>("file"); // under the test's folder
    QTest::newRow("the desktop entry") << "data/applications/folivex.desktop";
    QTest::newRow("a mimeapps.list that held only the program's lines") << "config/mimeapps.list";
    QTest::newRow("an icon") << "data/icons/hicolor/scalable/mimetypes/folivex-information.svg";
}

// The clean-up removes the desktop's files through the file layer, so a
// removal the system refuses is met like any other failure of the file layer.
void AssociationsTest::clearThatCannotRemoveADesktopFile() {
    QFETCH(QString, file);
    // Without tools there is no database update that could fail, so the refused deletion is the
    // only cause left for the error status.
    qputenv("PATH", QFile::encodeName(m_dir.filePath("no-tools")));
    TForm1& f = start();
    f.nfodiz1->trigger();
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    const QString path = m_dir.filePath(file);
    const QByteArray content = readBytes(path);
    // Makes sure the file was written at all, so that the last comparison is not one empty result
    // against another.
    QVERIFY(!content.isEmpty());
    {
        // The fault lasts for this block only, and the file is read back after it has ended.
        FileFaults faults({{FileCall::Unlink, EACCES, -1, QFile::encodeName(file)}});
        f.ClearRegestry1->trigger();
        // One hit shows that the clean-up did try to delete this very file. With none, the error
        // status would have some other cause.
        QCOMPARE(faults.hits(), 1);
    }
    QCOMPARE(m_log.errors, QStringList());
    QCOMPARE(f.StatusBar1->panelText(2), "ошибка очистки реестра");
    QCOMPARE(readBytes(path), content);
}

void AssociationsTest::filesOfOthersAreNeverReplaced_data() {
    QTest::addColumn<QString>("file"); // under the data folder
    QTest::newRow("desktop entry") << "applications/folivex.desktop";
    QTest::newRow("media-type package") << "mime/packages/folivex.xml";
    QTest::newRow("icon") << "icons/hicolor/scalable/mimetypes/folivex-information.svg";
}

void AssociationsTest::filesOfOthersAreNeverReplaced() {
    QFETCH(QString, file);
    const QByteArray theirs = "written by hand\n";
    writeFixture(m_dir, "data/" + file, theirs);
    TForm1& f = start();
    f.nfodiz1->trigger();
    QCOMPARE(m_log.errors, QStringList{"Не удаётся ассоциировать файлы"});
    QCOMPARE(m_log.errorDetails.first(),
             data(file) + ": the file was not written by Folivex and is left as it is");
    // The text left by the start is still there, as the command stopped before it could announce
    // success.
    QCOMPARE(f.StatusBar1->panelText(2), "Установки не прочтены");
    // Every file is checked before one is written.
    QCOMPARE(filesUnder(data()), QStringList{file});
    QCOMPARE(readBytes(data(file)), theirs);

    // A file of someone else's does not make the clean-up fail. It is passed over and the result
    // still counts as success, unlike an own file that cannot be deleted.
    f.ClearRegestry1->trigger();
    QCOMPARE(f.StatusBar1->panelText(2), "реестр очищен");
    QCOMPARE(readBytes(data(file)), theirs);
}

void AssociationsTest::desktopThatCannotBeWritten() {
    // A file where the data folder should be.
    writeFixture(m_dir, "data", "not a folder");
    TForm1& f = start();
    f.ztkoem1->trigger();
    QCOMPARE(m_log.errors, QStringList{"Не удаётся ассоциировать файлы"});
    QVERIFY2(m_log.errorDetails.first().startsWith(data()), qPrintable(m_log.errorDetails.first()));
    QVERIFY(f.StatusBar1->panelText(2) != ".zkl & .oem ассоциированы");
    // The store's half is done and stays; the clean-up takes it away.
    QVERIFY(storeHas(".zkl"));
    f.ClearRegestry1->trigger();
    QCOMPARE(f.StatusBar1->panelText(2), "реестр очищен");
    QVERIFY(!storeHas(".zkl"));
    QCOMPARE(readBytes(data()), "not a folder");
}

void AssociationsTest::missingToolsAreSkippedAndFailingOnesReported() {
    // No tools at all: the files are written, the databases are left.
    qputenv("PATH", QFile::encodeName(m_dir.filePath("bin")));
    TForm1& f = start();
    f.nfodiz1->trigger();
    QCOMPARE(m_log.errors, QStringList());
    QCOMPARE(f.StatusBar1->panelText(2), ".nfo & .diz ассоциированы");
    QVERIFY(QFile::exists(data("mime/packages/folivex.xml")));
    // mime.cache is generated by update-mime-database, so its absence shows that the tool did not
    // run.
    QVERIFY(!QFile::exists(data("mime/mime.cache")));

    // A tool that fails: its status and last words name the reason.
    const QString tool = writeFixture(m_dir, "bin/update-mime-database",
                                      "#!/bin/sh\necho \"cannot read $1\" >&2\nexit 3\n");
    // The file must be executable to be found as a program, and readable because the shell opens
    // it as a script.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::ExeOwner);
    // The success text of the first command is wiped, so an empty panel afterwards proves that the
    // failing command wrote nothing there.
    f.StatusBar1->setPanelText(2, {});
    f.ztkoem1->trigger();
    QCOMPARE(m_log.errors, QStringList{"Не удаётся ассоциировать файлы"});
    QCOMPARE(
        m_log.errorDetails.first(),
        QString("update-mime-database %1: exited with status 3: cannot read %1").arg(data("mime")));
    QCOMPARE(f.StatusBar1->panelText(2), QString());
    // The clean-up runs it too, after removing the package: it fails.
    f.ClearRegestry1->trigger();
    QCOMPARE(f.StatusBar1->panelText(2), "ошибка очистки реестра");
    QVERIFY(!QFile::exists(data("mime/packages/folivex.xml")));
}

void AssociationsTest::damagedStoreStopsBeforeTheDesktop() {
    // The closing bracket is missing on the third line, after the heading and an empty line. That
    // is where the line number 3 in the messages comes from.
    const QByteArray damaged = "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\.zkl\n";
    writeFixture(m_dir, "config/folivex/registry.reg", damaged);
    TForm1& f = start();
    // Drops whatever the start itself reported about the damaged store, so the checks below count
    // only what the two commands say.
    m_log = {};
    f.ztkoem1->trigger();
    // The clean-up asks instead (see below); answered No, it stops there too.
    f.ClearRegestry1->trigger();
    const QString error = "Ошибка в файле настроек " + storePath() + ", строка 3";
    // Exactly one error is expected for two commands: the registration reports the damage, while
    // the clean-up puts its question instead.
    QCOMPARE(m_log.errors, QStringList({error}));
    QCOMPARE(m_log.questions.size(), 1);
    QCOMPARE(readBytes(storePath()), damaged);
    // The store is dealt with before the desktop, so a registration that fails on the store has
    // written nothing to the data folder.
    QCOMPARE(filesUnder(data()), QStringList());
}

void AssociationsTest::clearOffersToMoveADamagedStoreAside_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes: moved aside, a new store cleared") << true;
    QTest::newRow("No: everything stays") << false;
}

// A store that cannot be parsed is never written over, so the clean-up would
// fail on it for ever. It offers to move the file aside under a dated name,
// and keeps one moved aside earlier (tst_registry checks the names).
void AssociationsTest::clearOffersToMoveADamagedStoreAside() {
    QFETCH(bool, yes);
    TForm1& f = start();
    // Registered while the store is still sound, so there are desktop files for the clean-up to
    // remove or leave. The store is damaged only afterwards, under the open window.
    f.nfodiz1->trigger();
    QVERIFY(QFile::exists(data("mime/packages/folivex.xml")));
    const QByteArray damaged = "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\.zkl\n";
    writeFixture(m_dir, "config/folivex/registry.reg", damaged);
    // Takes the plain name for today, which forces the program to pick a different one for the new
    // file.
    const QString earlier = "registry.reg.broken-" + QDate::currentDate().toString(Qt::ISODate);
    writeFixture(m_dir, "config/folivex/" + earlier, "moved aside earlier");
    // Both are switched on by hand because the two answers differ here: a finished clean-up
    // switches them off, a refused one leaves them alone.
    f.rdBookmarkButton->setEnabled(true);
    f.GoToBookmark1->setEnabled(true);
    f.StatusBar1->setPanelText(2, QString());
    m_log = {};

    m_yesNo.enqueue(yes);
    f.ClearRegestry1->trigger();

    QCOMPARE(m_log.errors, QStringList());
    QCOMPARE(m_log.questions.size(), 1);
    const QString question = m_log.questions.first();
    const QString damage = "Ошибка в файле настроек " + storePath() + ", строка 3.\n";
    QVERIFY2(question.startsWith(damage + "Отложить испорченный файл как registry.reg.broken-") &&
                 question.endsWith(" и начать новый?"),
             qPrintable(question));
    // Counted from the right, the words are "новый?", "начать", "и" and then the file name, hence
    // -4. This works as long as the name contains no space.
    const QString aside = question.section(' ', -4, -4);
    QVERIFY2(aside != earlier, qPrintable(aside));
    QCOMPARE(readBytes(config("folivex/" + earlier)), "moved aside earlier");
    if (yes) {
        QCOMPARE(readBytes(config("folivex/" + aside)), damaged);
        // Clearing an absent store must not create a new file in its place.
        QVERIFY(!QFile::exists(storePath()));
        QCOMPARE(f.StatusBar1->panelText(2), "реестр очищен");
        // The rest of the clean-up went on.
        QVERIFY(!QFile::exists(data("mime/packages/folivex.xml")));
        QVERIFY(!f.GoToBookmark1->isEnabled());
        // The next start finds an empty store, not a damaged one.
        TForm1& next = start();
        QCOMPARE(next.StatusBar1->panelText(2), "Установки не прочтены");
        QCOMPARE(m_log.errors, QStringList());
    } else {
        QCOMPARE(readBytes(storePath()), damaged);
        QVERIFY(!QFile::exists(config("folivex/" + aside)));
        QCOMPARE(f.StatusBar1->panelText(2), "ошибка очистки реестра");
        QVERIFY(QFile::exists(data("mime/packages/folivex.xml")));
        QVERIFY(f.GoToBookmark1->isEnabled());
        QVERIFY(f.rdBookmarkButton->isEnabled());
    }
}

// Both windows are open before either one stores anything. Each must add to what the file holds at
// that moment and not write back what it knew at its start.
void AssociationsTest::twoWindowsStoringAtOnceKeepBothValues() {
    TForm1& first = start();
    TForm1& second = start();
    first.SaveSetting1->trigger();
    second.ztkoem1->trigger();
    // The first window writes again after the second has changed the store, the entry and the
    // package, so here its own earlier view is out of date.
    first.nfodiz1->trigger();
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    QVERIFY(storeHas("Software\\Zovrel\\Folivex\\Options", RegistryRoot::HKEY_LOCAL_MACHINE));
    // The list of keys to clear covers both pairs, so it serves here as the full set that must be
    // present.
    for (const QString& key : ClassKeysToClear)
        QVERIFY2(storeHas(key), qPrintable(key));
    // Six is the four packaged types of both pairs plus the two FB2 types.
    QCOMPARE(desktopEntryMimeTypes(readBytes(data("applications/folivex.desktop"))).size(), 6);
}

// Supplies main() with the application object that the windows need. The .moc file is included
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(AssociationsTest)
#include "tst_associations.moc"
