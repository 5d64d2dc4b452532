// A file manager's drag, for the test of the real program's drops
// (tst_executable.sh):
//
//   dragsource URI-LIST-LINE
//
// shows a window titled "dragsource"; a press of the left button in it
// starts a drag of that one URI (as text/uri-list, with the text beside it,
// as file managers offer it), offering a copy or a move. It prints, each on
// its own line:
//
//   dragging            the drag has begun and follows the pointer
//   accepted ACTION     a window under the pointer takes the drop: copy,
//                       move or link
//   ended ACTION        the drop is over (ignore when nobody took it)
//
// and stays until it is ended, so that the window it dropped on can still
// read the URI.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

const char* nameOf(Qt::DropAction action) {
    switch (action) {
    case Qt::CopyAction:
        return "copy";
    case Qt::MoveAction:
        return "move";
    case Qt::LinkAction:
        return "link";
    default:
        return "ignore";
    }
}

void say(const char* what, Qt::DropAction action = Qt::IgnoreAction) {
    if (action == Qt::IgnoreAction && what[0] != 'e')
        std::printf("%s\n", what);
    else
        std::printf("%s %s\n", what, nameOf(action));
    std::fflush(stdout);
}

class Source : public QWidget {
public:
    explicit Source(QByteArray uri)
        : m_uri(std::move(uri)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        auto* data = new QMimeData;
        data->setData("text/uri-list", m_uri + "\r\n");
        data->setText(QString::fromUtf8(m_uri));
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            if (action != Qt::IgnoreAction) say("accepted", action);
        });
        // Runs inside the drag's own loop: the pointer is grabbed by then.
        QTimer::singleShot(0, this, [] { say("dragging"); });
        say("ended", drag->exec(Qt::CopyAction | Qt::MoveAction));
    }

private:
    QByteArray m_uri;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: dragsource URI\n");
        return 2;
    }
    Source source(argv[1]);
    source.setWindowTitle(QStringLiteral("dragsource"));
    source.setGeometry(0, 0, 120, 120);
    source.show();
    return application.exec();
}
