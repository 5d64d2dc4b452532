// An FB2 book in the window, opened and read as a user does: Open, the
// status panels, page keys, a broken book and a file that is no book.
#include "app/folxmain.h"
#include "support/fb2books.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class Fb2BookTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensAsAReadOnlyBook();
    void pageKeysTurnItsPages();
    void brokenBookSaysWhereReadingStopped();
    void fileThatIsNoBookIsRefused();
    void chosenEncodingWinsOverAWrongDeclaration();

private:
    void openWithDialog(const QString& path);

    QTemporaryDir m_dir;
    ScriptedDialogs::Log m_log;
    QQueue<std::function<bool(OpenFileDialog&)>> m_openAnswers;
    std::unique_ptr<TForm1> m_form;
};

void Fb2BookTest::init() {
    m_log = {};
    m_openAnswers.clear();
    m_form = std::make_unique<TForm1>(
        QStringList(), m_dir.path(),
        std::make_unique<ScriptedDialogs>(&m_log, nullptr, &m_openAnswers));
    QVERIFY(showAndHandleCommandLine(*m_form));
}

void Fb2BookTest::cleanup() {
    m_form.reset();
}

void Fb2BookTest::openWithDialog(const QString& path) {
    m_openAnswers.enqueue([path](OpenFileDialog& dialog) {
        dialog.fileName = path;
        return true;
    });
    m_form->runCommand([&] { m_form->Load1Click(nullptr); });
}

void Fb2BookTest::opensAsAReadOnlyBook() {
    const QString path =
        writeFixture(m_dir, u"война.fb2"_s,
                     withDeclaration(fb2Chapters(2, 3), "windows-1251", TextEncoding::Win1251));
    openWithDialog(path);
    TForm1& f = *m_form;
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    QVERIFY(f.document.isBook());
    QVERIFY(f.memo1->isReadOnly());
    QVERIFY(!f.Save1->isEnabled());
    QCOMPARE(f.StatusBar1->panelText(0), u"КНИГА стр[1/1]"_s);
    QCOMPARE(f.StatusBar1->panelText(1), u"FB2"_s);
    QCOMPARE(f.StatusBar1->panelText(2), u"Лев Толстой — Война и мир"_s);
    QCOMPARE(f.windowTitle(), path);
    const QString text = f.memo1->text();
    QVERIFY(text.startsWith(u"Лев Толстой\nВойна и мир\nРоман-эпопея."_s));
    QVERIFY(text.contains(u"\nГлава 1\nГлава 1, абзац 1: текст книги, слова и ещё слова.\n"_s));
    QVERIFY(!text.contains(u'<'));
}

void Fb2BookTest::pageKeysTurnItsPages() {
    const QString path = writeFixture(
        m_dir, u"длинная.fb2"_s, withDeclaration(fb2Chapters(30, 60), "UTF-8", TextEncoding::Utf8));
    openWithDialog(path);
    TForm1& f = *m_form;
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    const qint32 pages = f.document.pageCount();
    QVERIFY(pages > 3);
    f.memo1->setFocus();
    QTest::keyClick(f.memo1, Qt::Key_Right);
    QCOMPARE(f.document.page(), 2);
    QCOMPARE(f.StatusBar1->panelText(0), u"КНИГА стр[2/%1]"_s.arg(pages));
    const QString second = f.memo1->text();
    QVERIFY(!second.contains(u"Глава 1, абзац 1:"_s));
    QTest::keyClick(f.memo1, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(f.memo1, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(f.document.page(), pages);
    QVERIFY(f.memo1->text().contains(u"Глава 30, абзац 60:"_s));
    QTest::keyClick(f.memo1, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(f.memo1, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(f.memo1, Qt::Key_Right);
    QCOMPARE(f.memo1->text(), second);
    QVERIFY(m_log.errors.isEmpty());
}

void Fb2BookTest::brokenBookSaysWhereReadingStopped() {
    const QString path = writeFixture(
        m_dir, u"сломанная.fb2"_s,
        withDeclaration(fb2Book(u"<section>\n<p>Целый абзац</p>\n<p>Сломанный</strong></p>\n"
                                "<p>Потерянный</p></section>"_s),
                        "UTF-8", TextEncoding::Utf8));
    openWithDialog(path);
    TForm1& f = *m_form;
    QVERIFY(m_log.errors.isEmpty());
    QVERIFY2(f.StatusBar1->panelText(2).startsWith(u"FB2: ошибка в строке 4: "_s),
             qPrintable(f.StatusBar1->panelText(2)));
    QVERIFY(f.memo1->text().contains(u"Целый абзац"_s));
    QVERIFY(!f.memo1->text().contains(u"Потерянный"_s));
}

void Fb2BookTest::fileThatIsNoBookIsRefused() {
    QByteArray random;
    for (int i = 0; i < 2048; ++i)
        random += char((i * 7919 + 13) % 251);
    const QString path = writeFixture(m_dir, u"шум.fb2"_s, random);
    openWithDialog(path);
    QCOMPARE(m_log.errors, QStringList{u"Файл не является книгой FB2"_s});
    QVERIFY2(m_log.errorDetails.first().startsWith(path + u": это не XML"_s),
             qPrintable(m_log.errorDetails.first()));
}

void Fb2BookTest::chosenEncodingWinsOverAWrongDeclaration() {
    // Declared KOI8-R, written in cp1251.
    const QString path =
        writeFixture(m_dir, u"неверная.fb2"_s,
                     withDeclaration(fb2Book(u"<section><p>Верный текст</p></section>"_s), "koi8-r",
                                     TextEncoding::Win1251));
    openWithDialog(path);
    TForm1& f = *m_form;
    QVERIFY(!f.memo1->text().contains(u"Верный текст"_s));
    f.runCommand([&] { f.WIN1->trigger(); });
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join(u'\n')));
    QVERIFY(f.memo1->text().contains(u"Верный текст"_s));
    QCOMPARE(f.StatusBar1->panelText(1), u"FB2"_s);
    QVERIFY(f.WIN1->isChecked());
    // The choice is remembered for the file.
    f.runCommand([&] { f.NewClick(nullptr); });
    openWithDialog(path);
    QVERIFY(f.memo1->text().contains(u"Верный текст"_s));
}

QTEST_MAIN(Fb2BookTest)
#include "tst_fb2book.moc"
