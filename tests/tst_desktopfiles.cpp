// What a registration writes, without a window: the HKEY_CLASSES_ROOT keys in
// the store, in their order and spelling, and their clean-up; the desktop
// entry's Exec quoting (read back as a launcher reads it, and checked by
// desktop-file-validate where it is installed); the media-type package; and
// mimeapps.list edits that keep every other line and undo exactly.
#include "platform/nativepath.h"
#include "settings/associations.h"
#include "settings/desktopfiles.h"
#include "store/registry.h"
#include "support/filesizelimit.h"
#include "support/fixtures.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The order counts: desktopEntryMimeTypes has to give the list back like this, and the new
// mimeapps.list lines are expected in the same order.
const QStringList NfoDizTypes{"text/x-nfo", "text/x-folivex-diz"};

// The arguments of a desktop entry's Exec value as a launcher takes them, by
// the freedesktop.org rules for desktop entries' Exec key, written here from
// those rules and not from the writer: first the escapes of
// every string value (\s, \n, \t, \r, \\); then the value splits at
// spaces into arguments, where an argument in double quotes may hold
// anything and takes "\"", "\`", "\$" and "\\" as the character after the
// backslash; last "%%" in an argument is a literal "%" (other field codes
// stay for the launcher to expand). Nothing for a value that breaks the
// rules: an escape that is not one, a quote left open, or a reserved
// character outside quotes.
std::optional<QStringList> launcherArguments(const QString& exec) {
    // String escapes are undone over the whole value before a quote is looked at, because both
    // layers use the backslash. For a folder named a"b the line holds a\\"b; this pass makes it
    // a\"b, and the pass over the quotes then reads a"b. Done in one pass, the first backslash
    // would already be taken for a quoting one.
    QString value;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // A backslash at the very end has nothing to escape and is passed on as it is. The next
        // pass refuses it either way: outside quotes as a reserved character, inside them because
        // no character follows.
        if (c != u'\\' || i + 1 == exec.size()) {
            value += c;
            continue;
        }
        const QChar next = exec[++i];
        switch (next.unicode()) {
        case 's':
            value += u' ';
            break;
        case 'n':
            value += u'\n';
            break;
        case 't':
            value += u'\t';
            break;
        case 'r':
            value += u'\r';
            break;
        case '\\':
            value += u'\\';
            break;
        default: // no other escape is defined, and GLib refuses the value
            return std::nullopt;
        }
    }

    // The blank is not in the list because it separates arguments, and the double quote never gets
    // as far as this test because its own branch comes first. "%" and "=" are allowed, so
    // /opt/100%%/folivex passes without quotes.
    static const QString reservedOutsideQuotes = QStringLiteral("\t\n\"'\\><~|&;$*?#()`");
    QStringList arguments;
    QString argument;
    // inArgument is kept apart from the text gathered so far, so that a pair of quotes with
    // nothing between them still counts as an argument, an empty one.
    bool inArgument = false, quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\') {
                // The length is tested first, since value[i + 1] does not exist for a backslash at
                // the end. Inside quotes a backslash before a character other than these four
                // breaks the rules, so it is not kept as a plain character.
                if (i + 1 == value.size() || !QStringLiteral("\"`$\\").contains(value[i + 1]))
                    return std::nullopt;
                argument += value[++i];
            } else {
                argument += c;
            }
        } else if (c == u' ') {
            // std::exchange hands over the finished argument and leaves an empty one for the next.
            // In a run of blanks inArgument is already false, so the second blank adds no empty
            // argument.
            if (inArgument) arguments << std::exchange(argument, {});
            inArgument = false;
        } else if (c == u'"') {
            // The text gathered so far is kept, so quotes may open in the middle of an argument:
            // a"b c" is the one argument "ab c".
            quoted = inArgument = true;
        } else if (reservedOutsideQuotes.contains(c)) {
            return std::nullopt;
        } else {
            argument += c;
            inArgument = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inArgument) arguments << argument;

    // "%%" is read after the split, in each argument by itself. /opt/%%f/folivex becomes
    // /opt/%f/folivex, while a lone %f stays %f, so in the result a literal and a field code look
    // alike and the caller has to tell them apart by their place.
    for (QString& each : arguments) {
        QString literal;
        for (qsizetype i = 0; i < each.size(); ++i) {
            literal += each[i];
            // The second "%" of a pair is stepped over so that it cannot begin another pair: four
            // of them give two, not one.
            if (each[i] == u'%' && i + 1 < each.size() && each[i + 1] == u'%') ++i;
        }
        each = literal;
    }
    return arguments;
}

// The value of the Exec key of a desktop entry's own group.
QString execValue(const QByteArray& entry) {
    // The first line that begins with the key wins, whatever group it stands in, so the entry's
    // own group has to come before the others. An entry without the key gives an empty string,
    // which launcherArguments turns into an empty list and not into a refusal.
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith("Exec=")) return QString::fromUtf8(line.mid(5));
    return {};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. The class has no fields: a test that needs files makes its own temporary
// folder, so no test depends on what another left behind.
class DesktopFilesTest : public QObject {
    Q_OBJECT

private slots:
    void registersTheKeysOfAPairInOrder();
    void registeringTwiceChangesNothing();
    void clearDeletesOnlyTheProgramsKeys_data();
    void clearDeletesOnlyTheProgramsKeys();
    void clearStopsAtTheFirstFailedDeletion();

    void quotesTheExecutableForExec_data();
    void quotesTheExecutableForExec();
    void refusesPathsAnEntryCannotHold_data();
    void refusesPathsAnEntryCannotHold();
    void entryListsItsMediaTypes();
    void packageDeclaresOnlyTypesTheSystemLacks();
    void packageLeavesTheSystemsFb2TypesAlone();
    void entrySpeaksUkrainian();
    void metadataGetsTheTableOfTypes_data();
    void metadataGetsTheTableOfTypes();
    void ownFilesAreKnownByTheirMark();

    void defaultApplicationsKeepOtherLines_data();
    void defaultApplicationsKeepOtherLines();
};

// The first registration goes into a store that does not exist yet and is compared as a whole
// file, so order, blank lines and escapes all count. The second adds to that store and is checked
// value by value.
void DesktopFilesTest::registersTheKeysOfAPairInOrder() {
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    TRegistry reg(path, RegistryRoot::HKEY_CLASSES_ROOT);
    QVERIFY(registerInStore(reg, AssociationPair::ZklOem, "/opt/Книги/folivex"));
    // Keys in the order they were created (the two extensions and their
    // types first), each default value where the table puts it.
    QCOMPARE(readBytes(path), "Windows Registry Editor Version 5.00\n"
                              "\n"
                              "[HKEY_CLASSES_ROOT\\.zkl]\n"
                              "@=\"folx_zkl\"\n"
                              "\n"
                              "[HKEY_CLASSES_ROOT\\folx_zkl]\n"
                              "@=\"закладка для Folivex\"\n"
                              "\n"
                              "[HKEY_CLASSES_ROOT\\.oem]\n"
                              "@=\"folx_oem\"\n"
                              "\n"
                              "[HKEY_CLASSES_ROOT\\folx_oem]\n"
                              "@=\"тект для Folivex\"\n"
                              "\n"
                              "[HKEY_CLASSES_ROOT\\folx_zkl\\shell\\open\\command]\n"
                              "@=\"\\\"/opt/Книги/folivex\\\" \\\"%1\\\"\"\n"
                              "\n"
                              "[HKEY_CLASSES_ROOT\\folx_zkl\\DefaultIcon]\n"
                              "@=\"/opt/Книги/folivex,3\"\n"
                              "\n"
                              "[HKEY_CLASSES_ROOT\\folx_oem\\shell\\open\\command]\n"
                              "@=\"\\\"/opt/Книги/folivex\\\" \\\"%1\\\"\"\n"
                              "\n"
                              "[HKEY_CLASSES_ROOT\\folx_oem\\DefaultIcon]\n"
                              "@=\"/opt/Книги/folivex,2\"\n");

    // The same object registers the other pair on top of the first. From here single values are
    // looked up, because the layout of the file has been settled by the comparison above.
    QVERIFY(registerInStore(reg, AssociationPair::NfoDiz, "/opt/Книги/folivex"));
    // Another TRegistry on the same path does the reading, so the check does not lean on what the
    // writing object holds in memory.
    TRegistry check(path, RegistryRoot::HKEY_CLASSES_ROOT);
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {".nfo", "folx_nfo"},
             {"folx_nfo", "информация"},
             {"folx_nfo\\DefaultIcon", "/opt/Книги/folivex,1"},
             {".diz", "folx_diz"},
             {"folx_diz", "описание содержимого"},
             {"folx_diz\\DefaultIcon", "/opt/Книги/folivex,1"},
             {"folx_diz\\shell\\open\\command", "\"/opt/Книги/folivex\" \"%1\""}}) {
        // The key is given as the message because all seven rounds fail at the same source line.
        // The names are relative to the root passed to the constructor, and each key is closed
        // before the next is opened.
        QVERIFY2(check.OpenKey(key, false), key);
        // An empty value name stands for the key's default value, the "@=" line in the file.
        QCOMPARE(check.ReadString(""), QString::fromUtf8(value));
        check.CloseKey();
    }
}

// Registering has to be repeatable: a second run may neither append a key again nor reorder those
// that are there, and another program's key has to come through both runs.
void DesktopFilesTest::registeringTwiceChangesNothing() {
    QTemporaryDir folder;
    // Other programs' keys around the program's, and a path whose bytes are
    // not UTF-8: they go in the store's hex(1) form and come back whole.
    const QString path = writeFixture(folder, "registry.reg",
                                      "Windows Registry Editor Version 5.00\n\n"
                                      "[HKEY_CLASSES_ROOT\\.txt]\n@=\"txtfile\"\n");
    // CA opens a two-byte UTF-8 sequence, but ED cannot continue one, so these bytes are no UTF-8
    // text. pathFromNative carries them in a QString that must compare equal after the trip
    // through the file.
    const QString executable = pathFromNative("/opt/\xca\xed\xe8\xe3\xe8/folivex");
    TRegistry reg(path, RegistryRoot::HKEY_CLASSES_ROOT);
    QVERIFY(registerInStore(reg, AssociationPair::NfoDiz, executable));
    const QByteArray once = readBytes(path);
    QVERIFY(registerInStore(reg, AssociationPair::NfoDiz, executable));
    QCOMPARE(readBytes(path), once);
    // The leading backslash starts the path at the root. It matters for the second OpenKey below,
    // which comes while this key is still open and must not be looked for beneath it.
    QVERIFY(reg.OpenKey("\\folx_nfo\\shell\\open\\command", false));
    QCOMPARE(reg.ReadString(""), '"' + executable + "\" \"%1\"");
    QVERIFY(reg.OpenKey("\\.txt", false));
    QCOMPARE(reg.ReadString(""), "txtfile");
}

// Each row gives the whole store before the clean-up and the whole store expected after it, so a
// lost blank line in another program's section fails the test too.
void DesktopFilesTest::clearDeletesOnlyTheProgramsKeys_data() {
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QByteArray>("left");

    const QByteArray header = "Windows Registry Editor Version 5.00\n\n";
    const QByteArray others = "[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"x\"=dword:00000001\n\n"
                              "[HKEY_CLASSES_ROOT\\.txt]\n@=\"txtfile\"\n";
    // Finding nothing to delete is a success, not an error, and the file stays as it was.
    QTest::newRow("nothing of the program's") << header + others << header + others;
    // Most of the program's keys are missing here, which must not stop the clean-up. folx_nfo has
    // no section of its own, just one for a key below it, and still counts as present.
    QTest::newRow("only .nfo and folx_nfo")
        << header +
               "[HKEY_CLASSES_ROOT\\.nfo]\n@=\"folx_nfo\"\n\n"
               "[HKEY_CLASSES_ROOT\\folx_nfo\\DefaultIcon]\n@=\"/f,1\"\n\n" +
               others
        << header + others;
    // The program's key goes with everything below it; its parent stays.
    QTest::newRow("settings, bookmark and all eight keys")
        << header +
               "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\Options]\n\"x\"=dword:1\n\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\bookmarks\\1]\n\"page\"=dword:2\n\n"
               "[HKEY_CLASSES_ROOT\\.oem]\n\n[HKEY_CLASSES_ROOT\\folx_oem]\n\n"
               "[HKEY_CLASSES_ROOT\\.zkl]\n\n[HKEY_CLASSES_ROOT\\folx_zkl\\shell\\open]\n\n"
               "[HKEY_CLASSES_ROOT\\.diz]\n\n[HKEY_CLASSES_ROOT\\folx_diz]\n\n"
               "[HKEY_CLASSES_ROOT\\.NFO]\n\n[HKEY_CLASSES_ROOT\\Folx_Nfo]\n\n" +
               others
        << header + others + "\n[HKEY_LOCAL_MACHINE\\Software\\Zovrel]\n";
}

void DesktopFilesTest::clearDeletesOnlyTheProgramsKeys() {
    QFETCH(QByteArray, store);
    QFETCH(QByteArray, left);
    QTemporaryDir folder;
    const QString path = writeFixture(folder, "registry.reg", store);
    // No root is passed: the rows hold the program's keys under two roots, and clearStore has to
    // reach both by itself.
    TRegistry reg(path);
    QVERIFY(clearStore(reg));
    QCOMPARE(readBytes(path), left);
}

void DesktopFilesTest::clearStopsAtTheFirstFailedDeletion() {
    QTemporaryDir folder;
    // The long value makes the sizes decide. With .oem gone more than 3000 bytes remain, too many
    // for the limit of 2000. With folx_oem gone as well the rest would fit, so a clean-up that
    // carried on after the failure would change the file and be noticed.
    const QByteArray store = "Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_CLASSES_ROOT\\.oem]\n@=\"folx_oem\"\n\n"
                             "[HKEY_CLASSES_ROOT\\folx_oem]\n@=\"" +
                             QByteArray(3000, 'x') + "\"\n\n[HKEY_CLASSES_ROOT\\.nfo]\n";
    const QString path = writeFixture(folder, "registry.reg", store);
    TRegistry reg(path);
    {
        // ".oem" goes but what is left is too large to be written: the
        // deletion fails, and the keys after it are not touched.
        FileSizeLimit limit(2000);
        // The inner block ends the limit before the file is read back and compared.
        QVERIFY(!clearStore(reg));
    }
    // Even .oem is still in the file: the write that failed left the old content whole instead of
    // a store cut off at the limit.
    QCOMPARE(readBytes(path), store);
}

void DesktopFilesTest::quotesTheExecutableForExec_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("argument"); // as the Exec line holds it

    // Without quotes where none are needed: xdg-open's own launcher, used
    // where no desktop environment runs, takes the quotes for part of the name.
    QTest::newRow("plain") << "/usr/bin/folivex"
                           << "/usr/bin/folivex";
    QTest::newRow("blanks") << "/opt/my apps/folivex"
                            << "\"/opt/my apps/folivex\"";
    QTest::newRow("Cyrillic") << "/home/чтец/folivex"
                              << "/home/чтец/folivex";
    QTest::newRow("dots, dashes, equals, plus") << "/opt/a-b_c.d=e+f/folivex"
                                                << "/opt/a-b_c.d=e+f/folivex";
    QTest::newRow("double quote") << "/opt/a\"b/folivex"
                                  << "\"/opt/a\\\\\"b/folivex\"";
    QTest::newRow("backslash") << "/opt/a\\b/folivex"
                               << "\"/opt/a\\\\\\\\b/folivex\"";
    QTest::newRow("dollar") << "/opt/$HOME/folivex"
                            << "\"/opt/\\\\$HOME/folivex\"";
    QTest::newRow("backquote") << "/opt/a`b/folivex"
                               << "\"/opt/a\\\\`b/folivex\"";
    // "%" is doubled but does not call for quotes by itself; in the next row the blank does.
    QTest::newRow("percent") << "/opt/100%/folivex"
                             << "/opt/100%%/folivex";
    QTest::newRow("percent and blank") << "/opt/100 %/folivex"
                                       << "\"/opt/100 %%/folivex\"";
    // Within double quotes these characters stand for themselves, so the quotes are all they need.
    // Only the double quote, the backquote, the dollar and the backslash take a backslash there.
    QTest::newRow("shell characters") << "/opt/a;b|c&d'e(f)*?#~<>/folivex"
                                      << "\"/opt/a;b|c&d'e(f)*?#~<>/folivex\"";
    // Where the escapes of strings and the quoting meet.
    QTest::newRow("backslash before an s") << "/opt/a\\sb/folivex"
                                           << "\"/opt/a\\\\\\\\sb/folivex\"";
    // Each of the two backslashes becomes four and the quote gets two in front of it, which makes
    // ten backslashes and the quote on the line.
    QTest::newRow("two backslashes and a quote") << "/opt/a\\\\\"b/folivex"
                                                 << "\"/opt/a\\\\\\\\\\\\\\\\\\\\\"b/folivex\"";
    // Left single, the launcher would take this part of the folder's name for the place of a file
    // to open.
    QTest::newRow("a field code's look-alike") << "/opt/%f/folivex"
                                               << "/opt/%%f/folivex";
    QTest::newRow("all of them") << "/opt/my $HOME \\ \"100%\"/folivex"
                                 << "\"/opt/my \\\\$HOME \\\\\\\\ \\\\\"100%%\\\\\"/folivex\"";
}

// Each path is checked from three sides: the exact text the writer gives, what launcherArguments
// reads from a whole entry, and the opinion of an independent validator. The second would catch a
// wrong expectation in the table, since it compares with the path itself.
void DesktopFilesTest::quotesTheExecutableForExec() {
    QFETCH(QString, path);
    QFETCH(QString, argument);
    // A refusal becomes a visible text, so the failure message shows which of the two happened.
    QCOMPARE(quotedExecArgument(path).value_or("<refused>"), argument);
    // What a launcher makes of the entry's Exec line.
    const QByteArray entryText = desktopEntry(argument, {"text/x-nfo"});
    // The entry adds the field code as an argument of its own. In the row with %f in a folder's
    // name both arguments hold that text: the first was %% in the file, the second is the real
    // code.
    QCOMPARE(launcherArguments(execValue(entryText)).value_or(QStringList{"<broken>"}),
             QStringList({path, "%f"}));

    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    // Without the validator the test ends here and passes on the checks above.
    if (validator.isEmpty()) return; // scripts/install-deps.sh installs it
    QTemporaryDir folder;
    const QString entry =
        writeFixture(folder, "folivex.desktop", desktopEntry(argument, {"text/x-nfo"}));
    QProcess validate;
    validate.start(validator, {entry});
    QVERIFY(validate.waitForFinished(60000));
    // The output is compared before the exit code because the validator can print a warning or a
    // hint and still exit with 0. An entry has to pass without either, and the comparison shows
    // the text on failure.
    QCOMPARE(validate.readAllStandardOutput() + validate.readAllStandardError(), QByteArray());
    QCOMPARE(validate.exitCode(), 0);
}

// These paths get no value at all, so a caller cannot write an entry that names a different file.
void DesktopFilesTest::refusesPathsAnEntryCannotHold_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("bytes that are not UTF-8")
        << pathFromNative("/opt/\xca\xed\xe8\xe3\xe8/folivex");
    // The format's string escapes include \n and \t, and launcherArguments reads them, yet
    // quotedExecArgument refuses a line break and a tab.
    QTest::newRow("line break") << "/opt/a\nb/folivex";
    QTest::newRow("tab") << "/opt/a\tb/folivex";
    QTest::newRow("empty") << "";
}

void DesktopFilesTest::refusesPathsAnEntryCannotHold() {
    QFETCH(QString, path);
    QVERIFY(!quotedExecArgument(path));
}

void DesktopFilesTest::entryListsItsMediaTypes() {
    // The argument goes in already quoted and must come out unchanged: desktopEntry adds the field
    // code but does not quote again.
    const QByteArray entry = desktopEntry("\"/usr/bin/folivex\"", NfoDizTypes);
    QVERIFY(entry.contains("\nExec=\"/usr/bin/folivex\" %f\n"));
    QVERIFY(entry.contains("\nMimeType=text/x-nfo;text/x-folivex-diz;\n"));
    // The list in the file ends with a semicolon, which must not come back as an empty third type.
    QCOMPARE(desktopEntryMimeTypes(entry), NfoDizTypes);
    // Only the key of the entry's own group counts.
    QCOMPARE(desktopEntryMimeTypes("[Desktop Action x]\nMimeType=a/b;\n"), QStringList());
}

void DesktopFilesTest::packageDeclaresOnlyTypesTheSystemLacks() {
    // The pair's table is in a fixed order: the .nfo type first, the .diz type second.
    const auto& nfoDiz = associationsOf(AssociationPair::NfoDiz);
    const QByteArray package = mimePackage({nfoDiz[0], nfoDiz[1]});
    // ".nfo" files are text/x-nfo to shared-mime-info already: the package
    // gives that type the program's icon and nothing else.
    QVERIFY(package.contains("  <mime-type type=\"text/x-nfo\">\n"
                             "    <icon name=\"folivex-information\"/>\n"
                             "    <glob pattern=\"*.nfo\"/>\n"
                             "  </mime-type>\n"));
    // A type of the program's own has to bring everything with it: its names in two languages, its
    // icon, its pattern and the plain text type it belongs under.
    QVERIFY(package.contains("  <mime-type type=\"text/x-folivex-diz\">\n"
                             "    <comment>Archive description</comment>\n"
                             "    <comment xml:lang=\"ru\">описание содержимого</comment>\n"
                             "    <icon name=\"folivex-information\"/>\n"
                             "    <glob pattern=\"*.diz\"/>\n"
                             "    <sub-class-of type=\"text/plain\"/>\n"
                             "  </mime-type>\n"));
    QVERIFY(package.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    QVERIFY(package.endsWith("</mime-info>\n"));
}

void DesktopFilesTest::packageLeavesTheSystemsFb2TypesAlone() {
    const QByteArray package = mimePackage(allAssociations());
    // The source field decides alone: a type marked as the system's may not be declared, and every
    // other one has to be, whichever pair it belongs to.
    for (const FileAssociation& type : allAssociations())
        QCOMPARE(package.contains("<mime-type type=\"" + type.mimeType.toUtf8() + "\">"),
                 type.source != MimeSource::System);
    // This also rules out a file name pattern for such files, which the search for type names
    // would miss.
    QVERIFY(!package.contains("fb2"));
    // Their icon comes from the icon theme, not from the program.
    QCOMPARE(iconsOf(associationsOf(AssociationPair::ZklOem)),
             (QList<IconKind>{IconKind::Bookmark, IconKind::DosText}));
    // The program's own two types come first and the system's two after them, and the order is
    // part of the result.
    QCOMPARE(mimeTypesOf(associationsOf(AssociationPair::ZklOem)),
             (QStringList{"application/x-folivex-bookmark", "text/x-folivex-oem",
                          "application/x-fictionbook+xml", "application/x-zip-compressed-fb2"}));
    // The store keeps the original platform's two types of the command.
    QCOMPARE(mimeTypesOf(storeAssociationsOf(AssociationPair::ZklOem)),
             (QStringList{"application/x-folivex-bookmark", "text/x-folivex-oem"}));
}

void DesktopFilesTest::entrySpeaksUkrainian() {
    const QByteArray entry = desktopEntry("folivex", {"a/b"}, FileUse::Installed);
    // Four keys in three forms, less the one skipped, make eleven lines to find.
    for (const char* key : {"Name", "GenericName", "Comment", "Keywords"}) {
        for (const QByteArray& language : {QByteArray(), QByteArray("[ru]"), QByteArray("[uk]")}) {
            if (language == "[ru]" && QByteArray(key) == "Name") continue;
            // The line break before the key keeps "Name" from being found inside "GenericName",
            // and the "=" right after the language keeps the plain form from matching a translated
            // line.
            QVERIFY2(entry.contains('\n' + QByteArray(key) + language + '='), key + language);
        }
    }
    QVERIFY(entry.contains("\nGenericName[uk]=Читання книжок\n"));
}

// The mark is a place holder on a line of its own. It is replaced by one line for each type, with
// the mark's indentation. An empty second column stands for a refusal.
void DesktopFilesTest::metadataGetsTheTableOfTypes_data() {
    QTest::addColumn<QByteArray>("metainfo");
    QTest::addColumn<QByteArray>("filled");
    const QByteArray mark = MediaTypesMark;
    QTest::newRow("indented mark") << "<provides>\n    " + mark + "\n</provides>\n"
                                   << QByteArray("<provides>\n    <mediatype>a/b</mediatype>\n"
                                                 "    <mediatype>c/d</mediatype>\n</provides>\n");
    QTest::newRow("no mark") << QByteArray("<provides/>\n") << QByteArray();
    // With two marks the place is ambiguous, so nothing is filled in, neither the first nor both.
    QTest::newRow("mark twice") << "  " + mark + "\n  " + mark + "\n" << QByteArray();
    QTest::newRow("mark after other text") << "<p>" + mark + "\n" << QByteArray();
}

void DesktopFilesTest::metadataGetsTheTableOfTypes() {
    QFETCH(QByteArray, metainfo);
    QFETCH(QByteArray, filled);
    // Both associations are copies of a real one with nothing but the type changed, so the
    // remaining fields hold ordinary values.
    FileAssociation first = allAssociations().first();
    FileAssociation second = first;
    first.mimeType = "a/b";
    second.mimeType = "c/d";
    const std::optional<QByteArray> result = withMediaTypes(metainfo, {first, second});
    QCOMPARE(result.has_value(), !filled.isEmpty());
    if (result) QCOMPARE(*result, filled);
}

// Whatever the program generates, be it an entry, a package or an icon, has to be recognised
// again. An entry written by hand for the same program has no mark and must not be.
void DesktopFilesTest::ownFilesAreKnownByTheirMark() {
    const auto& zklOem = associationsOf(AssociationPair::ZklOem);
    QVERIFY(isOwnFile(desktopEntry("\"/f\"", {"a/b"})));
    QVERIFY(isOwnFile(mimePackage({zklOem[0]})));
    for (IconKind icon : {IconKind::Information, IconKind::DosText, IconKind::Bookmark}) {
        QVERIFY(isOwnFile(iconSvg(icon)));
        QVERIFY(iconSvg(icon).startsWith("<svg "));
    }
    QVERIFY(!isOwnFile("[Desktop Entry]\nName=Folivex\nExec=folivex %f\n"));
    // Only a mark near the start counts, not one in another file's text.
    QVERIFY(!isOwnFile(QByteArray(600, ' ') + OwnershipMark));
}

// The three columns are the file before, after registering and after clearing. In most rows the
// last equals the first.
void DesktopFilesTest::defaultApplicationsKeepOtherLines_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("registered");
    QTest::addColumn<QByteArray>("cleared");

    const QByteArray ours = "text/x-nfo=folivex.desktop;\ntext/x-folivex-diz=folivex.desktop;\n";
    // The group made for the new lines goes again once it is empty, so clearing leaves an empty
    // file and not a bare heading.
    QTest::newRow("no file yet") << QByteArray() << "[Default Applications]\n" + ours
                                 << QByteArray();
    const QByteArray added = "[Added Associations]\ntext/plain=gedit.desktop;\n";
    // The blank line put before the new group is removed along with it.
    QTest::newRow("other groups only")
        << added << added + "\n[Default Applications]\n" + ours << added;
    const QByteArray defaults = "# kept\n[Default Applications]\ntext/plain=gedit.desktop;\n\n"
                                "[Added Associations]\ntext/x-nfo=folivex.desktop;\n";
    // New lines follow the last entry of the group, before the blank line that ends it. The
    // program's name under Added Associations stays in both directions, because that group is not
    // edited.
    QTest::newRow("defaults of other types")
        << defaults
        << "# kept\n[Default Applications]\ntext/plain=gedit.desktop;\n" + ours +
               "\n[Added Associations]\ntext/x-nfo=folivex.desktop;\n"
        << defaults;
    const QByteArray other = "[Default Applications]\ntext/x-nfo=other.desktop\n";
    // The program is put in front and the former default stays behind it, so clearing gives the
    // type back to it. The missing semicolon at the end is not added.
    QTest::newRow("another program opens the type")
        << other
        << QByteArray("[Default Applications]\ntext/x-nfo=folivex.desktop;other.desktop\n"
                      "text/x-folivex-diz=folivex.desktop;\n")
        << other;
    const QByteArray spaced = "[Default Applications]\r\nTEXT/X-NFO = a.desktop;b.desktop;\r\n";
    // The type is found in spite of its capitals and the blanks around "=", and its line keeps its
    // spelling and its CR LF. The line that is added ends in LF.
    QTest::newRow("spaces, capitals and CR LF")
        << spaced
        << QByteArray("[Default Applications]\r\nTEXT/X-NFO = folivex.desktop;a.desktop;"
                      "b.desktop;\r\ntext/x-folivex-diz=folivex.desktop;\n")
        << spaced;
    // The name is moved to the front, not entered twice. Clearing takes it out altogether, so here
    // the result is not the file of the beginning: the program's earlier place in the list is not
    // remembered.
    QTest::newRow("already further down the list")
        << QByteArray("[Default Applications]\ntext/x-nfo=a.desktop;folivex.desktop;\n")
        << QByteArray("[Default Applications]\ntext/x-nfo=folivex.desktop;a.desktop;\n"
                      "text/x-folivex-diz=folivex.desktop;\n")
        << QByteArray("[Default Applications]\ntext/x-nfo=a.desktop;\n");
    const QByteArray binary = "\xff\xfe garbage\n[Default Applications]\ntext/plain=\xc0.desktop;";
    // The last line first gets a line end, or the new entry would run on from it. That line end
    // stays after clearing; the bytes themselves are passed through untouched.
    QTest::newRow("bytes that are not UTF-8, no line end at the end")
        << binary << binary + "\n" + ours << binary + "\n";
}

void DesktopFilesTest::defaultApplicationsKeepOtherLines() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, registered);
    QFETCH(QByteArray, cleared);
    const QByteArray after = withDefaultApplication(before, NfoDizTypes, DesktopFileId);
    QCOMPARE(after, registered);
    // Registering a second time must find its own entries at the front and change nothing.
    QCOMPARE(withDefaultApplication(after, NfoDizTypes, DesktopFileId), registered);
    QCOMPARE(withoutApplication(after, DesktopFileId), cleared);
}

// The guiless main makes no window system connection, so the tests run where there is no display.
// The moc file is included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(DesktopFilesTest)
#include "tst_desktopfiles.moc"
