// File names as bytes: every name, UTF-8 or not, survives the trip into a
// QString and back, a cp1251 name reads as Cyrillic, and the lossy reading a
// file dialog gives finds the real entry again.
#include "platform/fileio.h"
#include "platform/nativepath.h"
#include "support/fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class NativePathTest : public QObject {
    Q_OBJECT

private slots:
    void roundTripsEveryName_data();
    void roundTripsEveryName();
    void showsNamesThatAreNotUtf8AsCp1251();
    void findsTheEntryBehindALossyName_data();
    void findsTheEntryBehindALossyName();
};

void NativePathTest::roundTripsEveryName_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("escaped");

    QTest::newRow("ascii") << QByteArray("/tmp/book.txt") << false;
    QTest::newRow("utf-8 Cyrillic")
        << QByteArray("/tmp/\xd0\x9a\xd0\xbd\xd0\xb8\xd0\xb3\xd0\xb0.nfo") << false;
    QTest::newRow("utf-8 outside the BMP") << QByteArray("\xf0\x9f\x98\x80.txt") << false;
    // U+1F480 is D83D DC80 in UTF-16: its low half lies among the escapes
    // and was once taken for the escaped byte 0x80.
    QTest::newRow("utf-8 whose low surrogate looks escaped")
        << QByteArray("\xf0\x9f\x92\x80.txt") << false;
    // QString::fromUtf8 drops a leading byte order mark; the name must keep it.
    QTest::newRow("utf-8 byte order mark first") << QByteArray("\xef\xbb\xbf.txt") << false;
    QTest::newRow("cp1251 name") << QByteArray("\xca\xed\xe8\xe3\xe0.nfo") << true;
    QTest::newRow("cp866 name") << QByteArray("\x8a\xad\xa8\xa3\xa0.txt") << true;
    QTest::newRow("utf-8 folder, cp1251 file")
        << QByteArray("/\xd0\x9a/\xca\xed\xe8\xe3\xe0") << true;
    QTest::newRow("truncated sequence at the end") << QByteArray("a\xd0") << true;
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << true;
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb2\x80") << true;
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << true;
    QTest::newRow("byte 0xFF") << QByteArray("\xff") << true;
}

void NativePathTest::roundTripsEveryName() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, escaped);
    const QString path = pathFromNative(bytes);
    QCOMPARE(hasEscapedBytes(path), escaped);
    QCOMPARE(nativePath(path), bytes);
    if (!escaped) QCOMPARE(path.toUtf8(), bytes);
}

void NativePathTest::showsNamesThatAreNotUtf8AsCp1251() {
    QCOMPARE(displayPath(pathFromNative("/books/\xca\xed\xe8\xe3\xe0.nfo")),
             QStringLiteral("/books/Книга.nfo"));
    // The UTF-8 folder keeps its own reading.
    QCOMPARE(displayPath(pathFromNative("/\xd0\x9a\xd0\xbd/\xca.txt")),
             QStringLiteral("/Кн/К.txt"));
    QCOMPARE(displayPath(QStringLiteral("/plain/Книга.txt")), QStringLiteral("/plain/Книга.txt"));
}

void NativePathTest::findsTheEntryBehindALossyName_data() {
    QTest::addColumn<QByteArrayList>("entries"); // made in a fresh folder; "/" ends a folder
    QTest::addColumn<QByteArray>("picked");      // what the user picked in a file dialog
    QTest::addColumn<QByteArray>("resolved");    // the bytes the path then holds
    // When the pick is refused: the folder named (under the test's folder)
    // and the reason after it.
    QTest::addColumn<QByteArray>("refusedIn");
    QTest::addColumn<QString>("reason");

    const QByteArray kniga = "\xCA\xED\xE8\xE3\xE0.nfo"; // "Книга.nfo" in code page 1251
    QTest::newRow("cp1251 file") << QByteArrayList{kniga} << kniga << kniga << QByteArray()
                                 << QString();
    QTest::newRow("cp1251 folder and cp866 file")
        << QByteArrayList{"\xCA\xED/", "\xCA\xED/\x8A\xAD.txt"}
        << QByteArray("\xCA\xED/\x8A\xAD.txt") << QByteArray("\xCA\xED/\x8A\xAD.txt")
        << QByteArray() << QString();
    QTest::newRow("UTF-8 names stay as they are")
        << QByteArrayList{"\xD0\x9A.txt"} << QByteArray("\xD0\x9A.txt")
        << QByteArray("\xD0\x9A.txt") << QByteArray() << QString();
    // A save dialog's new name in a folder that is not UTF-8.
    QTest::newRow("new file in a cp1251 folder")
        << QByteArrayList{"\xCA\xED/"} << QByteArray("\xCA\xED/new.txt")
        << QByteArray("\xCA\xED/new.txt") << QByteArray() << QString();
    // Both read as "\uFFFD\uFFFD.txt". Left as it was, the name would make
    // a new file literally named with U+FFFD, a name the user never picked.
    QTest::newRow("two names that read alike")
        << QByteArrayList{"\xCA\xED.txt", "\xCB\xED.txt"} << QByteArray("\xCA\xED.txt")
        << QByteArray() << QByteArray("")
        << QString::fromUtf8("2 names here read as \"\uFFFD\uFFFD.txt\"; rename them so that "
                             "they differ");
    QTest::newRow("two folders that read alike")
        << QByteArrayList{"\xCA/", "\xCB/", "\xCA/a.txt"} << QByteArray("\xCA/a.txt")
        << QByteArray() << QByteArray("")
        << QString::fromUtf8("2 names here read as \"\uFFFD\"; rename them so that they differ");
    // The entry went away after the dialog listed it.
    QTest::newRow("a lossy name no entry reads as")
        << QByteArrayList{"\xCA\xED/"} << QByteArray("\xCA\xED/\xCB.txt") << QByteArray()
        << QByteArray("/\xCA\xED") << QString::fromUtf8("no name here reads as \"\uFFFD.txt\"");
}

void NativePathTest::findsTheEntryBehindALossyName() {
    QFETCH(QByteArrayList, entries);
    QFETCH(QByteArray, picked);
    QFETCH(QByteArray, resolved);
    QFETCH(QByteArray, refusedIn);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path()) + '/';
    NativeEntries made;
    for (const QByteArray& entry : entries)
        QVERIFY(made.make(base + entry));
    // Qt's dialogs read directory entries this way.
    const QString shown = QFile::decodeName(base + picked);
    if (refusedIn.isNull()) {
        QCOMPARE(nativePath(resolveLossyPath(shown)), base + resolved);
        return;
    }
    try {
        resolveLossyPath(shown);
        QFAIL("the lossy pick was not refused");
    } catch (const UnresolvedNameError& error) {
        QCOMPARE(error.message(), QStringLiteral("Не удаётся определить выбранный файл"));
        const QString folder = pathFromNative(base.chopped(1) + refusedIn);
        QCOMPARE(error.details(), displayPath(folder) + QStringLiteral(": ") + reason);
    }
}

QTEST_GUILESS_MAIN(NativePathTest)
#include "tst_nativepath.moc"
