// The interface in its three languages, as the reader meets it: the "Язык"
// menu changes every menu, button, hint, status panel and dialog of the open
// window at once; the choice is stored and comes back at the next start; the
// first start follows the system's language. Every text of the window and
// every message of the translation catalogue is checked in Ukrainian and
// English, and Russian, the program's own, comes back exactly.
#include "app/folxmain.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/finddialog.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

Q_DECLARE_METATYPE(InterfaceLanguage)

namespace {

// One text the window shows, and where.
struct Shown {
    QString where;
    QString text;
    bool operator==(const Shown&) const = default;
};

QString describe(const QList<Shown>& texts) {
    QStringList lines;
    for (const Shown& shown : texts)
        lines << shown.where + QStringLiteral(": ") + shown.text;
    return lines.join(u'\n');
}

// Every caption, hint and title the window and its find dialog show, and the
// captions of the file dialogs it opens.
QList<Shown> windowTexts(TForm1& form) {
    QList<Shown> texts;
    const auto add = [&texts](const QString& where, const QString& text) {
        if (!text.isEmpty()) texts.append({where, text});
    };
    for (QMenu* menu : form.findChildren<QMenu*>()) {
        if (!menu->objectName().isEmpty()) add(menu->objectName(), menu->title());
    }
    for (QAction* action : form.findChildren<QAction*>()) {
        if (action->objectName().isEmpty()) continue;
        add(action->objectName(), action->text());
        add(action->objectName() + QStringLiteral(" hint"), action->toolTip());
    }
    for (QToolButton* button : form.CoolBar1->findChildren<QToolButton*>()) {
        add(button->objectName(), button->text());
        add(button->objectName() + QStringLiteral(" hint"), button->toolTip());
        add(button->objectName() + QStringLiteral(" name"), button->accessibleName());
    }
    for (int panel = 0; panel < 3; ++panel) {
        const QLabel* label = form.StatusBar1->panel(panel);
        add(QStringLiteral("panel %1 name").arg(panel), label->accessibleDescription());
    }
    add(QStringLiteral("panel 0"), form.StatusBar1->panelText(0));
    add(QStringLiteral("open dialog"), form.OpenTXTDialog.title);
    add(QStringLiteral("open dialog filter"), form.OpenTXTDialog.filter);
    add(QStringLiteral("save dialog"), form.SaveTXTdialog.title);
    add(QStringLiteral("save dialog filter"), form.SaveTXTdialog.filter);
    add(QStringLiteral("bookmark open dialog"), form.OpenBMDialog.title);
    add(QStringLiteral("bookmark open dialog filter"), form.OpenBMDialog.filter);
    add(QStringLiteral("bookmark save dialog"), form.SaveBMdialog.title);
    FindDialog* find = form.FindDialog1;
    add(QStringLiteral("find dialog"), find->windowTitle());
    add(QStringLiteral("find next"), find->findNextButton()->text());
    add(QStringLiteral("find cancel"), find->cancelButton()->text());
    add(QStringLiteral("find whole word"), find->wholeWordBox()->text());
    add(QStringLiteral("find match case"), find->matchCaseBox()->text());
    add(QStringLiteral("find up"), find->upButton()->text());
    add(QStringLiteral("find down"), find->downButton()->text());
    for (QLabel* label : find->findChildren<QLabel*>())
        add(QStringLiteral("find label"), label->text());
    return texts;
}

// The program's texts as the translation catalogue lists them: context and
// Russian source, read from the repository's Ukrainian file (the tests of the
// catalogue make sure that it lists every text of the sources).
QList<std::pair<QByteArray, QByteArray>> catalogue() {
    QFile file(QStringLiteral(FOLIVEX_SOURCE_DIR "/translations/folivex_uk.ts"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("the translation catalogue cannot be read");
    QXmlStreamReader xml(&file);
    QList<std::pair<QByteArray, QByteArray>> messages;
    QByteArray context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"name")
            context = xml.readElementText().toUtf8();
        else if (xml.name() == u"source")
            messages.append({context, xml.readElementText().toUtf8()});
    }
    if (xml.hasError())
        qFatal("the translation catalogue is no XML: %s", qPrintable(xml.errorString()));
    return messages;
}

const QRegularExpression Cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
// Letters of Russian that Ukrainian does not have.
const QRegularExpression RussianOnly(QStringLiteral("[ыэъёЫЭЪЁ]"));

// Ukrainian words that are written as the Russian ones.
const QSet<QString> SameInUkrainian{
    QStringLiteral("&Файл"),    QStringLiteral("&Правка"),      QStringLiteral("&Закладки"),
    QStringLiteral("Закладки"), QStringLiteral("%1 — %2 байт"), QStringLiteral("Перейти"),
    QStringLiteral(" мм"),      QStringLiteral("Тема:"),        QStringLiteral("Тема: %1"),
    QStringLiteral("День"),     QStringLiteral("БЛОКНОТ"),      QStringLiteral("КНИГА"),
    QStringLiteral("Режим"),    QStringLiteral("Шрифт (F3)"),   QStringLiteral("Голос"),
    QStringLiteral("Голос:"),   QStringLiteral("П&рокрутка"),   QStringLiteral("Прокрутка"),
};

// The language items are named in their own languages, in every language.
bool namesALanguage(const QString& where) {
    return where.startsWith(QStringLiteral("Russian")) ||
           where.startsWith(QStringLiteral("Ukrainian")) ||
           where.startsWith(QStringLiteral("English"));
}

// Why `translated` (shown where the Russian `russian` was) does not speak
// `language`; empty when it does.
QString notInLanguage(InterfaceLanguage language, const QString& russian,
                      const QString& translated) {
    if (language == InterfaceLanguage::English) {
        if (translated.contains(Cyrillic)) return QStringLiteral("a Cyrillic letter in English");
        return {};
    }
    if (translated.contains(RussianOnly)) return QStringLiteral("a Russian letter in Ukrainian");
    if (russian.contains(Cyrillic) && translated == russian && !SameInUkrainian.contains(russian))
        return QStringLiteral("still the Russian text");
    return {};
}

QSet<QString> placeholders(const QString& text) {
    static const QRegularExpression marker(QStringLiteral("%\\d+"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& match : marker.globalMatch(text))
        found.insert(match.captured());
    return found;
}

// The letters marked with & in the captions of one menu; a letter taken
// twice is named.
QString clashingAccelerator(const QStringList& captions) {
    QSet<QChar> taken;
    for (const QString& caption : captions) {
        for (qsizetype i = caption.indexOf(u'&'); i >= 0 && i + 1 < caption.size();
             i = caption.indexOf(u'&', i + 2)) {
            if (caption[i + 1] == u'&') continue;
            const QChar letter = caption[i + 1].toLower();
            if (taken.contains(letter)) return caption;
            taken.insert(letter);
        }
    }
    return {};
}

} // namespace

class LanguagesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void russianIsTheProgramsOwn();
    void everyTextOfTheWindowSpeaksTheLanguage_data();
    void everyTextOfTheWindowSpeaksTheLanguage();
    void everyMessageSpeaksTheLanguage_data();
    void everyMessageSpeaksTheLanguage();
    void menuChangesAtOnceAndTheChoiceComesBack();
    void openFindDialogFollows();
    void questionsAreAskedInTheLanguage();
    void statusMessageIsSaidAgain();
    void qtsOwnButtonsFollow();
    void firstStartFollowsTheSystem_data();
    void firstStartFollowsTheSystem();
    void missingTranslationIsSaid();

private:
    TForm1& start();
    void closeAll() { m_forms.clear(); }
    void choose(TForm1& form, InterfaceLanguage language);
    QString storePath() const { return m_dir.filePath(QStringLiteral("registry.reg")); }

    QTemporaryDir m_dir;
    ScriptedDialogs::Log m_log;
    QQueue<bool> m_answers;
    std::vector<std::unique_ptr<TForm1>> m_forms;
};

void LanguagesTest::initTestCase() {
    static QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
    TForm1::setTranslationFolder(QStringLiteral(FOLIVEX_TRANSLATIONS_DIR));
}

void LanguagesTest::init() {
    m_log = {};
    m_answers.clear();
    m_dir.remove();
    m_dir = QTemporaryDir();
    QVERIFY(m_dir.isValid());
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        qunsetenv(name);
    qputenv("LANG", "C.UTF-8");
}

void LanguagesTest::cleanup() {
    closeAll();
    // The next test starts in the program's own language.
    applyInterfaceLanguage(InterfaceLanguage::Russian, {});
}

TForm1& LanguagesTest::start() {
    auto dialogs = std::make_unique<ScriptedDialogs>(&m_log, &m_answers);
    m_forms.push_back(std::make_unique<TForm1>(QStringList{}, m_dir.path(), std::move(dialogs)));
    TForm1& form = *m_forms.back();
    form.setStorePath(storePath());
    if (!showAndHandleCommandLine(form)) qFatal("the window never got past its first paint");
    return form;
}

// As the user chooses it: the item of the "Язык" menu; the posted language
// events are delivered, as the event loop does right after the click.
void LanguagesTest::choose(TForm1& form, InterfaceLanguage language) {
    QAction* item = language == InterfaceLanguage::Ukrainian ? form.Ukrainian
                    : language == InterfaceLanguage::English ? form.English
                                                             : form.Russian;
    QVERIFY(item->isVisible() && item->isEnabled() && form.lang1->menuAction()->isVisible());
    item->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(currentInterfaceLanguage(), language);
}

void LanguagesTest::russianIsTheProgramsOwn() {
    TForm1& form = start();
    QCOMPARE(form.file1->title(), QStringLiteral("&Файл"));
    QCOMPARE(form.Load1->text(), QStringLiteral("Открыть ..."));
    QCOMPARE(form.AddBookmark1->text(), QStringLiteral("Поставить закладку "));
    QCOMPARE(form.OpenButton->toolTip(), QStringLiteral("Открыть (CTRL-O)"));
    QCOMPARE(form.OEMButton->toolTip(), QStringLiteral("DOS charset"));
    QCOMPARE(form.StatusBar1->panelText(0), QStringLiteral("БЛОКНОТ"));
    QCOMPARE(form.StatusBar1->panel(1)->accessibleDescription(), QStringLiteral("Кодировка"));
    QCOMPARE(form.OpenTXTDialog.filter,
             QStringLiteral("текстовые файлы|*.txt; *.oem; *.diz; *.nfo;|архивы zip|*.zip;|все "
                            "файлы|*.*"));
    QCOMPARE(form.lang1->title(), QStringLiteral("&Язык"));
    QVERIFY(form.lang1->menuAction()->isVisible() && form.lang1->menuAction()->isEnabled());
    QCOMPARE(form.lang1->actions(), (QList<QAction*>{form.Russian, form.Ukrainian, form.English}));
    QVERIFY(form.Russian->isChecked() && !form.Ukrainian->isChecked() &&
            !form.English->isChecked());
    QCOMPARE(form.Ukrainian->text(), QStringLiteral("Українська"));
    QCOMPARE(form.FindDialog1->findNextButton()->text(), QStringLiteral("&Найти далее"));
}

void LanguagesTest::everyTextOfTheWindowSpeaksTheLanguage_data() {
    QTest::addColumn<InterfaceLanguage>("language");
    QTest::newRow("Ukrainian") << InterfaceLanguage::Ukrainian;
    QTest::newRow("English") << InterfaceLanguage::English;
}

// Each command of the table (menus, items, buttons and their hints), the
// status panels and the dialogs' captions, in the language chosen, with the
// same shortcuts and no accelerator taken twice in a menu; back in Russian,
// every text as it was.
void LanguagesTest::everyTextOfTheWindowSpeaksTheLanguage() {
    QFETCH(InterfaceLanguage, language);
    TForm1& form = start();
    const QList<Shown> russian = windowTexts(form);
    QVERIFY(russian.size() > 150);
    QHash<QString, QList<QKeySequence>> shortcuts;
    for (QAction* action : form.findChildren<QAction*>())
        shortcuts.insert(action->objectName(), action->shortcuts());

    choose(form, language);
    QVERIFY(language == InterfaceLanguage::Ukrainian ? form.Ukrainian->isChecked()
                                                     : form.English->isChecked());
    QVERIFY(!form.Russian->isChecked());
    const QList<Shown> translated = windowTexts(form);
    QCOMPARE(translated.size(), russian.size());
    QStringList faults;
    for (qsizetype i = 0; i < russian.size(); ++i) {
        QCOMPARE(translated[i].where, russian[i].where);
        if (namesALanguage(russian[i].where)) continue;
        const QString why = notInLanguage(language, russian[i].text, translated[i].text);
        if (!why.isEmpty())
            faults << translated[i].where + QStringLiteral(" \"") + translated[i].text +
                          QStringLiteral("\": ") + why;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    for (QAction* action : form.findChildren<QAction*>())
        QCOMPARE(action->shortcuts(), shortcuts.value(action->objectName()));
    QStringList bar;
    for (QAction* item : form.menuBar()->actions())
        bar << item->text();
    QCOMPARE(clashingAccelerator(bar), QString());
    // Every menu fits on the bar at the window's first width: none behind
    // the bar's extension button.
    QTRY_VERIFY(form.menuBar()->actionGeometry(form.Help1->menuAction()).right() <
                form.menuBar()->width());
    for (QAction* item : form.menuBar()->actions())
        QVERIFY2(!form.menuBar()->actionGeometry(item).isEmpty(), qPrintable(item->text()));
    for (QMenu* menu : form.findChildren<QMenu*>()) {
        QStringList captions;
        for (QAction* item : menu->actions())
            captions << item->text();
        QVERIFY2(clashingAccelerator(captions).isEmpty(), qPrintable(menu->objectName()));
    }
    QStringList find;
    for (const Shown& shown : translated) {
        if (shown.where.startsWith(QStringLiteral("find"))) find << shown.text;
    }
    QCOMPARE(clashingAccelerator(find), QString());

    choose(form, InterfaceLanguage::Russian);
    const QList<Shown> again = windowTexts(form);
    QVERIFY2(again == russian, qPrintable(describe(again)));
}

void LanguagesTest::everyMessageSpeaksTheLanguage_data() {
    everyTextOfTheWindowSpeaksTheLanguage_data();
}

// Every text of the catalogue, the message boxes' and the status panel's
// messages among them, in the language chosen through the menu, with the same
// placeholders; back in Russian, each is its source again.
void LanguagesTest::everyMessageSpeaksTheLanguage() {
    QFETCH(InterfaceLanguage, language);
    const auto messages = catalogue();
    QVERIFY(messages.size() > 200);
    TForm1& form = start();
    choose(form, language);
    QStringList faults;
    for (const auto& [context, source] : messages) {
        const QString russian = QString::fromUtf8(source);
        const QString translated = QCoreApplication::translate(context, source);
        QString why = notInLanguage(language, russian, translated);
        if (translated.isEmpty()) why = QStringLiteral("empty");
        if (placeholders(translated) != placeholders(russian))
            why = QStringLiteral("other placeholders");
        if (!why.isEmpty())
            faults << QString::fromUtf8(context) + QStringLiteral(" \"") + translated +
                          QStringLiteral("\": ") + why;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    choose(form, InterfaceLanguage::Russian);
    for (const auto& [context, source] : messages)
        QCOMPARE(QCoreApplication::translate(context, source), QString::fromUtf8(source));
}

// The menus change as soon as the item is chosen, before any event is
// delivered; the choice is in the store at once, as its code, and the next
// start speaks it.
void LanguagesTest::menuChangesAtOnceAndTheChoiceComesBack() {
    {
        TForm1& form = start();
        form.English->trigger();
        QCOMPARE(form.file1->title(), QStringLiteral("&File"));
        QCOMPARE(form.Load1->text(), QStringLiteral("Open…"));
        QCOMPARE(form.StatusBar1->panelText(0), QStringLiteral("NOTEPAD"));
        QCOMPARE(form.OpenButton->toolTip(), QStringLiteral("Open (CTRL-O)"));
        QVERIFY(form.English->isChecked() && !form.Russian->isChecked());
        QVERIFY2(readBytes(storePath()).contains("\"Language\"=\"en\""),
                 readBytes(storePath()).constData());
        QVERIFY(m_log.errors.isEmpty());
    }
    closeAll();
    applyInterfaceLanguage(InterfaceLanguage::Russian, {});
    {
        TForm1& form = start();
        QCOMPARE(currentInterfaceLanguage(), InterfaceLanguage::English);
        QCOMPARE(form.file1->title(), QStringLiteral("&File"));
        QCOMPARE(form.view1->title(), QStringLiteral("&View"));
        // The language alone stored is no damaged set of settings.
        QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join(u'\n')));
        QVERIFY(form.English->isChecked() && !form.Russian->isChecked());
        form.Ukrainian->trigger();
        QCOMPARE(form.file1->title(), QStringLiteral("&Файл"));
        QCOMPARE(form.view1->title(), QStringLiteral("&Вигляд"));
        QCOMPARE(form.StatusBar1->panelText(0), QStringLiteral("БЛОКНОТ"));
    }
    closeAll();
    applyInterfaceLanguage(InterfaceLanguage::Russian, {});
    // A stored choice wins over the system's language.
    qputenv("LANG", "en_US.UTF-8");
    TForm1& form = start();
    QCOMPARE(form.view1->title(), QStringLiteral("&Вигляд"));
    QVERIFY(form.Ukrainian->isChecked());
    form.Russian->trigger();
    QCOMPARE(form.view1->title(), QStringLiteral("&Вид"));
    QVERIFY(readBytes(storePath()).contains("\"Language\"=\"ru\""));
}

// The find dialog, open beside the window while the language changes,
// changes with it.
void LanguagesTest::openFindDialogFollows() {
    TForm1& form = start();
    form.N1->trigger();
    QTRY_VERIFY(form.FindDialog1->isVisible());
    QCOMPARE(form.FindDialog1->windowTitle(), QStringLiteral("Найти"));
    form.Ukrainian->trigger();
    QTRY_COMPARE(form.FindDialog1->windowTitle(), QStringLiteral("Знайти"));
    QCOMPARE(form.FindDialog1->findNextButton()->text(), QStringLiteral("&Знайти далі"));
    QCOMPARE(form.FindDialog1->downButton()->text(), QStringLiteral("В&низ"));
    form.English->trigger();
    QTRY_COMPARE(form.FindDialog1->windowTitle(), QStringLiteral("Find"));
    QCOMPARE(form.FindDialog1->matchCaseBox()->text(), QStringLiteral("Match &case"));
    form.Russian->trigger();
    QTRY_COMPARE(form.FindDialog1->windowTitle(), QStringLiteral("Найти"));
    QCOMPARE(form.FindDialog1->matchCaseBox()->text(), QStringLiteral("С &учетом регистра"));
}

// A question the program asks after the switch speaks the language: New over
// a modified text asks whether to save it.
void LanguagesTest::questionsAreAskedInTheLanguage() {
    TForm1& form = start();
    form.English->trigger();
    QTest::keyClicks(form.memo1, QStringLiteral("text"));
    m_answers.enqueue(false);
    form.New1->trigger();
    QCOMPARE(m_log.questions, QStringList{QStringLiteral("Save the file?")});
    form.Russian->trigger();
    QTest::keyClicks(form.memo1, QStringLiteral("text"));
    m_answers.enqueue(false);
    form.New1->trigger();
    QCOMPARE(m_log.questions.last(), QStringLiteral("Сохранить файл?"));
}

// The message in status panel 2 when the language changes is said again in
// the new one, its argument too.
void LanguagesTest::statusMessageIsSaidAgain() {
    TForm1& form = start();
    form.NextTheme1->trigger();
    const QString russian = form.StatusBar1->panelText(2);
    QVERIFY2(russian.startsWith(QStringLiteral("Тема: ")), qPrintable(russian));
    form.English->trigger();
    QVERIFY2(QStringList({"Theme: Day", "Theme: Night", "Theme: Sepia", "Theme: Custom"})
                 .contains(form.StatusBar1->panelText(2)),
             qPrintable(form.StatusBar1->panelText(2)));
    QCoreApplication::processEvents();
    form.Ukrainian->trigger();
    QVERIFY2(form.StatusBar1->panelText(2).startsWith(QStringLiteral("Тема: ")) &&
                 !form.StatusBar1->panelText(2).contains(RussianOnly),
             qPrintable(form.StatusBar1->panelText(2)));
    form.Russian->trigger();
    QCOMPARE(form.StatusBar1->panelText(2), russian);
    form.ClearRegestry1->trigger();
    QCOMPARE(form.StatusBar1->panelText(2), QStringLiteral("реестр очищен"));
    form.English->trigger();
    QCOMPARE(form.StatusBar1->panelText(2), QStringLiteral("registry cleared"));
}

// Qt's own buttons (Yes, No, Cancel of every box and dialog) follow the
// language through Qt's translations.
void LanguagesTest::qtsOwnButtonsFollow() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_uk.qm")))
        QSKIP("Qt's translations are not installed (qt6-translations-l10n)");
    TForm1& form = start();
    form.Ukrainian->trigger();
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'),
             QStringLiteral("Скасувати"));
    QCOMPARE(box.button(QDialogButtonBox::No)->text().remove(u'&'), QStringLiteral("Ні"));
    form.English->trigger();
    QDialogButtonBox english(QDialogButtonBox::No);
    QCOMPARE(english.button(QDialogButtonBox::No)->text().remove(u'&'), QStringLiteral("No"));
    form.Russian->trigger();
    QDialogButtonBox russian(QDialogButtonBox::No);
    QCOMPARE(russian.button(QDialogButtonBox::No)->text().remove(u'&'), QStringLiteral("Нет"));
}

void LanguagesTest::firstStartFollowsTheSystem_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("viewMenu");
    QTest::newRow("LANGUAGE Ukrainian")
        << QByteArray("LANGUAGE") << QByteArray("uk:en") << QStringLiteral("&Вигляд");
    QTest::newRow("LANG English") << QByteArray("LANG") << QByteArray("en_GB.UTF-8")
                                  << QStringLiteral("&View");
    QTest::newRow("LC_MESSAGES Ukrainian")
        << QByteArray("LC_MESSAGES") << QByteArray("uk_UA.UTF-8") << QStringLiteral("&Вигляд");
    QTest::newRow("LANG German") << QByteArray("LANG") << QByteArray("de_DE.UTF-8")
                                 << QStringLiteral("&Вид");
}

// Nothing stored: the window speaks the system's language, and stores
// nothing until the user chooses.
void LanguagesTest::firstStartFollowsTheSystem() {
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(QString, viewMenu);
    qputenv(variable.constData(), value);
    TForm1& form = start();
    QCOMPARE(form.view1->title(), viewMenu);
    const InterfaceLanguage expected = systemLanguage();
    QCOMPARE(currentInterfaceLanguage(), expected);
    QCOMPARE(form.Ukrainian->isChecked(), expected == InterfaceLanguage::Ukrainian);
    QCOMPARE(form.English->isChecked(), expected == InterfaceLanguage::English);
    QCOMPARE(form.Russian->isChecked(), expected == InterfaceLanguage::Russian);
    QVERIFY(!readBytes(storePath()).contains("Language"));
}

// A program installed without its translations says which file it missed
// and where it looked, and the window opens all the same.
void LanguagesTest::missingTranslationIsSaid() {
    QTemporaryDir empty;
    TForm1::setTranslationFolder(empty.path());
    const auto back =
        qScopeGuard([] { TForm1::setTranslationFolder(QStringLiteral(FOLIVEX_TRANSLATIONS_DIR)); });
    qputenv("LANGUAGE", "en");
    TForm1& form = start();
    QCOMPARE(m_log.errors, QStringList{QStringLiteral("Не найден файл перевода folivex_en.qm в "
                                                      "папках:\n") +
                                       empty.path()});
    QVERIFY(form.isVisible());
    form.Russian->trigger();
    QCOMPARE(m_log.errors.size(), 1);
    QCOMPARE(form.view1->title(), QStringLiteral("&Вид"));
    form.Ukrainian->trigger();
    QCOMPARE(m_log.errors.size(), 2);
    QVERIFY(m_log.errors.last().contains(QStringLiteral("folivex_uk.qm")));
}

QTEST_MAIN(LanguagesTest)
#include "tst_languages.moc"
