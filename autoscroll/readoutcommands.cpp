#include "app/folxmain.h"
#include "widgets/statuspanels.h"

#include <QAction>

void TForm1::RemainTimeShowClick(QObject*) {
    // Switching on shows nothing yet: the next auto-scroll tick writes the readout.
    if (RemainTimeShow->isChecked()) {
        RemainTimeShow->setChecked(false);
        StatusBar1->setPanelText(2, QString());
    } else {
        RemainTimeShow->setChecked(true);
    }
}
