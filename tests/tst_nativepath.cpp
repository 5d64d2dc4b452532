// File names as bytes: every name, UTF-8 or not, survives the trip into a
// QString and back, and a cp1251 name reads as Cyrillic.
#include "platform/nativepath.h"

#include <QTest>

class NativePathTest : public QObject {
    Q_OBJECT

private slots:
    void roundTripsEveryName_data();
    void roundTripsEveryName();
    void showsNamesThatAreNotUtf8AsCp1251();
};

void NativePathTest::roundTripsEveryName_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("escaped");

    QTest::newRow("ascii") << QByteArray("/tmp/book.txt") << false;
    QTest::newRow("utf-8 Cyrillic") << QByteArray("/tmp/\xd0\x9a\xd0\xbd\xd0\xb8\xd0\xb3\xd0\xb0.nfo")
                                    << false;
    QTest::newRow("utf-8 outside the BMP") << QByteArray("\xf0\x9f\x98\x80.txt") << false;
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
    if (!escaped) QCOMPARE(path, QString::fromUtf8(bytes));
}

void NativePathTest::showsNamesThatAreNotUtf8AsCp1251() {
    QCOMPARE(displayPath(pathFromNative("/books/\xca\xed\xe8\xe3\xe0.nfo")),
             QStringLiteral("/books/Книга.nfo"));
    // The UTF-8 folder keeps its own reading.
    QCOMPARE(displayPath(pathFromNative("/\xd0\x9a\xd0\xbd/\xca.txt")), QStringLiteral("/Кн/К.txt"));
    QCOMPARE(displayPath(QStringLiteral("/plain/Книга.txt")), QStringLiteral("/plain/Книга.txt"));
}

QTEST_GUILESS_MAIN(NativePathTest)
#include "tst_nativepath.moc"
