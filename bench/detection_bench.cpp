// The detection's side of bench/detection_accuracy.py:
//
//   folivex_detection_bench --answers LIST
//   folivex_detection_bench --time [--runs N] FILE...
//
// --answers reads file paths from the file LIST, one a line, and prints for
// each "NAME KIND" with the name `folivex --detect` would print (cp866,
// cp1251, koi8-r, utf-8, utf-16le, utf-16be, ascii) and classifySample()'s
// kind (1 DOS, 2 or 3 Windows), so that the old rule and the new are
// measured on the very same bytes.
//
// --time takes the first 4096 bytes of each FILE and prints the median and
// the 99th percentile of detectSample() on them, in microseconds of the
// thread's CPU time, over N runs (default 20000) of 16 calls each.
#include "bench/percentile.h"
#include "document/encoding.h"
#include "platform/textcodec.h"

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(2);
}

QByteArray readFile(const QString& path, qint64 most) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(path + QLatin1String(": ") + file.errorString());
    return most < 0 ? file.readAll() : file.read(most);
}

QString nameOf(const DetectedEncoding& detected) {
    return detected.ascii ? QStringLiteral("ascii") : encodingName(detected.format.encoding);
}

double threadMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

int printAnswers(const QString& list) {
    const QByteArray paths = readFile(list, -1);
    for (const QByteArray& path : paths.split('\n')) {
        if (path.isEmpty()) continue;
        const QByteArray sample = readFile(QString::fromUtf8(path), DetectionSampleSize);
        std::printf("%s %d\n", qPrintable(nameOf(detectSample(sample))), classifySample(sample));
    }
    return 0;
}

int printTimes(const QStringList& files, int runs) {
    constexpr int CallsPerRun = 16;
    std::printf("%-40s %10s %10s  %s\n", "sample", "median µs", "p99 µs", "answer");
    for (const QString& path : files) {
        const QByteArray sample = readFile(path, DetectionSampleSize);
        std::vector<double> times;
        times.reserve(size_t(runs));
        int kinds = 0; // keeps the calls from being optimised away
        for (int run = 0; run < runs; ++run) {
            const double start = threadMicros();
            for (int call = 0; call < CallsPerRun; ++call)
                kinds += detectSample(sample).kind;
            times.push_back((threadMicros() - start) / CallsPerRun);
        }
        std::printf("%-40s %10.2f %10.2f  %s (%d)\n", qPrintable(path), percentile(times, 0.5),
                    percentile(times, 0.99), qPrintable(nameOf(detectSample(sample))),
                    kinds / (runs * CallsPerRun));
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--answers"))
        return printAnswers(arguments[1]);
    if (!arguments.isEmpty() && arguments[0] == QLatin1String("--time")) {
        arguments.removeFirst();
        int runs = 20000;
        if (arguments.size() >= 2 && arguments[0] == QLatin1String("--runs")) {
            runs = arguments[1].toInt();
            arguments.remove(0, 2);
        }
        if (runs > 0 && !arguments.isEmpty()) return printTimes(arguments, runs);
    }
    fail(QStringLiteral(
        "usage: folivex_detection_bench --answers LIST | --time [--runs N] FILE..."));
}
