#include "app/folxmain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The title heads the error boxes in which failed commands are reported.
    QApplication::setApplicationName(QStringLiteral("Folivex"));

    TForm1 form1(application.arguments().mid(1), QCoreApplication::applicationDirPath());
    form1.show();
    return application.exec();
}
