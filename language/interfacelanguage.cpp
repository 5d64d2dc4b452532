#include "language/interfacelanguage.h"

#include "store/registry.h"
#include "store/storekeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QTranslator>

#include <algorithm>
#include <memory>
#include <vector>

QString languageCode(InterfaceLanguage language) {
    switch (language) {
    case InterfaceLanguage::Ukrainian:
        return QStringLiteral("uk");
    case InterfaceLanguage::English:
        return QStringLiteral("en");
    case InterfaceLanguage::Russian:
        break;
    }
    return QStringLiteral("ru");
}

std::optional<InterfaceLanguage> languageOfCode(const QString& code) {
    for (const InterfaceLanguage language :
         {InterfaceLanguage::Russian, InterfaceLanguage::Ukrainian, InterfaceLanguage::English}) {
        if (code == languageCode(language)) return language;
    }
    return std::nullopt;
}

InterfaceLanguage systemLanguage(const std::function<QByteArray(const char*)>& variable) {
    QByteArray locale;
    for (const QByteArray& entry : variable("LANGUAGE").split(':')) {
        if (!entry.isEmpty()) {
            locale = entry;
            break;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!locale.isEmpty()) break;
        locale = variable(name);
    }
    if (locale.startsWith("uk")) return InterfaceLanguage::Ukrainian;
    if (locale.startsWith("en")) return InterfaceLanguage::English;
    return InterfaceLanguage::Russian;
}

InterfaceLanguage systemLanguage() {
    return systemLanguage([](const char* name) { return qgetenv(name); });
}

std::optional<InterfaceLanguage> storedLanguage(TRegistry& store) {
    if (!store.OpenKey(StoreKeys::Program, false)) return std::nullopt;
    std::optional<InterfaceLanguage> language;
    if (store.ValueExists(LanguageValueName))
        language = languageOfCode(store.ReadString(LanguageValueName));
    store.CloseKey();
    return language;
}

bool storeLanguage(TRegistry& store, InterfaceLanguage language) {
    if (!store.OpenKey(StoreKeys::Program, true)) return false;
    store.WriteString(LanguageValueName, languageCode(language));
    store.CloseKey();
    return true;
}

QStringList translationFolderCandidates(const QString& executableFolder) {
    const QDir folder(executableFolder);
    return {folder.filePath(QStringLiteral("translations")),
            QDir::cleanPath(folder.filePath(QStringLiteral("../share/folivex/translations")))};
}

namespace {

// Where a text the translation gave came from.
struct Source {
    QByteArray context;
    QByteArray source;
    QByteArray disambiguation;
    int n = -1;
};

// Every text the translation has given, in whichever language, with where
// it came from: a text shown before a change of language is given again
// from its source. Translations may be asked for on any thread.
QMutex g_madeMutex;
QHash<QString, Source> g_made;

// Asked first for every text: gives the program's translation of it (none
// in Russian, the source language) and remembers what it gave.
class RecordingTranslator : public QTranslator {
public:
    explicit RecordingTranslator(std::unique_ptr<QTranslator> program)
        : m_program(std::move(program)) {}

    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        QString text =
            m_program ? m_program->translate(context, source, disambiguation, n) : QString();
        if (source && *source) {
            const QMutexLocker lock(&g_madeMutex);
            g_made.insert(text.isEmpty() ? QString::fromUtf8(source) : text,
                          {context, source, disambiguation, n});
        }
        return text;
    }
    bool isEmpty() const override { return false; }

private:
    std::unique_ptr<QTranslator> m_program;
};

InterfaceLanguage g_language = InterfaceLanguage::Russian;
// Installed in the application while their language is chosen; replaced
// whole by the next choice.
std::unique_ptr<QTranslator> g_program;
std::unique_ptr<QTranslator> g_qt;

const QRegularExpression Placeholder(QStringLiteral("%(\\d+)"));

QString translated(const Source& from) {
    return QCoreApplication::translate(from.context.constData(), from.source.constData(),
                                       from.disambiguation.constData(), from.n);
}

// `text` with each %N replaced by the argument of that number, in one pass.
QString filledIn(const QString& text, const QHash<int, QString>& arguments) {
    QString result;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& match : Placeholder.globalMatch(text)) {
        result += QStringView(text).sliced(last, match.capturedStart() - last);
        result += arguments.value(match.captured(1).toInt(), match.captured());
        last = match.capturedEnd();
    }
    result += QStringView(text).sliced(last);
    return result;
}

} // namespace

void rememberTranslatedTexts() {
    if (g_program) return;
    g_program = std::make_unique<RecordingTranslator>(nullptr);
    QCoreApplication::installTranslator(g_program.get());
}

QString retranslatedText(const QString& shown) {
    if (shown.isEmpty()) return shown;
    QHash<QString, Source> made;
    {
        const QMutexLocker lock(&g_madeMutex);
        made = g_made;
    }
    if (const auto exact = made.constFind(shown); exact != made.cend()) return translated(*exact);
    // A text with arguments: the one whose fixed part is longest wins.
    struct Candidate {
        qsizetype fixed;
        QString text;
    };
    std::vector<Candidate> candidates;
    for (auto it = made.cbegin(); it != made.cend(); ++it) {
        if (!it.key().contains(Placeholder)) continue;
        candidates.push_back({it.key().size() - it.key().count(u'%') * 2, it.key()});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.fixed > b.fixed; });
    for (const Candidate& candidate : candidates) {
        QString pattern;
        QList<int> numbers;
        qsizetype last = 0;
        for (const QRegularExpressionMatch& match : Placeholder.globalMatch(candidate.text)) {
            pattern += QRegularExpression::escape(
                QStringView(candidate.text).sliced(last, match.capturedStart() - last));
            pattern += QStringLiteral("(.*?)");
            numbers << match.captured(1).toInt();
            last = match.capturedEnd();
        }
        pattern += QRegularExpression::escape(QStringView(candidate.text).sliced(last));
        const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern),
                                       QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = whole.match(shown);
        if (!match.hasMatch()) continue;
        QHash<int, QString> arguments;
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            const QString argument = match.captured(int(i) + 1);
            const auto own = made.constFind(argument);
            arguments.insert(numbers[i], own != made.cend() && !argument.contains(Placeholder)
                                             ? translated(*own)
                                             : argument);
        }
        return filledIn(translated(made.value(candidate.text)), arguments);
    }
    return shown;
}

InterfaceLanguage currentInterfaceLanguage() {
    return g_language;
}

bool applyInterfaceLanguage(InterfaceLanguage language, const QStringList& folders) {
    const QString code = languageCode(language);
    auto program = std::make_unique<QTranslator>();
    bool found = false;
    // Russian is the source language: no file, the texts as written.
    if (language != InterfaceLanguage::Russian) {
        for (const QString& folder : folders) {
            if (program->load(QStringLiteral("folivex_") + code, folder)) {
                found = true;
                break;
            }
        }
    }
    // Qt's own texts (Yes, No, Cancel, the file, font and colour dialogs),
    // Russian ones too: the desktop may speak another language.
    auto qt = std::make_unique<QTranslator>();
    const bool qtFound = qt->load(QStringLiteral("qtbase_") + code,
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath));

    if (g_program) QCoreApplication::removeTranslator(g_program.get());
    if (g_qt) QCoreApplication::removeTranslator(g_qt.get());
    g_program.reset();
    g_qt.reset();
    g_language = language;
    // The help and anything else that asks QLocale() follow the language.
    QLocale::setDefault(QLocale(code));
    if (qtFound) {
        QCoreApplication::installTranslator(qt.get());
        g_qt = std::move(qt);
    }
    // Installed last, so asked first; in Russian too, where it only
    // remembers the texts given.
    g_program = std::make_unique<RecordingTranslator>(found ? std::move(program) : nullptr);
    QCoreApplication::installTranslator(g_program.get());
    return found || language == InterfaceLanguage::Russian;
}
