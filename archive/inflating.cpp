#include "app/folxmain.h"

#include "archive/memberbytes.h"
#include "widgets/statuspanels.h"

#include <QTimer>

#include <cmath>
#include <QCoreApplication>

namespace {

// How often the window looks at the inflating.
constexpr int WatchEveryMs = 50;

} // namespace

bool TForm1::inflating() const {
    const std::shared_ptr<MemberBytes>& member = document.member();
    return member && member->state() == MemberBytes::State::Inflating;
}

void TForm1::watchInflating() {
    // A member inflated before the window looks still has its end to
    // report: only one read from the archive has none.
    const std::shared_ptr<MemberBytes>& member = document.member();
    if (!member || member->stored()) return;
    if (!m_inflateTimer) {
        m_inflateTimer = new QTimer(this);
        m_inflateTimer->setInterval(WatchEveryMs);
        connect(m_inflateTimer, &QTimer::timeout, this,
                [this] { runCommand([this] { inflatingTick(); }); });
    }
    m_inflateStarted.start();
    m_inflateTimer->start();
    enableEscapeKey();
}

bool TForm1::stopInflating() {
    if (!inflating()) return false;
    document.member()->stop();
    return true;
}

void TForm1::inflatingTick() {
    const std::shared_ptr<MemberBytes> member = document.member();
    if (member && member->state() == MemberBytes::State::Inflating) {
        if (m_inflateStarted.elapsed() >= inflatingProgressAfterMs && member->size() > 0)
            StatusBar1->showProgress(
                int(std::floor(100.0 * double(member->available()) / double(member->size()))));
        return;
    }
    m_inflateTimer->stop();
    StatusBar1->hideProgress();
    enableEscapeKey();
    if (!member) return;
    // The book is what was inflated: its last pages go when it stopped short.
    document.inflatingEnded();
    if (document.page() > document.pageCount()) Readpage(document.pageCount());
    switch (member->state()) {
    case MemberBytes::State::Stopped:
        StatusBar1->setPanelText(
            2, QCoreApplication::translate("Archive", "Распаковка остановлена: прочитано %1 байт")
                   .arg(member->available()));
        break;
    case MemberBytes::State::Failed:
        StatusBar1->setPanelText(2, QCoreApplication::translate("Archive", "Архив повреждён"));
        if (const std::optional<FolivexError> failure = member->failure()) throw *failure;
        break;
    default:
        break;
    }
}
