// Times the settings store with a store of many other values, made up here:
//
//   folivex_registry_bench [--values N] [--runs N] [--hex-share PERCENT] [--dir FOLDER]
//
// The store holds N other values (10,000 by default: 100 keys of 100 values)
// beside the program's own: texts, integers, and PERCENT % (default 5) texts
// that need the hex(1) form because they hold a line break.
// Each run is one bookmark store as F6 does it: a new TRegistry, OpenKey of
// "bookmarks\1" with create, the eighteen values, CloseKey. CloseKey's commit
// takes the lock, reads and parses the whole file, applies the values, writes
// the whole file to a temporary one, flushes it to the disk and renames it.
// The commit is timed alone too (its lock file, the read and the comparison
// that finds the file as OpenKey read it, the file form and the atomic
// write), and so are the parse, the file form, the atomic write (with its
// fsync), a settings store as "Сохранить настройки" does it (OpenKey with
// create, fifteen values, CloseKey) and a read command (OpenKey without
// create and fifteen reads, parsing the program's keys alone, as the
// settings are applied at start-up).
//
// The store goes in a temporary folder under FOLDER (default: the system's
// temporary folder), which must be on the disk the real store would be on for
// the write's figure to mean anything. Times are wall-clock (CLOCK_MONOTONIC);
// the last column is the process's CPU time (CLOCK_PROCESS_CPUTIME_ID), which
// leaves out the wait for the disk and for other processes.
#include "bench/percentile.h"
#include "platform/savefile.h"
#include "store/registry.h"
#include "store/registrytree.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

double micros(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

// Half texts (every other one Cyrillic, some with backslashes), 45 %
// integers and 5 % texts that need the hex(1) form (a line break); with
// hexShare 100 every text is of that kind, the slowest form to read and
// write.
RegistryTree otherValues(int count, int hexShare) {
    RegistryTree tree;
    for (int i = 0; i < count; ++i) {
        const QString key =
            QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Vendor%1\\Product\\Settings")
                .arg(i / 100);
        const QString name = QStringLiteral("Value%1").arg(i);
        if (i % 20 < hexShare / 5)
            tree.setValue(key,
                          RegistryValue::string(name, QStringLiteral("line\nbreak %1").arg(i)));
        else if (i % 2 == 0)
            tree.setValue(key, RegistryValue::integer(name, i * 7919));
        else if (i % 4 == 1)
            tree.setValue(key,
                          RegistryValue::string(name, QStringLiteral("Некий текст %1").arg(i)));
        else
            tree.setValue(key, RegistryValue::string(
                                   name, QStringLiteral("C:\\Program Files\\App %1").arg(i)));
    }
    return tree;
}

struct Sample {
    double wall = 0;
    double cpu = 0;
};

Sample now() {
    return {micros(CLOCK_MONOTONIC), micros(CLOCK_PROCESS_CPUTIME_ID)};
}

// The last CloseKey of a bookmark store: the commit alone.
Sample lastCommit;

void storeBookmark(const QString& path, int run) {
    TRegistry reg(path);
    if (!reg.OpenKey(QStringLiteral("Software\\Zovrel\\Folivex\\bookmarks\\1"), true))
        fail(QStringLiteral("OpenKey failed"));
    reg.WriteString("file", QStringLiteral("/home/reader/Книги/Война и мир.txt"));
    reg.WriteInteger("page", run % 500 + 1);
    reg.WriteInteger("Position", run * 13 % 16384);
    reg.WriteInteger("BGColor", 0xffffff);
    reg.WriteInteger("FontColor", 0);
    reg.WriteString("Font", "Courier New");
    reg.WriteInteger("Charset", 204);
    reg.WriteInteger("FontSize", 13);
    reg.WriteBool("FontStyleBold", false);
    reg.WriteBool("FontStyleItalic", false);
    reg.WriteBool("FontStyleBoldItalic", false);
    reg.WriteBool("ToolBar", true);
    reg.WriteBool("statusbar", true);
    reg.WriteInteger("version", 4);
    reg.WriteBool("WordWrap", true);
    reg.WriteInteger("ScrollSpeed", 100);
    reg.WriteInteger("CHRS", 2);
    reg.WriteInteger("WindowState", 1);
    const Sample start = now();
    reg.CloseKey();
    const Sample end = now();
    lastCommit = {end.wall - start.wall, end.cpu - start.cpu};
}

void readSettings(const QString& path) {
    TRegistry reg(path);
    // As the start-up reads them: the program's keys alone.
    reg.LimitReadsTo(QStringLiteral("Software\\Zovrel\\Folivex"));
    if (!reg.OpenKey(QStringLiteral("Software\\Zovrel\\Folivex\\Options"), false))
        fail(QStringLiteral("the settings key is missing"));
    volatile qsizetype sink =
        reg.ReadInteger("BGColor") + reg.ReadInteger("FontColor") + reg.ReadString("Font").size() +
        reg.ReadInteger("FontSize") + reg.ReadBool("FontStyleBold") +
        reg.ReadBool("FontStyleItalic") + reg.ReadBool("FontStyleBoldItalic") +
        reg.ReadBool("ToolBar") + reg.ReadBool("statusbar") + reg.ReadBool("Wordwrap") +
        reg.ReadBool("ShowHints") + reg.ReadBool("ShowTime") + reg.ReadBool("MultiPageScroll") +
        reg.ReadInteger("ScrollSpeed") + reg.ReadInteger("WindowState");
    reg.CloseKey();
    (void)sink;
}

void writeSettings(const QString& path) {
    TRegistry reg(path);
    if (!reg.OpenKey(QStringLiteral("Software\\Zovrel\\Folivex\\Options"), true))
        fail(QStringLiteral("OpenKey failed"));
    for (const char* name : {"BGColor", "FontColor", "FontSize", "FontStyleBold", "FontStyleItalic",
                             "FontStyleBoldItalic", "ToolBar", "statusbar", "Wordwrap", "ShowHints",
                             "ShowTime", "MultiPageScroll", "ScrollSpeed", "WindowState"})
        reg.WriteInteger(name, 1);
    reg.WriteString("Font", "Courier New");
    reg.CloseKey();
}

struct Timing {
    const char* name;
    std::function<void(int)> run;
    std::vector<double> wall;
    std::vector<double> cpu;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int values = 10000, runs = 200, hexShare = 5;
    QString base = QDir::tempPath();
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--values")
            values = args[i + 1].toInt();
        else if (args[i] == "--runs")
            runs = args[i + 1].toInt();
        else if (args[i] == "--dir")
            base = args[i + 1];
        else if (args[i] == "--hex-share")
            hexShare = args[i + 1].toInt();
        else
            fail("usage: folivex_registry_bench [--values N] [--runs N] [--hex-share PERCENT] "
                 "[--dir FOLDER]");
    }

    QTemporaryDir folder(base + "/folivex-registry-bench-XXXXXX");
    if (!folder.isValid()) fail("cannot make a folder under " + base);
    const QString path = folder.filePath("folivex/registry.reg");
    makeFolders(folder.filePath("folivex"), 0700);
    saveFileAtomically(path, formatRegistryFile(otherValues(values, hexShare)));
    writeSettings(path);
    storeBookmark(path, 0);
    const QByteArray file = readWholeFile(path, qint64(1) << 30).bytes;
    const RegistryParseResult parsed = parseRegistryFile(file);
    if (!parsed.ok()) fail("the store does not parse: " + parsed.error);
    const QString scratch = folder.filePath("folivex/scratch.reg");
    SaveOptions privateFile;
    privateFile.newFileMode = 0600;

    volatile qsizetype sink = 0;
    std::vector<Timing> timings = {
        {"bookmark store (F6)", [&](int run) { storeBookmark(path, run); }, {}, {}},
        {"  its commit (CloseKey)", {}, {}, {}},
        {"settings store (menu)", [&](int) { writeSettings(path); }, {}, {}},
        {"settings read (start-up)", [&](int) { readSettings(path); }, {}, {}},
        {"  parse", [&](int) { sink = sink + parseRegistryFile(file).errorLine; }, {}, {}},
        {"  file form", [&](int) { sink = sink + formatRegistryFile(parsed.tree).size(); }, {}, {}},
        {"  atomic write", [&](int) { saveFileAtomically(scratch, file, privateFile); }, {}, {}},
    };
    // Untimed warm-up, then the timings take turns run by run.
    for (int run = 0; run < 10; ++run)
        for (Timing& timing : timings)
            if (timing.run) timing.run(run);
    for (int run = 0; run < runs; ++run) {
        for (Timing& timing : timings) {
            if (!timing.run) { // the commit of the bookmark store just timed
                timing.wall.push_back(lastCommit.wall);
                timing.cpu.push_back(lastCommit.cpu);
                continue;
            }
            const Sample start = now();
            timing.run(run);
            const Sample end = now();
            timing.wall.push_back(end.wall - start.wall);
            timing.cpu.push_back(end.cpu - start.cpu);
        }
    }

    std::printf("store: %lld bytes, %d other values (%d %% in hex(1) form); %d runs each after 10 "
                "warm-up runs; folder %s\n",
                static_cast<long long>(file.size()), values, hexShare, runs,
                qPrintable(folder.path()));
    std::printf("%-26s %10s %10s %10s %10s %10s\n", "", "median ms", "p95 ms", "min ms", "max ms",
                "CPU med ms");
    for (const Timing& timing : timings) {
        const auto [low, high] = std::minmax_element(timing.wall.begin(), timing.wall.end());
        std::printf("%-26s %10.3f %10.3f %10.3f %10.3f %10.3f\n", timing.name,
                    percentile(timing.wall, 0.5) / 1e3, percentile(timing.wall, 0.95) / 1e3,
                    *low / 1e3, *high / 1e3, percentile(timing.cpu, 0.5) / 1e3);
    }
    return 0;
}
