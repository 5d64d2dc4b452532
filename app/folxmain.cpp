#include "app/folxmain.h"

#include "about/about.h"
#include "autoscroll/options.h"
#include "platform/errors.h"
#include "platform/memoview.h"
#include "platform/qtcolors.h"
#include "platform/windowhints.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <new>

TForm1::TForm1(QStringList arguments, QString executableDir, std::unique_ptr<Dialogs> dialogs,
               QWidget* parent)
    : QMainWindow(parent)
    , m_arguments(std::move(arguments))
    , m_executableDir(std::move(executableDir))
    , m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>(this)) {
    createComponents();
    // The other two windows, hidden until their commands show them.
    Form2 = new TForm2(*this);
    Form3 = new TForm3(*this);
    memo1->viewport()->installEventFilter(this);
    memo1->setKeyDownHook([this](int key, Qt::KeyboardModifiers shift) {
        runCommand([&] { Memo1KeyDown(memo1, key, shift); });
    });
}

TForm1::~TForm1() = default;

void TForm1::runCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const FolivexError& error) {
        reportError(error.message(), error.details());
    } catch (const std::bad_alloc&) {
        reportError(QStringLiteral("Out of memory"));
    } catch (const std::exception& error) {
        reportError(QString::fromUtf8(error.what()));
    }
}

void TForm1::reportError(const QString& message, const QString& details) {
    // The box is modal, but timer ticks still arrive while it is open: they
    // wait until it is closed, so that a failing tick cannot stack up boxes.
    const auto reported = qScopeGuard([this, was = m_reportingError] { m_reportingError = was; });
    m_reportingError = true;
    m_dialogs->showError(message, details);
}

void TForm1::setFormColor(qint32 value) {
    m_formColor = value;
    if (QWidget* client = centralWidget()) {
        QPalette palette = client->palette();
        palette.setColor(QPalette::Window, toQColor(value, palette));
        client->setPalette(palette);
        client->setAutoFillBackground(true);
    }
}

bool TForm1::showHint() const {
    return m_hints->isOn();
}

void TForm1::setShowHint(bool on) {
    m_hints->setOn(on);
}
