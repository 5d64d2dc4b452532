#pragma once

#include "app/folxmain.h"

#include <QTest>

// Shows the main window as the program does and waits until its first paint
// has handled the command line. False when the window never got that far.
[[nodiscard]] inline bool showAndHandleCommandLine(TForm1& form) {
    form.show();
    return QTest::qWaitForWindowExposed(&form)
           && QTest::qWaitFor([&] { return !form.state.FirstPaint; });
}
