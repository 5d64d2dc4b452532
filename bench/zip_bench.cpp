// Inflates each book member of an archive whole, as the reader does in the
// background, and prints the time it took and the peak memory:
//
//     folivex_zip_bench ARCHIVE [--runs 5]
//
// "inflate ARCHIVE MEMBER BYTES MEDIAN_MS MIN_MS PEAK_RSS_KIB" for each book.
#include "archive/memberbytes.h"
#include "archive/ziparchive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

// Exit status is 2 when no archive is named, 1 when a member does not reach Done or a FolivexError
// arrives, and 0 otherwise; rows printed before a failure stay on the output.
int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    int runs = 5;
    QString path;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--runs") && i + 1 < arguments.size())
            runs = arguments[++i].toInt();
        else
            path = arguments[i];
    }
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: folivex_zip_bench ARCHIVE [--runs N]\n");
        return 2;
    }
    try {
        const ZipArchive archive(path);
        for (const ZipArchive::Book& book : archive.books()) {
            std::vector<double> times;
            qint64 bytes = 0;
            for (int run = 0; run < runs; ++run) {
                // The clock starts before the member is opened, so each time covers opening as
                // well as inflating.
                QElapsedTimer timer;
                timer.start();
                // One byte more than the listed size is asked for, 1001 for a member of 1000, so
                // that the request reaches past the last expected byte; the outcome is read from
                // state() below.
                const std::shared_ptr<MemberBytes> member = MemberBytes::open(archive, book.member);
                (void)member->bytesUpTo(book.member.size + 1);
                times.push_back(double(timer.nsecsElapsed()) / 1e6);
                if (member->state() != MemberBytes::State::Done) {
                    std::fprintf(stderr, "inflating did not end well\n");
                    return 1;
                }
                bytes = member->size();
            }
            // Sorted, the front is the minimum and the middle index the median: times[2] of 5
            // runs, and of 4 runs the upper of the two middle ones.
            std::sort(times.begin(), times.end());
            struct rusage usage {};
            // ru_maxrss is the peak of the whole process so far and never falls, so a small book
            // listed after a large one still shows the large one's peak.
            getrusage(RUSAGE_SELF, &usage);
            std::printf("inflate %s %s %lld %.1f %.1f %ld\n", qPrintable(path),
                        book.member.name.toUtf8().constData(), (long long)bytes,
                        times[times.size() / 2], times.front(), usage.ru_maxrss);
        }
    } catch (const FolivexError& error) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(error.message()), qPrintable(error.details()));
        return 1;
    }
    return 0;
}
