// Placeholder until the command table lands: only what the modes touch.
#include "app/folxmain.h"
#include "platform/memoview.h"
#include "platform/statuspanels.h"

#include <QAction>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

void TForm1::createComponents()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    CoolBar1 = new QWidget(central);
    memo1 = new MemoView(central);
    layout->addWidget(CoolBar1);
    layout->addWidget(memo1);
    setCentralWidget(central);
    StatusBar1 = new StatusPanels({150, 60}, this);
    setStatusBar(StatusBar1);
    StatusBar1->setPanelText(0, QStringLiteral("КНИГА"));
    StatusBar1->setPanelText(1, QStringLiteral("DOS"));
    AStimer = new QTimer(this);
    for (QAction** a : {&save, &Save1, &AddBookmark1, &bmSave, &DOS1, &WIN1})
        *a = new QAction(this);
    DOS1->setCheckable(true);
    WIN1->setCheckable(true);
    DOS1->setChecked(true);
    for (QToolButton** b : {&SaveButton, &wrBookmarkButton, &OEMButton})
        *b = new QToolButton(CoolBar1);
}
