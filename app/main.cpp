#include "app/commandline.h"
#include "app/folxmain.h"
#include "language/interfacelanguage.h"
#include "platform/errors.h"
#include "platform/fileio.h"
#include "platform/nativepath.h"
#include "platform/quitsignals.h"
#include "store/registry.h"
#include "store/storekeys.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The arguments without the program's name, as bytes: QCoreApplication's
// arguments() would turn a name in cp866 or cp1251 into U+FFFD, and that
// name opens nothing.
QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << pathFromNative(argv[i]);
    return arguments;
}

// Answers a command line that opens no window; the exit status of the
// program.
int answer(const CommandLine& line) {
    switch (line.request) {
    case CommandLineRequest::DetectEncodings:
        return printDetectedEncodings(line.files, stdout, stderr);
    case CommandLineRequest::UsageError:
        std::fprintf(stderr, "folivex: %s\n%s", line.error.toUtf8().constData(),
                     usageText().toUtf8().constData());
        return 2;
    default:
        break;
    }
    const QByteArray text =
        (line.request == CommandLineRequest::PrintHelp ? helpText() : versionText()).toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    // A full disk or a closed pipe must not pass for a printed answer.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// The window while the event loop runs: Qt's X11 platform ends the program
// with exit() when the connection to the X server breaks, and the handler
// registered with atexit() then keeps the place before the rest goes.
TForm1* g_windowInLoop = nullptr;

void keepPlaceOfWindowInLoop() {
    // An exception may not leave a handler of exit().
    try {
        if (TForm1* window = std::exchange(g_windowInLoop, nullptr)) window->keepPlaceOnEnd();
    } catch (...) {
    }
}

// The language stored in the settings, or the system's.
InterfaceLanguage startLanguage() {
    try {
        TRegistry store(defaultStorePath());
        store.LimitReadsTo(StoreKeys::Program);
        if (const std::optional<InterfaceLanguage> stored = storedLanguage(store)) return *stored;
    } catch (const FolivexError&) {
        // Named in the box the window's start shows.
    }
    return systemLanguage();
}

} // namespace

int main(int argc, char* argv[]) {
    // Answered before the application object exists: it needs a display,
    // and `folivex --version` and `folivex --detect` must work without one.
    // The toolkit's own options are looked at once the application object has
    // taken them out.
    if (const CommandLine line =
            parseCommandLine(argumentsOf(argc, argv), ToolkitOptions::LetThrough);
        line.request != CommandLineRequest::OpenWindow)
        return answer(line);

    QApplication application(argc, argv);
    // The title heads the error boxes in which failed commands are reported.
    QApplication::setApplicationName(QStringLiteral("Folivex"));
    // Lets the desktop match the windows with the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("folivex"));

    // argv has now been cleared of Qt's own options (-platform, -display ...):
    // what is left is looked at again.
    const CommandLine line = parseCommandLine(argumentsOf(argc, argv));
    if (line.request != CommandLineRequest::OpenWindow) return answer(line);
    // The window is made in the language it will speak, so that it never
    // shows in another; its start reads the store again and reports what
    // cannot be read there, or the translation that is missing.
    if (!applyInterfaceLanguage(startLanguage(), TForm1::translationFolders()))
        applyInterfaceLanguage(InterfaceLanguage::Russian, {});
    TForm1 form1(line.files, programFolder());
    form1.show();

    // Ended by a signal (logout, shutdown, the terminal closed, Ctrl+C), the
    // program keeps the place and quits through the event loop, without the
    // save question: at a logout nobody is there to answer it.
    const QuitSignals quitSignals(QuitSignals::endingSignals());
    QObject::connect(&quitSignals, &QuitSignals::received, &form1, [&form1] {
        form1.keepPlaceOnEnd();
        QCoreApplication::quit();
    });
    // Registered last, so that it runs before the toolkit's own exit-time
    // clean-up of what was made until now.
    std::atexit(keepPlaceOfWindowInLoop);
    g_windowInLoop = &form1;
    const int status = application.exec();
    g_windowInLoop = nullptr;
    return status;
}
