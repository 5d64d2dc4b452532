// The user's choices of encoding: the one remembered per file, the one Save
// As writes in, and the one a bookmark brings back.
#include "app/folxmain.h"
#include "settings/encodingchoices.h"
#include "store/registry.h"
#include "support/bytes.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

// Drives the real main window through menu items, keys and scripted dialogs, and checks which
// encoding a text ends up in. Each test writes a file in a known encoding into a temporary
// directory, opens it, changes or saves its encoding, and compares the text, the status panels and
// the bytes on disk. What has to outlast a window is tested by building a second one over the same
// registry file, which the tests also read directly. Dialog replies are queued before the action
// that asks for them, and every test or data row starts with a new window and an emptied
// directory.
Q_DECLARE_METATYPE(std::optional<bool>)
using ActionMember = QAction* TForm1::*;
// The paste rows hold a pointer to member, not a QAction, because Qt Test runs a _data function
// before init(), when no window exists. The pointer is applied to the live window inside the test.
Q_DECLARE_METATYPE(ActionMember)

namespace {

// Includes ё and Ё, which in Unicode (U+0451, U+0401) lie outside the run А to я (U+0410 to
// U+044F), so a conversion that only shifts that run would show up. The CRLF ends must come
// through unchanged too.
const QString Russian = QStringLiteral("Съешь же ещё этих мягких французских булок.\r\nЁж.\r\n");

} // namespace

// Qt Test runs init() and cleanup() around each data row as well as each plain test, so rows share
// no files, queues or remembered choices.
class EncodingChoicesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storeKeepsTheLatestChoicesFirst();
    void aChoiceOutlivesTheWindow();
    void theCleanUpTakesTheChoices();
    void saveAsWritesTheEncodingChosen_data();
    void saveAsWritesTheEncodingChosen();
    void bookmarkBringsItsEncodingBack_data();
    void bookmarkBringsItsEncodingBack();
    void aTextTooLongInTheEncodingChosenStaysAsItWas();
    void pasteOfWhatTheEncodingLacks_data();
    void pasteOfWhatTheEncodingLacks();

private:
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    // Kept inside m_dir so that cleanup() takes it away with the fixtures, while a second
    // makeWindow() within one test still finds it.
    QString store() const { return path(QStringLiteral("store/registry.reg")); }
    void makeWindow();
    void open(const QString& file, bool readOnly);
    // Panel 0 shows the mode, panel 1 the encoding, panel 2 the latest message.
    QString panel(int index) const { return m_form->StatusBar1->panelText(index); }

    QTemporaryDir m_dir;
    // The log and the queues belong to the test and outlive each window, so errors gathered before
    // a makeWindow() are still here after it.
    ScriptedDialogs::Log m_log;
    QQueue<bool> m_answers;
    QQueue<std::function<bool(OpenFileDialog&)>> m_opens;
    QQueue<std::function<bool(SaveFileDialog&)>> m_saves;
    // Declared last and so destroyed first: its dialogs hold pointers to the log and queues above.
    std::unique_ptr<TForm1> m_form;
};

void EncodingChoicesTest::initTestCase() {
    QCoreApplication::setApplicationName(QStringLiteral("Folivex"));
}

void EncodingChoicesTest::init() {
    m_log = {};
    m_answers.clear();
    m_opens.clear();
    m_saves.clear();
    makeWindow();
}

void EncodingChoicesTest::cleanup() {
    // The window goes before the directory, so whatever it does while closing cannot leave a file
    // behind for the next test.
    m_form.reset();
    QDir(m_dir.path()).removeRecursively();
    // The directory is made again under the same path, because m_dir serves the whole run and
    // path() keeps pointing there.
    QDir().mkpath(m_dir.path());
}

void EncodingChoicesTest::makeWindow() {
    // Without this reset the assignment below would build the new window while the old one was
    // still alive, and the two would overlap on one store.
    m_form.reset();
    m_form = std::make_unique<TForm1>(
        QStringList(), m_dir.path(),
        std::make_unique<ScriptedDialogs>(&m_log, &m_answers, &m_opens, &m_saves));
    // Set before the window is shown, so that start-up already works with the test's own store.
    m_form->setStorePath(store());
    QVERIFY(showAndHandleCommandLine(*m_form));
    // The tests work by keys, and Qt matches window shortcuts only in the active window, so the
    // wait has to come before any key is sent.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->memo1->setFocus();
}

void EncodingChoicesTest::open(const QString& file, bool readOnly) {
    // Queued before the key that opens the dialog. The lambda copies its values since it sits in a
    // queue that outlives this call.
    m_opens.enqueue([file, readOnly](OpenFileDialog& dialog) {
        dialog.fileName = file;
        dialog.readOnlyChecked = readOnly;
        return true;
    });
    QTest::keyClick(m_form->memo1, Qt::Key_O, Qt::ControlModifier);
}

// The most recent choice comes first, choosing again moves a file to the
// front, and past the limit the oldest goes.
void EncodingChoicesTest::storeKeepsTheLatestChoicesFirst() {
    TRegistry reg(store());
    // The bar in this name must come through storage as part of the name and not split it.
    QVERIFY(storeEncodingChoice(reg, QStringLiteral("/a|b.txt"), TextEncoding::Koi8R));
    QVERIFY(storeEncodingChoice(reg, QStringLiteral("/c.txt"), TextEncoding::Utf8));
    QVERIFY(storeEncodingChoice(reg, QStringLiteral("/a|b.txt"), TextEncoding::Dos866));
    QCOMPARE(storedEncodingChoice(reg, QStringLiteral("/a|b.txt")), TextEncoding::Dos866);
    QCOMPARE(storedEncodingChoice(reg, QStringLiteral("/c.txt")), TextEncoding::Utf8);
    QCOMPARE(storedEncodingChoice(reg, QStringLiteral("/d.txt")), std::nullopt);

    // Adds 499 names when the limit is 500; with the two files already there that makes 501, so
    // exactly one has to go. "/a|b.txt" was stored first but chosen again after "/c.txt", so it
    // survives.
    for (int i = 0; i < MaxEncodingChoices - 1; ++i)
        QVERIFY(storeEncodingChoice(reg, QStringLiteral("/n%1.txt").arg(i), TextEncoding::Win1251));
    // "/c.txt" was the oldest of 501.
    QCOMPARE(storedEncodingChoice(reg, QStringLiteral("/c.txt")), std::nullopt);
    QCOMPARE(storedEncodingChoice(reg, QStringLiteral("/a|b.txt")), TextEncoding::Dos866);
    QCOMPARE(storedEncodingChoice(reg, QStringLiteral("/n0.txt")), TextEncoding::Win1251);
}

// A KOI8-R text read as something else, put right with the menu item, opens
// right in the next window, in the book and in the notepad alike.
void EncodingChoicesTest::aChoiceOutlivesTheWindow() {
    const QString file = writeFixture(m_dir, QStringLiteral("koi.txt"), koi8(Russian));
    for (const bool book : {true, false}) {
        open(file, book);
        QCOMPARE(m_form->memo1->isReadOnly(), book);
        m_form->KOI8R1->trigger();
        QCOMPARE(panel(1), QStringLiteral("KOI8-R"));
        QCOMPARE(m_form->memo1->text(), Russian);
        QVERIFY(m_form->KOI8R1->isChecked());
        QVERIFY(!m_form->DOS1->isChecked() && !m_form->WIN1->isChecked());

        // Only the store carries over to the new window, so the encoding shown next can come from
        // nowhere else.
        makeWindow();
        open(file, book);
        QCOMPARE(panel(1), QStringLiteral("KOI8-R"));
        QCOMPARE(m_form->memo1->text(), Russian);
        // The next choice replaces it.
        m_form->WIN1->trigger();
        makeWindow();
        open(file, book);
        QCOMPARE(panel(1), QStringLiteral("WIN"));
        // Leaves KOI8-R as the remembered choice, so the second pass, in the notepad, starts from
        // it and not from WIN.
        m_form->KOI8R1->trigger();
    }
}

// "Очистить реестр" takes the choices with the rest of the store (they
// name the files read): the file opens in the encoding detected again.
void EncodingChoicesTest::theCleanUpTakesTheChoices() {
    const QString file = writeFixture(m_dir, QStringLiteral("win.txt"), win(Russian));
    open(file, true);
    QCOMPARE(panel(1), QStringLiteral("WIN"));
    m_form->DOS1->trigger();
    QCOMPARE(panel(1), QStringLiteral("DOS"));
    {
        // The inner scope ends this registry object before the clean-up is triggered, so it is not
        // held across the wipe.
        TRegistry reg(store());
        QCOMPARE(storedEncodingChoice(reg, file), TextEncoding::Dos866);
    }
    m_form->ClearRegestry1->trigger();
    QCOMPARE(panel(2), QStringLiteral("реестр очищен"));
    // The raw bytes are searched because a failed look-up would show only that the choice is not
    // found, not that the file's name is gone from the store.
    QVERIFY(!readBytes(store()).contains("Encodings"));
    QVERIFY(!readBytes(store()).contains("win.txt"));
    makeWindow();
    open(file, true);
    QCOMPARE(panel(1), QStringLiteral("WIN"));
    QCOMPARE(m_form->memo1->text(), Russian);
}

void EncodingChoicesTest::saveAsWritesTheEncodingChosen_data() {
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("panelAfter");

    QTest::newRow("DOS to Windows")
        << dos(Russian) << QStringLiteral("WIN") << win(Russian) << QStringLiteral("WIN");
    QTest::newRow("Windows to UTF-8, no mark")
        << win(Russian) << QStringLiteral("UTF-8") << Russian.toUtf8() << QStringLiteral("UTF-8");
    // Against the row above, this shows that a UTF-8 mark is kept when the source had one and not
    // added when it had none.
    QTest::newRow("UTF-8 with its mark stays marked")
        << "\xEF\xBB\xBF"_bytes + Russian.toUtf8() << QStringLiteral("UTF-8")
        << "\xEF\xBB\xBF"_bytes + Russian.toUtf8() << QStringLiteral("UTF-8");
    // Here the source has no mark, yet the saved file must begin with FE FF: unlike UTF-8, a
    // change to UTF-16 brings its mark. encodeText gives the text alone, so the row prepends the
    // mark.
    QTest::newRow("UTF-8 to UTF-16BE, with its mark")
        << Russian.toUtf8() << QStringLiteral("UTF-16BE")
        << "\xFE\xFF"_bytes + encodeText(Russian, TextEncoding::Utf16BE)
        << QStringLiteral("UTF-16BE");
    QTest::newRow("Windows to KOI8-R")
        << win(Russian) << QStringLiteral("KOI8-R") << koi8(Russian) << QStringLiteral("KOI8-R");
    QTest::newRow("Windows to KOI8-U")
        << win(Russian) << QStringLiteral("KOI8-U") << encode(Russian, CodePage::Koi8U)
        << QStringLiteral("KOI8-U");
    QTest::newRow("DOS to 1125") << dos(Russian) << QStringLiteral("CP1125")
                                 << encode(Russian, CodePage::Cp1125) << QStringLiteral("CP1125");
    QTest::newRow("UTF-8 to ISO 8859-5")
        << Russian.toUtf8() << QStringLiteral("ISO-8859-5") << encode(Russian, CodePage::Iso88595)
        << QStringLiteral("ISO-8859-5");
    QTest::newRow("Windows to Mac Cyrillic")
        << win(Russian) << QStringLiteral("MAC") << encode(Russian, CodePage::MacCyrillic)
        << QStringLiteral("MAC");
}

// Save As offers the encodings with the text's own preset; the file is
// written in the one chosen, which the text keeps from then on.
void EncodingChoicesTest::saveAsWritesTheEncodingChosen() {
    QFETCH(QByteArray, original);
    QFETCH(QString, chosen);
    QFETCH(QByteArray, saved);
    QFETCH(QString, panelAfter);
    const QString from = writeFixture(m_dir, QStringLiteral("from.txt"), original);
    const QString to = path(QStringLiteral("to.txt"));
    open(from, false);
    const QString shownBefore = panel(1);
    QString preset;
    QStringList offered;
    // Capturing by reference works because the dialog is answered during the trigger below, while
    // these locals are alive. The preset is read before dialog.encoding is overwritten.
    m_saves.enqueue([&](SaveFileDialog& dialog) {
        preset = dialog.encodings.value(dialog.encoding);
        offered = dialog.encodings;
        dialog.fileName = to;
        dialog.encoding = int(dialog.encodings.indexOf(chosen));
        return true;
    });
    m_form->Save1->trigger();
    QCOMPARE(preset, shownBefore);
    QCOMPARE(offered, QStringList({"DOS", "WIN", "KOI8-R", "KOI8-U", "CP1125", "ISO-8859-5", "MAC",
                                   "UTF-8", "UTF-16LE", "UTF-16BE"}));
    QCOMPARE(readBytes(to), saved);
    QCOMPARE(panel(1), panelAfter);
    // Saving under another name must leave the source file's bytes alone.
    QCOMPARE(readBytes(from), original);
}

void EncodingChoicesTest::bookmarkBringsItsEncodingBack_data() {
    QTest::addColumn<bool>("toFile");
    QTest::newRow("registry bookmark (F6, F7)") << false;
    QTest::newRow("bookmark file") << true;
}

// A UTF-16 book comes back as UTF-16 from its bookmark, in a window that
// never saw it, its byte-order mark skipped: CHRS alone would make it
// Windows text.
void EncodingChoicesTest::bookmarkBringsItsEncodingBack() {
    QFETCH(bool, toFile);
    const QString book =
        writeFixture(m_dir, QStringLiteral("book.txt"),
                     "\xFF\xFE"_bytes + encodeText(Russian, TextEncoding::Utf16LE));
    open(book, true);
    QCOMPARE(panel(1), QStringLiteral("UTF-16LE"));
    QCOMPARE(m_form->memo1->text(), Russian);
    const QString zkl = path(QStringLiteral("book.zkl"));
    if (toFile) {
        m_saves.enqueue([zkl](SaveFileDialog& dialog) {
            dialog.fileName = zkl;
            return true;
        });
        m_form->bmSave->trigger();
        QVERIFY(QFile::exists(zkl));
    } else {
        QTest::keyClick(m_form->memo1, Qt::Key_F6);
    }

    makeWindow();
    // A fresh window shows WIN, so the UTF-16LE checked further down has to come from the
    // bookmark.
    QCOMPARE(panel(1), QStringLiteral("WIN"));
    if (toFile) {
        m_opens.enqueue([zkl](OpenFileDialog& dialog) {
            dialog.fileName = zkl;
            return true;
        });
        m_form->bmLoad->trigger();
    } else {
        QTest::keyClick(m_form->memo1, Qt::Key_F7);
    }
    // Checked first, so that a bookmark that fails to load reports its own error text and not just
    // a wrong panel.
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join(u'\n')));
    QCOMPARE(panel(1), QStringLiteral("UTF-16LE"));
    // The mark is no character of the text.
    QCOMPARE(m_form->memo1->text(), Russian);
}

// 40000 characters of UTF-16 would be 80002 characters of Windows text, more
// than the notepad holds: the text stays, in UTF-16, and panel 2 says why.
void EncodingChoicesTest::aTextTooLongInTheEncodingChosenStaysAsItWas() {
    // The length must fit the 65535 limit as UTF-16 but pass it when each byte becomes a
    // character. 32000 letters would not do: they give 64002.
    const QString text = QStringLiteral("ж").repeated(40000);
    open(writeFixture(m_dir, QStringLiteral("long.txt"),
                      "\xFF\xFE"_bytes + encodeText(text, TextEncoding::Utf16LE)),
         false);
    QCOMPARE(panel(0), QStringLiteral("БЛОКНОТ"));
    QCOMPARE(panel(1), QStringLiteral("UTF-16LE"));
    m_form->WIN1->trigger();
    QCOMPARE(m_form->memo1->text(), text);
    QCOMPARE(panel(1), QStringLiteral("UTF-16LE"));
    // The refused item must not stay ticked; the mark has to match the encoding the text still
    // has.
    QVERIFY(m_form->UTF161->isChecked() && !m_form->WIN1->isChecked());
    QCOMPARE(panel(2), QStringLiteral(
                           "в кодировке WIN текст длиннее 65535 символов: откройте его как книгу"));
    QVERIFY(m_log.errors.isEmpty());
}

void EncodingChoicesTest::pasteOfWhatTheEncodingLacks_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<ActionMember>("item");          // the text's encoding, chosen first
    QTest::addColumn<std::optional<bool>>("answer"); // none: no question
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("panelAfter");

    QTest::newRow("KOI8-R, Yes: the text becomes UTF-8")
        << koi8(QStringLiteral("ёж\r\n")) << &TForm1::KOI8R1 << std::optional(true)
        << QStringLiteral("ёж\r\n«€╬»") << QStringLiteral("UTF-8");
    QTest::newRow("DOS, No: nothing pasted")
        << dos(QStringLiteral("ёж\r\n")) << &TForm1::DOS1 << std::optional(false)
        << QStringLiteral("ёж\r\n") << QStringLiteral("DOS");
    // Windows-1251 has «, € and », so ╬ alone raises the question here.
    QTest::newRow("Windows, Yes: the text becomes UTF-8, no '?'")
        << win(QStringLiteral("ёж\r\n")) << &TForm1::WIN1 << std::optional(true)
        << QStringLiteral("ёж\r\n«€╬»") << QStringLiteral("UTF-8");
}

// Ctrl+V of characters the text's encoding lacks: in DOS and KOI8-R text the
// question of Save, naming the first of them and its line.
void EncodingChoicesTest::pasteOfWhatTheEncodingLacks() {
    QFETCH(QByteArray, file);
    QFETCH(ActionMember, item);
    QFETCH(std::optional<bool>, answer);
    QFETCH(QString, text);
    QFETCH(QString, panelAfter);
    open(writeFixture(m_dir, QStringLiteral("paste.txt"), file), false);
    (m_form.get()->*item)->trigger();
    QGuiApplication::clipboard()->setText(QStringLiteral("«€╬»"));
    // Tests whether an answer is present, not its value: std::optional(false) still queues a No
    // and expects one question, while an empty optional expects none.
    if (answer) m_answers.enqueue(*answer);
    // The text ends with a line break, so Ctrl+End puts the caret on the empty second line, the
    // "строке 2" the question must name.
    QTest::keyClick(m_form->memo1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(m_form->memo1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_log.questions.size(), answer ? 1 : 0);
    if (answer) {
        QVERIFY2(m_log.questions.first().contains(QStringLiteral("«")) &&
                     m_log.questions.first().contains(QStringLiteral("строке 2")),
                 qPrintable(m_log.questions.first()));
    }
    QCOMPARE(m_form->memo1->text(), text);
    QCOMPARE(panel(1), panelAfter);
}

// Supplies a main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(EncodingChoicesTest)
#include "tst_encodingchoices.moc"
