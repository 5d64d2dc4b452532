// Takes the README's screenshot: writes a short DOS book, opens it as the
// program does from the command line, and grabs the screen once the first
// page is shown. Run under an X server (scripts/screenshot.sh uses Xvfb).
#include "app/folxmain.h"
#include "platform/codepages.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Main() turns this text into code page 866, so keep to characters that page has: the box-drawing
// frame and the Cyrillic, including "ё", both fit. A paragraph is one long line up to its \r\n,
// however the literal is split here.
const char16_t* const SampleBook =
    u"╔══════════════════════════════════════════╗\r\n"
    u"║      Глава первая. Дорога на север       ║\r\n"
    u"╚══════════════════════════════════════════╝\r\n"
    u"\r\n"
    u"   Утро выдалось ясным и холодным. Над рекой ещё висел туман, "
    u"и старый паром, скрипя цепью, медленно отходил от берега. "
    u"Матвей стоял у перил и смотрел, как тает в белой дымке крыша "
    u"дома, где он прожил без малого двадцать лет.\r\n"
    u"   - Вернёшься к осени? - спросил паромщик, не оборачиваясь.\r\n"
    u"   - Как книга ляжет, - ответил Матвей и поправил на плече "
    u"котомку, в которой лежали хлеб, нож и толстая тетрадь в "
    u"клеёнчатой обложке.\r\n"
    u"   Тетрадь досталась ему от деда. На первой странице дед "
    u"вывел ровным почерком: \"Всё, что видел, записывай. Память "
    u"обманет, бумага - никогда\". Матвей записывал: погоду, "
    u"цены на ярмарках, имена встречных людей и названия рек.\r\n"
    u"   К полудню туман рассеялся, и впереди открылась равнина, "
    u"по которой тянулась узкая дорога. Где-то далеко, за "
    u"синей кромкой леса, начинался север.\r\n";

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folivex"));
    const QString output =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshot.png");

    // Declared before the form, so it is destroyed, and the folder removed, after the form is
    // gone.
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("sever.oem"));
    QFile file(book);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(encode(QString::fromUtf16(SampleBook), CodePage::Dos866)) < 0)
        qFatal("cannot write %s", qPrintable(book));
    // Flushes the buffered bytes to disk before the form reads the book.
    file.close();

    TForm1 form1({book}, QCoreApplication::applicationDirPath());
    form1.show();

    QTimer poll;
    // Checks every 20 ms whether FirstPaint has been cleared. Stopping the timer first keeps it to
    // one grab: during the 300 ms wait it would otherwise tick about 15 more times and schedule a
    // grab at each. Capturing main()'s locals by reference works because exec() runs inside
    // main().
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (form1.state.FirstPaint) return;
        poll.stop();
        // Let the first page reach the screen before grabbing it.
        QTimer::singleShot(300, [&] {
            // Window 0 stands for the whole screen; the frame's rectangle is cut from it, so a
            // title bar drawn by a window manager is in the picture.
            const QRect frame = form1.frameGeometry();
            const QPixmap shot =
                form1.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
            if (!shot.save(output)) qFatal("cannot save %s", qPrintable(output));
            application.quit();
        });
    });
    poll.start(20);
    return application.exec();
}
