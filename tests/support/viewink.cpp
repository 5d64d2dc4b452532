// Tells where the text view of a window on the X screen has text drawn: the
// test of the real program's first paint (tst_firstpaint.sh) reads it.
//
//   viewink WINDOW-ID [PICTURE.png]
//
// prints one line
//
//   view TOP HEIGHT ink FIRST LAST runs RUNS
//
// TOP and HEIGHT place the view in the window; FIRST and LAST are the first
// and last rows of the view, counted from its top, that hold a pixel of
// text, and RUNS the number of separate runs of such rows (-1 -1 0 for a
// view with none). The picture is what the window system shows, grabbed from
// the window, not drawn afresh, and is saved when a file is named.
//
// The view is the run of rows around the window's middle row whose pixel in
// the second column has the colour of that row there: the view's blank left
// margin, in its background colour, which the window's other parts do not
// share. A pixel of text is one in the view's left half that stands out from
// that background; the right half, with the scroll bar, is left out.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace {

bool standsOut(QRgb pixel, QRgb background) {
    return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background)) +
               std::abs(qBlue(pixel) - qBlue(background)) >
           96;
}

} // namespace

int main(int argc, char* argv[]) {
    // The picture is the window system's: never Qt's offscreen stand-in.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: viewink WINDOW-ID [PICTURE.png]\n");
        return 2;
    }
    bool ok = false;
    const WId window = QString::fromLatin1(argv[1]).toULongLong(&ok, 0);
    if (!ok) {
        std::fprintf(stderr, "viewink: %s is no window id\n", argv[1]);
        return 2;
    }
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(
            QImage::Format_RGB32);
    if (shot.width() < 8 || shot.height() < 8) {
        std::fprintf(stderr, "viewink: window %s shows no picture\n", argv[1]);
        return 2;
    }
    if (argc == 3 && !shot.save(QString::fromLocal8Bit(argv[2])))
        std::fprintf(stderr, "viewink: cannot save %s\n", argv[2]);

    constexpr int MarginColumn = 1;
    const int middle = shot.height() / 2;
    const QRgb background = shot.pixel(MarginColumn, middle);
    int top = middle;
    int bottom = middle;
    while (top > 0 && shot.pixel(MarginColumn, top - 1) == background)
        --top;
    while (bottom + 1 < shot.height() && shot.pixel(MarginColumn, bottom + 1) == background)
        ++bottom;

    const auto holdsText = [&](int y) {
        for (int x = MarginColumn + 1; x < shot.width() / 2; ++x) {
            if (standsOut(shot.pixel(x, y), background)) return true;
        }
        return false;
    };
    int first = -1;
    int last = -1;
    int runs = 0;
    bool inRun = false;
    for (int y = top; y <= bottom; ++y) {
        const bool text = holdsText(y);
        if (text) {
            if (first < 0) first = y - top;
            last = y - top;
            if (!inRun) ++runs;
        }
        inRun = text;
    }
    std::printf("view %d %d ink %d %d runs %d\n", top, bottom - top + 1, first, last, runs);
    return 0;
}
