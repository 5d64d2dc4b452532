#include "app/folxmain.h"
#include "platform/fileio.h"
#include "platform/nativepath.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The title heads the error boxes in which failed commands are reported.
    QApplication::setApplicationName(QStringLiteral("Folivex"));

    // The arguments are taken from argv, which Qt has cleared of its own
    // options, as bytes: arguments() would turn a name in cp866 or cp1251
    // into U+FFFD, and that name opens nothing.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << pathFromNative(argv[i]);
    TForm1 form1(arguments, programFolder());
    form1.show();
    return application.exec();
}
