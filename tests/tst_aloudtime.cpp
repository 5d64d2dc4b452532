// The remaining-time readout while reading aloud, at the speaking rate.
#include "speech/aloudtime.h"

#include <QTest>

// Checks the arithmetic behind the readout in two table-driven tests: one for the characters
// spoken per second at a rate, one for the finished text made from the characters left, the page
// length, the pages to come and the rate. Each _data method fills the rows its test then fetches
// by column name.
class AloudTimeTest : public QObject {
    Q_OBJECT

private slots:
    void speed_data();
    void speed();
    void readout_data();
    void readout();
};

void AloudTimeTest::speed_data() {
    QTest::addColumn<qint32>("rate");
    QTest::addColumn<double>("perSecond");
    QTest::newRow("the voice's own rate") << 0 << 175 * 7 / 60.0;
    QTest::newRow("slowest") << -100 << 80 * 7 / 60.0;
    QTest::newRow("fastest") << 100 << 450 * 7 / 60.0;
    // Below 0 the scale runs between 80 and 175 words, so -50 gives their midpoint, 127.5.
    QTest::newRow("half way down") << -50 << 127.5 * 7 / 60.0;
    QTest::newRow("out of range is the end") << 500 << 450 * 7 / 60.0;
}

void AloudTimeTest::speed() {
    QFETCH(qint32, rate);
    QFETCH(double, perSecond);
    QCOMPARE(charactersPerSecond(rate), perSecond);
}

void AloudTimeTest::readout_data() {
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint32>("pagesToCome");
    QTest::addColumn<qint32>("rate");
    QTest::addColumn<QString>("text");
    // 175 words a minute, seven characters a word: 1225 characters a minute.
    QTest::newRow("a minute left on the last page")
        << qint64(1225) << qint64(16384) << 0 << 0 << "чтение вслух [стр = 1'00\" книга ~ 0:01]";
    // 9 pages of 12250 and the 1225 left make 111475 characters; at 1225 a minute that is 91
    // minutes, shown as 1:31.
    QTest::newRow("pages to come counted as long as this one")
        << qint64(1225) << qint64(12250) << 9 << 0 << "чтение вслух [стр = 1'00\" книга ~ 1:31]";
    QTest::newRow("faster voice") << qint64(3150) << qint64(3150) << 0 << 100
                                  << "чтение вслух [стр = 1'00\" книга ~ 0:01]";
    // A negative remainder must read as zero.
    QTest::newRow("nothing left") << qint64(-5) << qint64(0) << 0 << 0
                                  << "чтение вслух [стр = 0'00\" книга ~ 0:00]";
}

void AloudTimeTest::readout() {
    QFETCH(qint64, left);
    QFETCH(qint64, page);
    QFETCH(qint32, pagesToCome);
    QFETCH(qint32, rate);
    QFETCH(QString, text);
    QCOMPARE(aloudReadout(left, page, pagesToCome, rate), text);
}

QTEST_GUILESS_MAIN(AloudTimeTest)
#include "tst_aloudtime.moc"
