// Starts the reader on the file given, as the program does, and reports the
// moment the first page is on the screen and the peak memory up to then:
//
//   first_page_ns=<CLOCK_MONOTONIC> maxrss_kib=<ru_maxrss> mode=book|notepad
//   pages=<PageCount> text_bytes=<bytes in the view>
//
// bench/startup.py notes the same clock before it spawns the probe; the
// difference is the time a user waits for the first page.
#include "app/folxmain.h"
#include "bench/benchdialogs.h"
#include "widgets/memoview.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folivex"));

    auto dialogs = std::make_unique<RecordingDialogs>();
    const RecordingDialogs* shown = dialogs.get();
    TForm1 form1(application.arguments().mid(1), QCoreApplication::applicationDirPath(),
                 std::move(dialogs));
    form1.show();
    if (!form1.state.FirstPaint) {
        std::fprintf(stderr, "the window's show did not start the first paint\n");
        return 2;
    }

    // The command line is handled in an event queued by the first paint; a
    // zero timer sees the end of it within one pass of the event loop.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (form1.state.FirstPaint) return;
        poll.stop();
        // The loaded text is only scheduled for painting; paint it now, so
        // that the time below is that of a page the user can see.
        form1.memo1->viewport()->repaint();

        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("first_page_ns=%lld maxrss_kib=%ld mode=%s pages=%d text_bytes=%lld\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                    usage.ru_maxrss, form1.document.isBook() ? "book" : "notepad",
                    form1.document.pageCount(), static_cast<long long>(form1.memo1->textLength()));
        std::fflush(stdout);
        QCoreApplication::exit(shown->shown.isEmpty() ? 0 : 1);
    });
    poll.start();
    return application.exec();
}
