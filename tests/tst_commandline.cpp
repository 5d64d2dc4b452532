// What the command line asks for before any window opens: the options keep
// the window's rule that two or more arguments mean no file, "--" lets one
// file named like an option through, --detect takes files, and an option the
// program does not know is refused.
#include "app/commandline.h"

#include <QTest>

// Makes the enum known to Qt's meta-type system, so that it can be a data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(CommandLineRequest)

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void parsesArguments_data();
    void parsesArguments();
    void letsToolkitOptionsThrough_data();
    void letsToolkitOptionsThrough();
};

// The arguments stand without the program's name, so an empty list is a start with no argument at
// all.
void CommandLineTest::parsesArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLineRequest>("request");
    QTest::addColumn<QStringList>("files");
    using enum CommandLineRequest;
    const QStringList none;

    QTest::newRow("no argument: the untitled text") << none << OpenWindow << none;
    QTest::newRow("a file") << QStringList{"book.txt"} << OpenWindow << QStringList{"book.txt"};
    QTest::newRow("--help") << QStringList{"--help"} << PrintHelp << none;
    QTest::newRow("--version") << QStringList{"--version"} << PrintVersion << none;
    QTest::newRow("--help beside a file counts as two arguments")
        << QStringList{"--help", "book.txt"} << OpenWindow << QStringList{"--help", "book.txt"};
    // "--" is dropped only when exactly one argument follows it; with two it stays in the list, as
    // a later row shows.
    QTest::newRow("-- and a file named like an option")
        << QStringList{"--", "--help"} << OpenWindow << QStringList{"--help"};
    QTest::newRow("-- alone is a file named --")
        << QStringList{"--"} << OpenWindow << QStringList{"--"};
    QTest::newRow("-- and two files are three arguments")
        << QStringList{"--", "a.txt", "b.txt"} << OpenWindow << QStringList{"--", "a.txt", "b.txt"};
    // --detect counts as an option only in first place; after a file it is kept as a plain
    // argument.
    QTest::newRow("--detect after a file is one of two arguments")
        << QStringList{"book.txt", "--detect"} << OpenWindow << QStringList{"book.txt", "--detect"};

    QTest::newRow("--detect files")
        << QStringList{"--detect", "a.txt", "-"} << DetectEncodings << QStringList{"a.txt", "-"};
    // The first "--" ends the options and is dropped; what follows is taken as files, even
    // "-b.txt" and a second "--".
    QTest::newRow("--detect, files after --")
        << QStringList{"--detect", "a.txt", "--", "-b.txt", "--"} << DetectEncodings
        << QStringList{"a.txt", "-b.txt", "--"};
    QTest::newRow("--detect without a file") << QStringList{"--detect"} << UsageError << none;
    QTest::newRow("--detect with -- and no file")
        << QStringList{"--detect", "--"} << UsageError << none;
    // After --detect and before "--" even a known option is refused, and the file already read is
    // not reported.
    QTest::newRow("--detect with an option")
        << QStringList{"--detect", "a.txt", "--version"} << UsageError << none;

    QTest::newRow("an unknown option") << QStringList{"--bogus"} << UsageError << none;
    QTest::newRow("an unknown one-dash option") << QStringList{"-x"} << UsageError << none;
    // Unlike --help beside a file, an option the program does not know is refused however many
    // arguments there are.
    QTest::newRow("an unknown option beside a file")
        << QStringList{"book.txt", "--bogus"} << UsageError << none;
    QTest::newRow("a toolkit option the application object left")
        << QStringList{"-platform"} << UsageError << none;
    QTest::newRow("an unknown option after -- is the file")
        << QStringList{"--", "--bogus"} << OpenWindow << QStringList{"--bogus"};
    QTest::newRow("an unknown option after -- among three arguments")
        << QStringList{"--", "a.txt", "--bogus"} << OpenWindow
        << QStringList{"--", "a.txt", "--bogus"};
    // A single dash has no option name after it, so it is not refused as unknown.
    QTest::newRow("- alone is a file") << QStringList{"-"} << OpenWindow << QStringList{"-"};
}

void CommandLineTest::parsesArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(CommandLineRequest, request);
    QFETCH(QStringList, files);
    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.request, request);
    QCOMPARE(line.files, files);
    // The error text and UsageError go together: a refusal must carry a message, and any other
    // request must leave it empty.
    QCOMPARE(line.error.isEmpty(), request != CommandLineRequest::UsageError);
}

// Before the application object takes its options out of argv, they pass; an
// option neither the program nor the toolkit knows is refused already then,
// so that no display is needed to say so.
void CommandLineTest::letsToolkitOptionsThrough_data() {
    // There is no files column, because only the request is checked here.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLineRequest>("request");
    using enum CommandLineRequest;

    // The value "offscreen" stands as an argument of its own and must not cause a refusal.
    QTest::newRow("-platform and its value")
        << QStringList{"-platform", "offscreen", "a.txt"} << OpenWindow;
    // Covers two further spellings at once: two dashes, and the value joined on with '='.
    QTest::newRow("--style=value") << QStringList{"--style=fusion", "a.txt"} << OpenWindow;
    QTest::newRow("-display") << QStringList{"-display", ":1"} << OpenWindow;
    QTest::newRow("an option of neither") << QStringList{"--bogus"} << UsageError;
    // Toolkit names must match whole: "-platforms" merely begins with "-platform" and is refused.
    QTest::newRow("a longer name than a toolkit option")
        << QStringList{"-platforms", "a.txt"} << UsageError;
}

void CommandLineTest::letsToolkitOptionsThrough() {
    QFETCH(QStringList, arguments);
    QFETCH(CommandLineRequest, request);
    // Without the second argument the parser refuses toolkit options, as the "-platform" row of
    // parsesArguments expects.
    QCOMPARE(parseCommandLine(arguments, ToolkitOptions::LetThrough).request, request);
}

// Runs with a core application object and no GUI, so the test needs no display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
