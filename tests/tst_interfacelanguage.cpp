// The interface's language in the core: the stored codes, the system's
// language at a first start, the store's value, and the translations as
// they are installed in the application, the program's and Qt's own.
#include "language/interfacelanguage.h"
#include "store/registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// Tests how the interface language is chosen, stored and applied. A language comes from the
// environment variables or from the code kept in the store, and applyInterfaceLanguage() then
// loads its translations from a list of folders. Russian is the language of the source texts, so
// it works without a translation file of the program. Applying a language changes state of the
// whole process, namely the installed translations and the default locale, so the tests that
// switch it finish by applying Russian. Messages already shown are handled last: they are turned
// from one language into the next after each switch.
Q_DECLARE_METATYPE(InterfaceLanguage)

class InterfaceLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void codesAreStoredAsTheyAre();
    void systemLanguage_data();
    void systemLanguage();
    void languageIsStoredAndReadBack();
    void unknownStoredCodeCountsAsNone();
    void translationsAreInstalledAndTakenBack();
    void qtsOwnTextsFollow();
    void missingTranslationIsSaid();
    void shownTextsAreMadeAgain_data();
    void shownTextsAreMadeAgain();
};

void InterfaceLanguageTest::codesAreStoredAsTheyAre() {
    QCOMPARE(languageCode(InterfaceLanguage::Russian), QStringLiteral("ru"));
    QCOMPARE(languageCode(InterfaceLanguage::Ukrainian), QStringLiteral("uk"));
    QCOMPARE(languageCode(InterfaceLanguage::English), QStringLiteral("en"));
    // The round trip ties the two functions together: a code changed in one of them alone would
    // make stored settings unreadable.
    for (const InterfaceLanguage language :
         {InterfaceLanguage::Russian, InterfaceLanguage::Ukrainian, InterfaceLanguage::English})
        QCOMPARE(languageOfCode(languageCode(language)), language);
    // The match is exact, with no folding of case and no cutting at the underscore. Locale names
    // such as uk_UA are the business of systemLanguage(), not of the stored code.
    QCOMPARE(languageOfCode(QStringLiteral("UK")), std::nullopt);
    QCOMPARE(languageOfCode(QStringLiteral("uk_UA")), std::nullopt);
    QCOMPARE(languageOfCode(QString()), std::nullopt);
}

void InterfaceLanguageTest::systemLanguage_data() {
    // The four text columns carry the exact names of the environment variables, because the test
    // fetches them by those names in a loop. Renaming a column here means renaming it there too.
    QTest::addColumn<QString>("LANGUAGE");
    QTest::addColumn<QString>("LC_ALL");
    QTest::addColumn<QString>("LC_MESSAGES");
    QTest::addColumn<QString>("LANG");
    QTest::addColumn<InterfaceLanguage>("expected");
    const auto uk = InterfaceLanguage::Ukrainian;
    const auto en = InterfaceLanguage::English;
    const auto ru = InterfaceLanguage::Russian;
    QTest::newRow("nothing set") << ""
                                 << ""
                                 << ""
                                 << "" << ru;
    QTest::newRow("LANG Ukrainian") << ""
                                    << ""
                                    << ""
                                    << "uk_UA.UTF-8" << uk;
    QTest::newRow("LANG English") << ""
                                  << ""
                                  << ""
                                  << "en_US.UTF-8" << en;
    QTest::newRow("LANG Russian") << ""
                                  << ""
                                  << ""
                                  << "ru_RU.UTF-8" << ru;
    // A language the interface does not have falls back to Russian, not to English.
    QTest::newRow("LANG German") << ""
                                 << ""
                                 << ""
                                 << "de_DE.UTF-8" << ru;
    QTest::newRow("LANG C") << ""
                            << ""
                            << ""
                            << "C.UTF-8" << ru;
    QTest::newRow("LANG POSIX") << ""
                                << ""
                                << ""
                                << "POSIX" << ru;
    QTest::newRow("LANG bare uk") << ""
                                  << ""
                                  << ""
                                  << "uk" << uk;
    QTest::newRow("LC_MESSAGES over LANG") << ""
                                           << ""
                                           << "en_GB.UTF-8"
                                           << "uk_UA.UTF-8" << en;
    // All three locale variables name different languages, so the result shows which one was used.
    QTest::newRow("LC_ALL over LC_MESSAGES") << ""
                                             << "uk_UA.UTF-8"
                                             << "en_GB.UTF-8"
                                             << "ru_RU" << uk;
    // The value C names no language of the interface, yet it ends the search: LC_MESSAGES and LANG
    // both say Ukrainian and are not asked. Passing over an unknown value to the next variable
    // would break this row.
    QTest::newRow("LC_ALL C decides") << ""
                                      << "C"
                                      << "uk_UA.UTF-8"
                                      << "uk_UA.UTF-8" << ru;
    QTest::newRow("LANGUAGE over LC_ALL") << "en"
                                          << "uk_UA.UTF-8"
                                          << ""
                                          << "" << en;
    // The list is in order of preference, separated by colons; uk comes first and wins over the
    // later entries and over LANG.
    QTest::newRow("LANGUAGE list, first entry") << "uk:en:ru"
                                                << ""
                                                << ""
                                                << "en_US.UTF-8" << uk;
    // The two leading colons make two empty entries. The first one with text is en_GB, whose
    // country part does not matter, and uk after it is not reached.
    QTest::newRow("LANGUAGE list, empty entries skipped") << "::en_GB:uk"
                                                          << ""
                                                          << ""
                                                          << "" << en;
    // A list without a single usable entry counts as not set, so the search goes on to LANG and
    // finds Ukrainian. This differs from LC_ALL holding C, which stops it.
    QTest::newRow("LANGUAGE of colons only") << ":::"
                                             << ""
                                             << ""
                                             << "uk_UA.UTF-8" << uk;
    // Russian is also the fallback, so the other values matter here: had the ru entry been
    // ignored, the answer would be Ukrainian from the list or English from LANG.
    QTest::newRow("LANGUAGE Russian first") << "ru:uk"
                                            << ""
                                            << ""
                                            << "en_US.UTF-8" << ru;
    QTest::newRow("empty LC_ALL passes on") << ""
                                            << ""
                                            << ""
                                            << "en_US.UTF-8" << en;
    // UK_UA is not matched with uk, so the fallback applies.
    QTest::newRow("case matters") << ""
                                  << ""
                                  << ""
                                  << "UK_UA" << ru;
    // Esperanto shares its first letter with English: the whole language part must match.
    QTest::newRow("English-like name") << ""
                                       << ""
                                       << ""
                                       << "eo.UTF-8" << ru;
}

void InterfaceLanguageTest::systemLanguage() {
    QFETCH(InterfaceLanguage, expected);
    QHash<QByteArray, QByteArray> variables;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        // QFETCH would need a local variable named after each column, so the loop asks qData()
        // instead. It returns an untyped pointer to the row's value, and the cast holds because
        // these columns are declared as QString.
        const auto* value = static_cast<const QString*>(QTest::qData(name, QMetaType::QString));
        variables.insert(name, value->toUtf8());
    }
    // The leading colons pick the free function, which the test method of the same name would
    // otherwise hide. The lookup is passed in as a function, so the rows decide the answer and the
    // environment of the test run does not.
    QCOMPARE(::systemLanguage([&](const char* name) { return variables.value(name); }), expected);
}

void InterfaceLanguageTest::languageIsStoredAndReadBack() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("registry.reg"));
    {
        // Each block ends the life of its store, so the next one has to find the value through a
        // new object on the same path.
        TRegistry store(path);
        QCOMPARE(storedLanguage(store), std::nullopt);
        QVERIFY(storeLanguage(store, InterfaceLanguage::Ukrainian));
    }
    {
        TRegistry store(path);
        QCOMPARE(storedLanguage(store), InterfaceLanguage::Ukrainian);
        // Overwrites the Ukrainian code written above; the checks below expect English in the file
        // and on reading back.
        QVERIFY(storeLanguage(store, InterfaceLanguage::English));
    }
    QFile file(path);
    // Reads the raw file, since going through storedLanguage() alone would not show under which
    // key and in what form the value was written.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The stored value is the code, never a translated name.
    QVERIFY2(bytes.contains("\"Language\"=\"en\""), bytes.constData());
    // In the program's key: the options' key holds the saved settings only.
    QVERIFY(bytes.contains("[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex]\n\"Language\""));
    QVERIFY(!bytes.contains("Options"));
    TRegistry store(path);
    QCOMPARE(storedLanguage(store), InterfaceLanguage::English);
}

void InterfaceLanguageTest::unknownStoredCodeCountsAsNone() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("registry.reg"));
    {
        TRegistry store(path);
        QVERIFY(store.OpenKey(QStringLiteral("Software\\Zovrel\\Folivex"), true));
        // Written by hand because storeLanguage() takes the enum and cannot produce a bad value.
        // The text is the language's own name, not its code.
        store.WriteString(LanguageValueName, QStringLiteral("Українська"));
        store.CloseKey();
    }
    TRegistry store(path);
    // An unknown code gives the same answer as a store in which no language was ever saved, so a
    // caller needs to handle one case only.
    QCOMPARE(storedLanguage(store), std::nullopt);
}

void InterfaceLanguageTest::translationsAreInstalledAndTakenBack() {
    // The macro comes from outside this file and must expand to a plain string literal, as
    // QStringLiteral accepts nothing else.
    const QStringList folders{QStringLiteral(FOLIVEX_TRANSLATIONS_DIR)};
    const char* source = "&Файл";
    QVERIFY(applyInterfaceLanguage(InterfaceLanguage::Ukrainian, folders));
    QCOMPARE(currentInterfaceLanguage(), InterfaceLanguage::Ukrainian);
    // Uses the View caption because the word for File is spelled alike in Russian and Ukrainian
    // and would not prove that a translation was loaded.
    QCOMPARE(QCoreApplication::translate("Commands", "&Вид"), QStringLiteral("&Вигляд"));
    // A default-constructed QLocale is the application's default locale, so this shows that number
    // and date formats follow the language too.
    QCOMPARE(QLocale().name(), QStringLiteral("uk_UA"));
    QVERIFY(applyInterfaceLanguage(InterfaceLanguage::English, folders));
    QCOMPARE(QCoreApplication::translate("Commands", source), QStringLiteral("&File"));
    QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
    // Back to the source language: the texts as the code writes them.
    QVERIFY(applyInterfaceLanguage(InterfaceLanguage::Russian, folders));
    // translate() returns its source text when no translation matches. Were the English one still
    // installed, this would give &File.
    QCOMPARE(QCoreApplication::translate("Commands", source), QString::fromUtf8(source));
    QCOMPARE(QLocale().name(), QStringLiteral("ru_RU"));
}

// Yes, No and Cancel, and Qt's own dialogs, come from Qt's translations.
void InterfaceLanguageTest::qtsOwnTextsFollow() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_uk.qm")))
        QSKIP("Qt's translations are not installed (qt6-translations-l10n)");
    const QStringList folders{QStringLiteral(FOLIVEX_TRANSLATIONS_DIR)};
    QVERIFY(applyInterfaceLanguage(InterfaceLanguage::Ukrainian, folders));
    // Qt's own source texts are English, unlike the program's, and QPlatformTheme is the context
    // of its standard button captions.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    // Looks for the word inside the caption, so a mnemonic mark in front of it does not matter.
    QVERIFY2(cancel.contains(QStringLiteral("Скасувати")), qPrintable(cancel));
    QVERIFY(applyInterfaceLanguage(InterfaceLanguage::English, folders));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QVERIFY(applyInterfaceLanguage(InterfaceLanguage::Russian, folders));
    // Here Russian does need a translation: without Qt's Russian file the caption would stay
    // Cancel.
    QVERIFY(
        QCoreApplication::translate("QPlatformTheme", "Cancel").contains(QStringLiteral("Отмена")));
    // Succeeds with no folders at all, as the program's texts need no file in Russian.
    QVERIFY(applyInterfaceLanguage(InterfaceLanguage::Russian, {}));
}

// Without the program's file the texts stay Russian, and the caller hears
// of it.
void InterfaceLanguageTest::missingTranslationIsSaid() {
    QTemporaryDir empty;
    // The return value is how the caller learns that the language's file was not found.
    QVERIFY(!applyInterfaceLanguage(InterfaceLanguage::English, {empty.path()}));
    QCOMPARE(QCoreApplication::translate("Commands", "&Вид"), QStringLiteral("&Вид"));
    // The same empty folder is no failure for Russian.
    QVERIFY(applyInterfaceLanguage(InterfaceLanguage::Russian, {empty.path()}));
}

void InterfaceLanguageTest::shownTextsAreMadeAgain_data() {
    QTest::addColumn<QString>("ukrainian");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    // The path is chosen to mislead: it contains a colon, a %1 and the beginning of another
    // message of the program. It must pass through as plain text, neither filled in nor
    // translated.
    const QString path = QStringLiteral("/tmp/Тема: %1 книга.txt");
    QTest::newRow("a text alone") << "реєстр очищено"
                                  << "registry cleared"
                                  << "реестр очищен";
    // Both the message and its argument change: Ніч becomes Night and then Ночь. Translating the
    // frame alone would leave a mixed text.
    QTest::newRow("an argument that is a text too") << "Тема: Ніч"
                                                    << "Theme: Night"
                                                    << "Тема: Ночь";
    QTest::newRow("a number") << "продовжено зі стор 12"
                              << "continued from page 12"
                              << "продолжено со стр 12";
    QTest::newRow("a file name with a placeholder and a colon")
        << "немає файлу " + path + ": його прибрано з останніх"
        << path + " is gone: it was removed from the recent files"
        << "нет файла " + path + ": он убран из последних";
    // The frame has two placeholders with a colon and a space between them, and the second
    // argument contains the same separator. The expected split is 3 and bad: tag.
    QTest::newRow("two arguments") << "FB2: помилка в рядку 3: bad: tag"
                                   << "FB2: error on line 3: bad: tag"
                                   << "FB2: ошибка в строке 3: bad: tag";
    // A text that matches no message comes back as it was, in each language.
    QTest::newRow("no text of the program") << "Привіт, світе"
                                            << "Привіт, світе"
                                            << "Привіт, світе";
    QTest::newRow("nothing") << ""
                             << ""
                             << "";
}

// A message made in one language is made again in the next: the window's
// status panel is not left in the language the user left.
void InterfaceLanguageTest::shownTextsAreMadeAgain() {
    QFETCH(QString, ukrainian);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    const QStringList folders{QStringLiteral(FOLIVEX_TRANSLATIONS_DIR)};
    QVERIFY(applyInterfaceLanguage(InterfaceLanguage::Ukrainian, folders));
    // The texts as the program makes them.
    const QString path = QStringLiteral("/tmp/Тема: %1 книга.txt");
    // Built while Ukrainian is in force, with the same contexts and source texts as the program's
    // messages. A single arg() call leaves the %1 inside the path alone, because inserted text is
    // not scanned again; the FB2 message chains two calls, which is harmless since its first
    // argument is a number.
    const QStringList made{
        QCoreApplication::translate("Settings", "реестр очищен"),
        QCoreApplication::translate("Settings", "Тема: %1")
            .arg(QCoreApplication::translate("Settings", "Ночь")),
        QCoreApplication::translate("Settings", "продолжено со стр %1").arg(12),
        QCoreApplication::translate("Settings", "нет файла %1: он убран из последних").arg(path),
        QCoreApplication::translate("Fb2", "FB2: ошибка в строке %1: %2").arg(3).arg("bad: tag"),
    };
    // The rows' Ukrainian is what the program makes.
    if (english != ukrainian) QVERIFY2(made.contains(ukrainian), qPrintable(made.join(u'\n')));
    QVERIFY(applyInterfaceLanguage(InterfaceLanguage::English, folders));
    // The call follows the switch: it gets the old text alone and answers in the language now in
    // force. The steps form a circle, Ukrainian to English to Russian and back, so each language
    // serves once as the origin and once as the goal.
    QCOMPARE(retranslatedText(ukrainian), english);
    QVERIFY(applyInterfaceLanguage(InterfaceLanguage::Russian, folders));
    QCOMPARE(retranslatedText(english), russian);
    QVERIFY(applyInterfaceLanguage(InterfaceLanguage::Ukrainian, folders));
    QCOMPARE(retranslatedText(russian), ukrainian);
    QVERIFY(applyInterfaceLanguage(InterfaceLanguage::Russian, folders));
}

// Translations and the default locale need an application object but no window system, so the test
// runs without a display.
QTEST_GUILESS_MAIN(InterfaceLanguageTest)
#include "tst_interfacelanguage.moc"
