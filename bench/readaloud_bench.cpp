// Reading aloud against a speech-dispatcher of its own (the tests' one:
// espeak-ng, sound to libao's null driver):
//
//   folivex_readaloud_bench [--rounds N]
//
// "first": F10 (the "Читать вслух" item triggered, as its key does) to the
// first sentence handed to the service (say() returned). "fresh window": a
// window that has never spoken, so the connection to the service is made at
// the press, N windows one after the other; the very first of the process
// (the library's first use too) is shown on its own. "again": later presses
// in one window, after "Остановить чтение". "connect" is a connection alone,
// "voice list" what the voice dialog waits for (in a thread of its own);
// "dialog" the voice dialog on Qt's widgets with the service's voices: open
// to shown (the Russian ones), "Все языки" chosen, a search typed at once.
//
// "gap": the silence between two sentences, read off the service's own log
// (LogLevel 4 times every piece of sound it plays): from the end of one
// utterance's sound to the first sound of the next. The same is measured for
// two `spd-say -w` utterances run one after the other, in turns with the
// program's on the same service: the service's own gap, which reading aloud
// should stay within 1.2 times of.
#include "app/folxmain.h"
#include "bench/benchdialogs.h"
#include "bench/benchtiming.h"
#include "bench/percentile.h"
#include "speech/speaker.h"
#include "tests/support/speechservice.h"
#include "widgets/dialogs.h"
#include "widgets/memoview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The service's log from byte `from` on: for each utterance the time its
// first sound went out and the time its sound ended, in microseconds.
struct Utterance {
    double firstSound = 0;
    double end = 0;
};

std::vector<Utterance> utterancesIn(const QString& log, qint64 from) {
    QFile file(log);
    std::vector<Utterance> found;
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from)) return found;
    static const QRegularExpression stamp(
        QStringLiteral(R"(^\[\w+ \w+ +\d+ (\d+):(\d+):(\d+) \d+ : (\d+)\])"));
    std::optional<Utterance> open;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        const auto match = stamp.match(line);
        if (!match.hasMatch()) continue;
        const double at = ((match.captured(1).toDouble() * 60 + match.captured(2).toDouble()) * 60 +
                           match.captured(3).toDouble()) *
                              1e6 +
                          match.captured(4).toDouble();
        if (line.contains(QStringLiteral("samples to audio")) && !open) open = Utterance{at, 0};
        if (line.contains(QStringLiteral("playback thread reporting end")) && open) {
            open->end = at;
            found.push_back(*open);
            open.reset();
        }
    }
    return found;
}

qint64 sizeOf(const QString& path) {
    return QFileInfo(path).size();
}

void waitUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void printRow(const char* name, const std::vector<double>& samples) {
    std::printf("%-36s %6zu %9.2f %9.2f %9.2f\n", name, samples.size(),
                percentile(samples, 0.5) / 1000, percentile(samples, 0.95) / 1000,
                percentile(samples, 1.0) / 1000);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int rounds = 20;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--rounds") rounds = std::max(2, atoi(argv[i + 1]));
    }
    SpeechService service;
    if (const QString unavailable = service.start(4); !unavailable.isEmpty()) {
        std::fprintf(stderr, "the speech service cannot run here: %s\n", qPrintable(unavailable));
        return 77;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("text.txt");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        for (int n = 1; n <= 40; ++n)
            file.write(QStringLiteral("Предложение номер %1 читается вслух, и в нем есть слова. ")
                           .arg(n)
                           .toUtf8());
    }
    const auto windowPress = [&](TForm1& form) {
        double handed = 0;
        const auto connection = QObject::connect(&form.speaker(), &Speaker::saying, [&] {
            if (handed == 0) handed = wallMicros();
        });
        form.memo1->setFocus();
        const double start = wallMicros();
        form.ReadAloud1->trigger();
        QObject::disconnect(connection);
        return handed - start;
    };
    const auto openWindow = [&](TForm1& form) {
        form.setStorePath(dir.filePath("registry.reg"));
        form.show();
        settle();
        form.runCommand([&] { form.Readfile(form.requestFor(path, false)); });
        settle();
    };

    // Fresh windows: the connection made at the press.
    std::vector<double> fresh;
    for (int i = 0; i < rounds; ++i) {
        TForm1 window(QStringList(), dir.path(), std::make_unique<RecordingDialogs>());
        openWindow(window);
        fresh.push_back(windowPress(window));
        window.StopReadingClick();
        window.close();
        settle();
    }

    TForm1 form(QStringList(), dir.path(), std::make_unique<RecordingDialogs>());
    openWindow(form);
    fresh.push_back(windowPress(form));
    form.StopReadingClick();
    settle();
    std::vector<double> connect;
    for (int i = 0; i < rounds; ++i) {
        Speaker speaker;
        const double start = wallMicros();
        form.runCommand([&] { speaker.connectService(); });
        connect.push_back(wallMicros() - start);
    }

    std::vector<double> warm;
    for (int i = 0; i < rounds; ++i) {
        warm.push_back(windowPress(form));
        form.StopReadingClick();
        settle();
    }

    std::vector<double> listing;
    VoiceListing listed;
    for (int i = 0; i < 3; ++i) {
        VoiceListing voices;
        const double start = wallMicros();
        voices.start();
        waitUntil([&] { return voices.state() != VoiceListing::State::Listing; });
        listing.push_back(wallMicros() - start);
        if (i == 0) {
            std::printf("voices listed: %lld\n", static_cast<long long>(voices.voices().size()));
            listed.finish(voices.voices());
        }
    }

    // The voice dialog with the voices listed: from its open to its list
    // shown (the Russian voices), and each filter step as the user takes it.
    std::vector<double> dialogShown, allLanguages, searched;
    for (int i = 0; i < rounds; ++i) {
        QtDialogs real(&form);
        VoiceDialog dialog;
        dialog.voices = &listed;
        dialog.textLanguage = QStringLiteral("ru");
        double opened = 0;
        QTimer::singleShot(0, &form, [&] {
            dialogShown.push_back(wallMicros() - opened);
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box) return;
            auto* languages = box->findChild<QComboBox*>(QStringLiteral("languages"));
            auto* search = box->findChild<QLineEdit*>(QStringLiteral("search"));
            if (!languages || !search) return box->reject();
            double start = wallMicros();
            languages->setCurrentIndex(0);
            allLanguages.push_back(wallMicros() - start);
            start = wallMicros();
            search->setText(QStringLiteral("alex"));
            searched.push_back(wallMicros() - start);
            box->reject();
        });
        opened = wallMicros();
        real.execute(dialog);
    }

    // The gaps, taken in turns so that both see the same load of the
    // machine: the program reads the text's first nine sentences (eight
    // gaps), then the service's own gap between pairs of spd-say utterances,
    // four pairs; `rounds` / 4 turns.
    std::vector<double> programGaps, serviceGaps;
    for (int turn = 0; turn < std::max(1, rounds / 4); ++turn) {
        const qint64 programFrom = sizeOf(service.logPath());
        form.memo1->setSelStart(0);
        form.memo1->setSelLength(0);
        size_t said = 0;
        const auto counting = QObject::connect(&form.speaker(), &Speaker::saying, [&] { ++said; });
        form.ReadAloud1->trigger();
        waitUntil([&] { return said > 9 || !form.readingAloud(); });
        form.StopReadingClick();
        QObject::disconnect(counting);
        const auto heard = utterancesIn(service.logPath(), programFrom);
        for (size_t i = 1; i < heard.size() && i < 9; ++i)
            programGaps.push_back(heard[i].firstSound - heard[i - 1].end);
        settle();

        for (int pair = 0; pair < 4; ++pair) {
            const qint64 from = sizeOf(service.logPath());
            for (int n = 1; n <= 2; ++n) {
                QProcess::execute(QStringLiteral("spd-say"),
                                  {QStringLiteral("-w"), QStringLiteral("-l"), QStringLiteral("ru"),
                                   QStringLiteral("Предложение номер %1 читается вслух, и в нем "
                                                  "есть слова.")
                                       .arg(n)});
            }
            const auto pairHeard = utterancesIn(service.logPath(), from);
            if (pairHeard.size() == 2)
                serviceGaps.push_back(pairHeard[1].firstSound - pairHeard[0].end);
        }
    }

    std::printf("%-36s %6s %9s %9s %9s\n", "ms", "n", "median", "p95", "max");
    printRow("first: F10, first of the process", {fresh.front()});
    printRow("first: F10, fresh window", fresh);
    printRow("first: F10, again", warm);
    printRow("connect alone", connect);
    printRow("voice list (dialog)", listing);
    printRow("dialog: open to shown", dialogShown);
    printRow("dialog: every language shown", allLanguages);
    printRow("dialog: search \"alex\" typed", searched);
    printRow("gap: reading aloud", programGaps);
    printRow("gap: two spd-say -w", serviceGaps);
    const double ratio = percentile(programGaps, 0.5) / percentile(serviceGaps, 0.5);
    std::printf("gap ratio (medians): %.3f\n", ratio);
    form.close();
    return 0;
}
