// Bookmark files: INI text read as the original program's profile functions
// read it (code page 1251 or UTF-8, names without regard to case, defaults
// for whatever is missing or unreadable) and written whole or not at all,
// keeping every line that is not being written.
#include "platform/nativepath.h"
#include "platform/savefile.h"
#include "store/inifile.h"
#include "support/errorcapture.h"
#include "support/filesizelimit.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString Section = QStringLiteral("bookmark045");

// The peak resident memory, in KiB, of a child process that reads the file
// as a bookmark; -1 when the child fails. The child is a copy of this
// process, so what the reading adds is its peak less that of a child that
// reads an empty file.
long peakKibReading(const QString& path) {
    // Each reading gets its own process because peak memory is a high-water mark: within one
    // process an earlier large reading would hide a later, smaller one.
    const pid_t child = ::fork();
    if (child == 0) {
        // The child leaves through _exit, which skips the exit handlers and stream buffers copied
        // from the parent; otherwise the test's output could appear twice. The result feeds the
        // exit code, so the reading has a visible use.
        TIniFile ini(path);
        ::_exit(ini.ReadString(Section, "file", {}).isNull() ? 1 : 0);
    }
    int status = 0;
    rusage usage{};
    // The failed fork is tested first, since wait4 with -1 would wait for any child. wait4 gives
    // the usage of this one child, where getrusage would give the largest over all children waited
    // for. WIFEXITED rejects a child ended by a signal; an exit code of 1 passes, as a file
    // without the key is still a valid measurement.
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return -1;
    return usage.ru_maxrss;
}

} // namespace

// A test that touches files makes a temporary folder of its own, so no file carries over from one
// test or data row to the next.
class IniFileTest : public QObject {
    Q_OBJECT

private slots:
    void readsAFileOfTheOriginalProgram();
    void writesAFreshFileLineByLine();
    void choosesTheEncodingThatKeepsEveryCharacter_data();
    void choosesTheEncodingThatKeepsEveryCharacter();
    void keepsOtherSectionsKeysAndComments();
    void keepsEveryLineOfAFileWrittenAgain_data();
    void keepsEveryLineOfAFileWrittenAgain();
    void readsIntegersAsTheProfileFunctionsDo_data();
    void readsIntegersAsTheProfileFunctionsDo();
    void readsBooleansAsIntegers();
    void readsLeniently();
    void refusesWhatALineCannotHold_data();
    void refusesWhatALineCannotHold();
    void failedWriteKeepsTheOldFileWhole();
    void readsAnythingElseAsEmptyAndNeverWaits_data();
    void readsAnythingElseAsEmptyAndNeverWaits();
    void writesOnlyWhenTheCommandCommits();
    void readsFilesUpToTheLimitOnly();
    void fileAtTheLimitCostsLittleMemory_data();
    void fileAtTheLimitCostsLittleMemory();
};

// The fixture is given as raw bytes, so that the decoding is tested and not merely the inverse of
// this program's own writing.
void IniFileTest::readsAFileOfTheOriginalProgram() {
    QTemporaryDir folder;
    // Code page 1251, CR LF: "книги" is EA ED E8 E3 E8, "Тимес" D2 E8 EC E5 F1.
    const QString path = writeFixture(folder, "story.zkl",
                                      "[bookmark045]\r\n"
                                      "file=D:\\\xea\xed\xe8\xe3\xe8\\story.txt\r\n"
                                      "page=3\r\n"
                                      "Position=120\r\n"
                                      "Font=\xd2\xe8\xec\xe5\xf1\r\n"
                                      "FontStyleBold=1\r\n"
                                      "CHRS=-1\r\n");
    TIniFile ini(path);
    // EA opens a three-byte sequence in UTF-8, but the ED after it is no continuation byte. The
    // text is therefore not valid UTF-8 and comes out as code page 1251.
    QCOMPARE(ini.ReadString(Section, "file", ""), "D:\\книги\\story.txt");
    // Section and key both differ in case from the file and still match.
    QCOMPARE(ini.ReadString("BookMark045", "FILE", ""), "D:\\книги\\story.txt");
    QCOMPARE(ini.ReadInteger(Section, "page", 1), 3);
    QCOMPARE(ini.ReadInteger(Section, "position", 1), 120);
    QCOMPARE(ini.ReadString(Section, "Font", "Arial"), "Тимес");
    QCOMPARE(ini.ReadBool(Section, "FontStyleBold", false), true);
    QCOMPARE(ini.ReadInteger(Section, "CHRS", 0), -1);
    // From here the key or the section is missing, and the caller's default comes back without an
    // error.
    QCOMPARE(ini.ReadInteger(Section, "FontSize", 10), 10);
    QCOMPARE(ini.ReadString("other", "file", "none"), "none");

    // UTF-8 without a byte order mark reads as UTF-8.
    TIniFile utf8(writeFixture(folder, "utf8.zkl", "[bookmark045]\nfile=/книги/Ёж.txt\n"));
    QCOMPARE(utf8.ReadString(Section, "file", ""), "/книги/Ёж.txt");
}

// Keys come out in the order of the calls and spelled as given. The section header is written
// once, before its first key.
void IniFileTest::writesAFreshFileLineByLine() {
    QTemporaryDir folder;
    const QString path = folder.filePath("new.zkl");
    TIniFile ini(path);
    ini.WriteString(Section, "file", "/books/a.txt");
    ini.WriteInteger(Section, "page", 3);
    ini.WriteInteger(Section, "CHRS", -1);
    // The smallest int has no positive counterpart, so formatting it as a minus sign and the
    // negated number would overflow.
    ini.WriteInteger(Section, "BGColor", INT_MIN);
    ini.WriteBool(Section, "ToolBar", true);
    ini.WriteBool(Section, "statusbar", false);
    // An empty value still makes a line, "Font=", which keeps the key present in the file.
    ini.WriteString(Section, "Font", "");
    QCOMPARE(ini.ReadInteger(Section, "page", 1), 3); // its own writes read back at once
    ini.UpdateFile();
    QCOMPARE(readBytes(path), "[bookmark045]\r\n"
                              "file=/books/a.txt\r\n"
                              "page=3\r\n"
                              "CHRS=-1\r\n"
                              "BGColor=-2147483648\r\n"
                              "ToolBar=1\r\n"
                              "statusbar=0\r\n"
                              "Font=\r\n");
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask leaves only the owner's read and write bits, so the result does not hang on what
    // the umask does to group and others.
    QCOMPARE(int(st.st_mode & 0600), 0600); // an ordinary document, not a private one
}

// The rows go from narrow to wide: code page 1251 serves while it holds the text and reads back
// the same; otherwise the file becomes UTF-8 and starts with the byte order mark EF BB BF.
void IniFileTest::choosesTheEncodingThatKeepsEveryCharacter_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray bom = "\xEF\xBB\xBF";
    QTest::newRow("ASCII") << "/books/a.txt"
                           << QByteArray("[bookmark045]\r\nfile=/books/a.txt\r\n");
    QTest::newRow("Cyrillic: code page 1251")
        << "/книги/a.txt" << QByteArray("[bookmark045]\r\nfile=/\xea\xed\xe8\xe3\xe8/a.txt\r\n");
    QTest::newRow("outside code page 1251: UTF-8 with a byte order mark")
        << "/книги/書.txt" << bom + "[bookmark045]\r\nfile=/книги/書.txt\r\n";
    // The path's bytes are not valid UTF-8. They must stand unchanged after the byte order mark,
    // so the QString made by pathFromNative has to carry them through writing and reading.
    QTest::newRow("a name that is not UTF-8 keeps its bytes")
        << pathFromNative("/\xca\xed\xe8\xe3\xe0.txt")
        << bom + "[bookmark045]\r\nfile=/\xca\xed\xe8\xe3\xe0.txt\r\n";
    // "Рё" is D0 B8 in code page 1251, which is also the UTF-8 of "и".
    QTest::newRow("code page 1251 that would read as UTF-8")
        << "/Рё.txt" << bom + "[bookmark045]\r\nfile=/Рё.txt\r\n";
}

void IniFileTest::choosesTheEncodingThatKeepsEveryCharacter() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    const QString path = folder.filePath("b.zkl");
    {
        // The block ends the writing object, and a new one reads the file below, so the value must
        // come from the disk and not from pending writes.
        TIniFile ini(path);
        ini.WriteString(Section, "file", file);
        ini.UpdateFile();
    }
    QCOMPARE(readBytes(path), bytes);
    TIniFile ini(path);
    // The bytes alone would not show that the reader chooses the same encoding as the writer. For
    // "Рё", bare code page 1251 bytes would come back as "и".
    QCOMPARE(ini.ReadString(Section, "file", ""), file);
}

// Mixes lines that get replaced with lines that must survive: comments, a key with spaces round
// its "=", a line without "=", and the same key name in another section.
void IniFileTest::keepsOtherSectionsKeysAndComments() {
    QTemporaryDir folder;
    const QString path = writeFixture(folder, "b.zkl",
                                      "; bookmark of the old program\n"
                                      "[other]\n"
                                      "file=other value\n"
                                      "[Bookmark045]\n"
                                      "File=old\n"
                                      "page=1\n"
                                      "  ; a note\n"
                                      "Extra = kept\n"
                                      "line without equals\n"
                                      "\n"
                                      "[last]\n"
                                      "x=1\n");
    TIniFile ini(path);
    // Makes the object read the file before the other program changes it, so that a copy kept from
    // this moment would lack "y=2".
    QCOMPARE(ini.ReadString(Section, "file", ""), "old");
    // Another program changes the file while this object holds it.
    writeFixture(folder, "b.zkl", readBytes(path) + "y=2\n");
    ini.WriteString(Section, "file", "new");
    // The key matches "page=1" without regard to case; its line keeps its place but takes the new
    // spelling, "Page=2".
    ini.WriteInteger(Section, "Page", 2);
    // A new key goes after the last line of its section that is not blank, so the blank line
    // before "[last]" stays a separator.
    ini.WriteString(Section, "Font", "Mono");
    // A new section goes to the end of the file with a blank line before it.
    ini.WriteString("added", "k", "v");
    // The pending writes are applied to the file as it is now, which is why "y=2" appears in the
    // result. Lines that ended in LF are written with CR LF.
    ini.UpdateFile();
    QCOMPARE(readBytes(path), "; bookmark of the old program\r\n"
                              "[other]\r\n"
                              "file=other value\r\n"
                              "[Bookmark045]\r\n"
                              "file=new\r\n"
                              "Page=2\r\n"
                              "  ; a note\r\n"
                              "Extra = kept\r\n"
                              "line without equals\r\n"
                              "Font=Mono\r\n"
                              "\r\n"
                              "[last]\r\n"
                              "x=1\r\n"
                              "y=2\r\n"
                              "\r\n"
                              "[added]\r\n"
                              "k=v\r\n");
}

// The edge cases lie at the end of the text: a final break ends the last line and does not begin
// another, so "k=1\n" is one line and "k=1\n\n" is that line and one blank.
void IniFileTest::keepsEveryLineOfAFileWrittenAgain_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    // No text gives no lines; a stray CR LF here would make an empty file grow when written again.
    QTest::newRow("empty file") << ""
                                << "";
    QTest::newRow("one blank line") << "\n"
                                    << "\r\n";
    QTest::newRow("blank lines only") << "\r\n\n\r\n"
                                      << "\r\n\r\n\r\n";
    // The last line is kept though nothing ends it, and gains its CR LF on writing.
    QTest::newRow("no line break at the end") << "[s]\nk=1"
                                              << "[s]\r\nk=1\r\n";
    QTest::newRow("a blank line at the end") << "[s]\nk=1\n\n"
                                             << "[s]\r\nk=1\r\n\r\n";
}

// Read and written again without a change, a file keeps all its lines,
// each ended by CR LF.
void IniFileTest::keepsEveryLineOfAFileWrittenAgain() {
    QFETCH(QString, text);
    QFETCH(QString, written);
    // Works on the parsed document alone, without a file or an encoding in between.
    QCOMPARE(IniDocument::parse(text).text(), written);
}

// A value counts only if the whole of it is a number, apart from spaces around it. Decimal must
// fit a signed 32-bit int, while hexadecimal may use all 32 bits and is then taken as signed.
void IniFileTest::readsIntegersAsTheProfileFunctionsDo_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected"); // the default is 77

    QTest::newRow("decimal") << QByteArray("42") << 42;
    QTest::newRow("negative") << QByteArray("-7") << -7;
    QTest::newRow("plus sign") << QByteArray("+5") << 5;
    QTest::newRow("spaces around") << QByteArray("  12  ") << 12;
    QTest::newRow("0x hexadecimal") << QByteArray("0x1F") << 31;
    QTest::newRow("0X and capitals") << QByteArray("0XfF") << 255;
    // The 32 bits are reinterpreted, not range-checked as signed: FFFFFFFF gives -1, although the
    // decimal 4294967295 would be above INT_MAX.
    QTest::newRow("0xFFFFFFFF is -1") << QByteArray("0xFFFFFFFF") << -1;
    QTest::newRow("0x80000000 is the smallest") << QByteArray("0x80000000") << INT_MIN;
    QTest::newRow("smallest decimal") << QByteArray("-2147483648") << INT_MIN;
    QTest::newRow("largest decimal") << QByteArray("2147483647") << INT_MAX;
    // One more than INT_MAX gives the default instead of wrapping to a negative number or stopping
    // at the limit.
    QTest::newRow("too large") << QByteArray("2147483648") << 77;
    // This is 2^32, the first value that needs a 33rd bit.
    QTest::newRow("too many hex digits") << QByteArray("0x100000000") << 77;
    QTest::newRow("digits then letters") << QByteArray("12abc") << 77;
    QTest::newRow("hex digits without 0x") << QByteArray("ff") << 77;
    QTest::newRow("0x alone") << QByteArray("0x") << 77;
    QTest::newRow("a fraction") << QByteArray("1.5") << 77;
    QTest::newRow("empty") << QByteArray("") << 77;
    // A null QByteArray, unlike the empty one in the row above, stands for a file without the key.
    QTest::newRow("absent") << QByteArray() << 77;
}

void IniFileTest::readsIntegersAsTheProfileFunctionsDo() {
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    QTemporaryDir folder;
    // Only a null text leaves the line out; an empty one still writes "page=", so both ways to the
    // default are covered.
    const QByteArray line = text.isNull() ? QByteArray() : "page=" + text + "\r\n";
    TIniFile ini(writeFixture(folder, "b.zkl", "[bookmark045]\r\n" + line));
    // No row expects 77 from a number in the file, so this result can come only from the default.
    QCOMPARE(ini.ReadInteger(Section, "page", 77), expected);
}

// Zero is false and any other integer read here is true. A value that is no integer gives the
// caller's default.
void IniFileTest::readsBooleansAsIntegers() {
    QTemporaryDir folder;
    TIniFile ini(writeFixture(folder, "b.zkl", "[bookmark045]\nzero=0\none=1\nfive=5\njunk=yes\n"));
    QCOMPARE(ini.ReadBool(Section, "zero", true), false);
    QCOMPARE(ini.ReadBool(Section, "one", false), true);
    QCOMPARE(ini.ReadBool(Section, "five", false), true);
    QCOMPARE(ini.ReadBool(Section, "junk", true), true);
    // The same key with the opposite default shows that the default is passed through and that
    // "yes" is not read as true.
    QCOMPARE(ini.ReadBool(Section, "junk", false), false);
    QCOMPARE(ini.ReadBool(Section, "absent", true), true);
}

void IniFileTest::readsLeniently() {
    QTemporaryDir folder;
    const QString path = writeFixture(folder, "b.zkl",
                                      "  [ bookmark045 ]  \n"
                                      "  page  =  3  \r\n"
                                      "Font=\"  spaced  \"\n"
                                      "page=4\n"
                                      "[bookmark045]\n"
                                      "Position=9\n");
    TIniFile ini(path);
    // Spaces inside the brackets and around the key and value are dropped, and "page=4" further
    // down does not override the 3.
    QCOMPARE(ini.ReadInteger(Section, "page", 1), 3); // the first one counts
    // One pair of enclosing quotes is removed, and the spaces inside it stay.
    QCOMPARE(ini.ReadString(Section, "font", ""), "  spaced  ");
    // As the profile functions do, only the first section of a name is read.
    QCOMPARE(ini.ReadInteger(Section, "Position", 1), 1);

    // Values that would lose their spaces or quotes go out in quotes.
    for (const QString& value :
         {QStringLiteral(" /leading space"), QStringLiteral("/trailing space "),
          QStringLiteral("\"quoted\""), QStringLiteral("\"")}) {
        {
            // The writer is gone before the reader opens the file, so the value has passed through
            // the disk. Each round replaces the value of the round before.
            TIniFile writer(path);
            writer.WriteString(Section, "file", value);
            writer.UpdateFile();
        }
        TIniFile reader(path);
        QCOMPARE(reader.ReadString(Section, "file", ""), value);
    }
}

// Each row would read back as something else if written as it stands. A break splits the line in
// two; "a=b" with "v" gives "a=b=v", which reads as key "a"; ";k=v" becomes a comment; "k " loses
// its space on reading and is not found again; "]" ends the section name early.
void IniFileTest::refusesWhatALineCannotHold_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("line break in the value") << Section << "file"
                                             << "/a\n/b";
    QTest::newRow("CR in the value") << Section << "file"
                                     << "/a\r";
    QTest::newRow("= in the key") << Section << "a=b"
                                  << "v";
    QTest::newRow("empty key") << Section << ""
                               << "v";
    QTest::newRow("key that reads as a comment") << Section << ";k"
                                                 << "v";
    QTest::newRow("key with spaces at its end") << Section << "k "
                                                << "v";
    QTest::newRow("] in the section") << "a]b"
                                      << "k"
                                      << "v";
    QTest::newRow("line break in the section") << "a\nb"
                                               << "k"
                                               << "v";
}

void IniFileTest::refusesWhatALineCannotHold() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QTemporaryDir folder;
    const QByteArray old = "[bookmark045]\r\nfile=/old.txt\r\n";
    const QString path = writeFixture(folder, "b.zkl", old);
    TIniFile ini(path);
    // A valid write comes first, to show that the refused one does not let it reach the file
    // either.
    ini.WriteInteger(Section, "page", 2);
    // The refusal comes from WriteString itself, before any commit, so the caller learns of it at
    // the write at fault.
    const auto error = errorFrom([&] { ini.WriteString(section, key, value); });
    QVERIFY(error);
    QCOMPARE(error->message(), "Unable to write to " + path);
    QVERIFY(error->details().startsWith(path + ": "));
    // The command ends with the error: nothing reaches the file.
    QCOMPARE(readBytes(path), old);
}

// Covers a write that breaks off half way and one that cannot begin.
void IniFileTest::failedWriteKeepsTheOldFileWhole() {
    QTemporaryDir folder;
    const QByteArray old = "[bookmark045]\r\nfile=/old.txt\r\n";
    const QString path = writeFixture(folder, "b.zkl", old);
    {
        TIniFile ini(path);
        ini.WriteString(Section, "file", QString(5000, 'x'));
        // The new text needs 5022 bytes: 15 for the section line, 5 for "file=", 5000 for the
        // value and 2 for the break. The limit of 2000 therefore stops the write part-way with
        // EFBIG.
        FileSizeLimit limit(2000);
        const auto error = errorFrom([&] { ini.UpdateFile(); });
        QVERIFY(error);
        QCOMPARE(error->message(), "Unable to write to " + path);
        QCOMPARE(error->details(), path + ": " + systemReason(EFBIG));
    }
    QCOMPARE(readBytes(path), old);
    // The folder holds the old file and nothing else, so the failed attempt leaves no temporary
    // file behind.
    QCOMPARE(entries(folder.path()), QStringList{"b.zkl"});

    const QString inMissingFolder = folder.filePath("missing/b.zkl");
    TIniFile ini(inMissingFolder);
    // Raises nothing although the folder is missing, because a write is only noted in memory; the
    // error comes with UpdateFile.
    ini.WriteInteger(Section, "page", 1);
    const auto error = errorFrom([&] { ini.UpdateFile(); });
    QVERIFY(error);
    QCOMPARE(error->message(), "Unable to write to " + inMissingFolder);
    // The missing folder is reported and not created.
    QCOMPARE(error->details(), inMissingFolder + ": " + systemReason(ENOENT));
}

// Each of these reads as if it were empty. They differ on commit: a missing or a binary file may
// be written, while a folder or a FIFO is left as it is.
void IniFileTest::readsAnythingElseAsEmptyAndNeverWaits_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("writable"); // whether a commit may replace it

    QTest::newRow("missing file") << "absent.zkl" << true;
    QTest::newRow("binary file") << "binary.zkl" << true;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("FIFO without a writer") << "fifo" << false;
}

void IniFileTest::readsAnythingElseAsEmptyAndNeverWaits() {
    QFETCH(QString, name);
    QFETCH(bool, writable);
    QTemporaryDir folder;
    QByteArray binary(4096, Qt::Uninitialized);
    // 131 is odd, so each run of 256 bytes holds every byte value once, NUL, CR and LF among them.
    // The pattern is the same on each run, so a failure can be repeated.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 131 % 256);
    writeFixture(folder, "binary.zkl", binary);
    QDir(folder.path()).mkdir("folder");
    // A plain blocking open of a FIFO for reading waits until a writer comes, which here would
    // hang the test for good.
    QCOMPARE(::mkfifo(nativePath(folder.filePath("fifo")).constData(), 0600), 0);
    const QString path = folder.filePath(name);
    TIniFile ini(path);
    QCOMPARE(ini.ReadString(Section, "file", "default"), "default");
    QCOMPARE(ini.ReadInteger(Section, "page", 1), 1);
    QCOMPARE(ini.ReadBool(Section, "ToolBar", true), true);

    // What could not be read is not replaced unseen.
    ini.WriteInteger(Section, "page", 2);
    const auto error = errorFrom([&] { ini.UpdateFile(); });
    // An error must appear exactly in the rows marked as not writable, so both a missing error and
    // an unexpected one fail here.
    QCOMPARE(!error, writable);
    if (error) {
        QCOMPARE(error->message(), "Unable to write to " + path);
        QVERIFY(error->details().startsWith(path + ": "));
    } else {
        TIniFile reader(path);
        QCOMPARE(reader.ReadInteger(Section, "page", 1), 2);
    }
}

// Destroying the object does not write. Leaving the block with a pending value therefore stands
// for a command broken off by an exception.
void IniFileTest::writesOnlyWhenTheCommandCommits() {
    QTemporaryDir folder;
    const QString path = folder.filePath("b.zkl");
    {
        TIniFile ini(path);
        ini.WriteString(Section, "file", "/a.txt");
        // An error ends the command here, before UpdateFile.
    }
    QVERIFY(!QFile::exists(path));
    {
        TIniFile ini(path);
        QCOMPARE(ini.ReadString(Section, "file", "none"), "none");
        // A commit with nothing pending must not touch the disk, or merely reading a missing
        // bookmark would create an empty file.
        ini.UpdateFile(); // nothing written: no file made
    }
    QVERIFY(!QFile::exists(path));
    TIniFile ini(path);
    ini.WriteString(Section, "file", "/a.txt");
    ini.UpdateFile();
    QCOMPARE(readBytes(path), "[bookmark045]\r\nfile=/a.txt\r\n");
}

void IniFileTest::readsFilesUpToTheLimitOnly() {
    QTemporaryDir folder;
    const QByteArray head = "[bookmark045]\r\npage=5\r\n";
    // The head is 23 bytes, so 65513 semicolons bring the file to 65536 bytes exactly. They form
    // one comment line, which leaves page=5 as the only key. The second file is one byte longer.
    const QString atLimit =
        writeFixture(folder, "at.zkl", head + QByteArray(MaxIniFileBytes - head.size(), ';'));
    const QString past =
        writeFixture(folder, "past.zkl", head + QByteArray(MaxIniFileBytes - head.size() + 1, ';'));
    QCOMPARE(TIniFile(atLimit).ReadInteger(Section, "page", 1), 5);

    // Not a bookmark file: reading it says so, and it is not replaced unseen.
    const QString reason = past + ": file too large (more than 65536 bytes are not read)";
    TIniFile ini(past);
    // The object was made above without an error; the file's size comes to light at the first
    // read.
    auto error = errorFrom([&] { ini.ReadInteger(Section, "page", 1); });
    QVERIFY(error);
    QCOMPARE(error->message(), "Unable to read " + past);
    QCOMPARE(error->details(), reason);
    // Noting the write succeeds even now; the commit refuses it, with the same reason as the read
    // but the message for writing.
    ini.WriteInteger(Section, "page", 2);
    error = errorFrom([&] { ini.UpdateFile(); });
    QVERIFY(error);
    QCOMPARE(error->message(), "Unable to write to " + past);
    QCOMPARE(error->details(), reason);

    // Nor a sparse file of 17 MiB that reads as gigabytes of nothing.
    QFile large(writeFixture(folder, "large.zkl", head));
    // Growing the file adds zero bytes after the valid head, so the size alone is what gets it
    // refused.
    QVERIFY(large.resize(17 * 1024 * 1024));
    QVERIFY(errorFrom([&] { TIniFile(large.fileName()).ReadString(Section, "file", {}); }));
}

// The three rows make the parser build different things from very short lines: blank lines, keys
// with empty values, and sections.
void IniFileTest::fileAtTheLimitCostsLittleMemory_data() {
    QTest::addColumn<QByteArray>("line"); // repeated up to the limit
    QTest::newRow("line breaks") << QByteArray("\n");
    QTest::newRow("keys without values") << QByteArray("k=\n");
    QTest::newRow("sections") << QByteArray("[s]\n");
}

// A hostile ".zkl" of short lines builds one object per line: 16 MiB of line
// breaks once took 1.5 GB. At the limit the reading must stay within a few
// megabytes (about 6 MiB for line breaks; the bound leaves room for the
// sanitizers' shadow memory and the allocator's slack).
void IniFileTest::fileAtTheLimitCostsLittleMemory() {
    QFETCH(QByteArray, line);
    QTemporaryDir folder;
    const QString empty = writeFixture(folder, "empty.zkl", {});
    // The integer division keeps whole lines within the limit: 65536 of "\n", 21845 of "k=\n"
    // (65535 bytes) or 16384 of "[s]\n". One byte over would be refused and nothing would be
    // measured.
    const QByteArray bytes = line.repeated(MaxIniFileBytes / line.size());
    const QString full = writeFixture(folder, "full.zkl", bytes);
    // Both children are copies of this process and start with much the same memory, so the
    // difference leaves mainly what reading the full file costs.
    const long base = peakKibReading(empty);
    const long peak = peakKibReading(full);
    // A failed measurement is -1 and has to be caught here, since a difference taken with it could
    // still pass the bound below.
    QVERIFY(base > 0 && peak > 0);
    const long lines = long(bytes.count('\n'));
    qInfo("%ld lines: %ld KiB above a child that reads an empty file", lines, peak - base);
    // Both sides are in KiB, so the bound is 64 MiB, or 1 KiB a line for the 65536 line breaks.
    QVERIFY2(peak - base <= 64 * 1024,
             qPrintable(QStringLiteral("%1 KiB for %2 lines").arg(peak - base).arg(lines)));
}

QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_inifile.moc"
