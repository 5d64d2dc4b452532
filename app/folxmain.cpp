#include "app/folxmain.h"

#include "about/about.h"
#include "autoscroll/options.h"
#include "platform/errors.h"
#include "store/registry.h"
#include "widgets/memoview.h"
#include "widgets/qtcolors.h"
#include "widgets/windowhints.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QScopeGuard>
#include <QTimer>

#include <new>
#include <utility>

TForm1::TForm1(QStringList arguments, QString executableDir, std::unique_ptr<Dialogs> dialogs,
               QWidget* parent)
    : QMainWindow(parent)
    , m_arguments(std::move(arguments))
    , m_executableDir(std::move(executableDir))
    , m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>(this))
    , m_storePath(defaultStorePath()) {
    // A message shown now can be shown again in the next language chosen.
    rememberTranslatedTexts();
    createComponents();
    connect(&document, &OpenDocument::changed, this, &TForm1::showDocument);
    m_placeTimer = new QTimer(this);
    m_placeTimer->setSingleShot(true);
    m_placeTimer->setInterval(3000);
    connect(m_placeTimer, &QTimer::timeout, this, &TForm1::keepPlaceAfterDelay);
    connect(&document, &OpenDocument::changed, this, &TForm1::keepPlaceSoon);
    connect(memo1, &MemoView::linkActivated, this, [this](const QString& href, QPoint where) {
        runCommand([&] { showNote(href, where); });
    });
    // The About box, hidden until its command shows it. The scroll-speed
    // dialog is made when it is first asked for: its tab pages cost a tenth
    // of a start, for a dialog most readings never open.
    Form2 = new TForm2(*this);
    // The engine learns of a resize once the view has laid its text out at
    // the new width: a redraw before that would draw one frame with the old.
    memo1->setResizedHook([this] { runCommand([this] { FormResize(this); }); });
    memo1->setKeyDownHook([this](int& key, Qt::KeyboardModifiers shift) {
        if (!m_sendingKey) {
            runCommand([&] { Memo1KeyDown(memo1, key, shift); });
            return;
        }
        // A key the program sends is part of the command that sends it, so
        // its failure is that command's. No exception may cross the event
        // delivery: sendKeyToView() raises it again once the send returns.
        try {
            Memo1KeyDown(memo1, key, shift);
        } catch (...) {
            m_sentKeyFailure = std::current_exception();
        }
    });
    memo1->setWheelHook([this](Qt::KeyboardModifiers shift, int wheelDelta, bool& handled) {
        runCommand([&] { Memo1MouseWheel(memo1, shift, wheelDelta, handled); });
    });
}

TForm1::~TForm1() {
    stopFb2Indexing();
}

TForm3& TForm1::scrollSpeedDialog() {
    if (!Form3) Form3 = new TForm3(*this);
    return *Form3;
}

void TForm1::runCommand(const std::function<void()>& command,
                        const std::function<void()>& onFailure) {
    QString message;
    QString details;
    try {
        command();
        return;
    } catch (const ChoiceCancelled&) {
        // The user's own Esc: nothing to report.
        return;
    } catch (const FolivexError& error) {
        message = error.message();
        details = error.details();
    } catch (const std::bad_alloc&) {
        message = QStringLiteral("Out of memory");
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    }
    if (onFailure) onFailure();
    reportError(message, details);
}

void TForm1::sendKeyToView(int key) {
    m_sentKeyFailure = nullptr;
    {
        const QScopedValueRollback sending(m_sendingKey, true);
        memo1->sendKeyDown(key);
    }
    if (m_sentKeyFailure) std::rethrow_exception(std::exchange(m_sentKeyFailure, nullptr));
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
