#include "autoscroll/options.h"

#include "app/folxmain.h"

#include "autoscroll/intervaltimer.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

constexpr QChar Escape(27);

// The character a key press types, as a key-press handler receives it; keys
// that type nothing (arrows, function keys) have none.
std::optional<QChar> typedCharacter(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return Escape;
    if (event->text().isEmpty()) return std::nullopt;
    return event->text().front();
}

QLabel* staticText(const QString& text, int left, int top, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->move(left, top);
    label->adjustSize();
    return label;
}

} // namespace

TForm3::TForm3(TForm1& form1)
    : QWidget(&form1, Qt::Dialog)
    , m_form1(form1) {
    move(373, 322);
    resize(450, 300);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    PageControl1 = new QTabWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);

    // Only the scroll page is in use; the other two stay hidden placeholders.
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    TabSheet3 = new QWidget;
    PageControl1->addTab(TabSheet1, QString());
    PageControl1->addTab(TabSheet2, QString());
    PageControl1->addTab(TabSheet3, QString());
    for (int index : {0, 1}) {
        PageControl1->widget(index)->setEnabled(false);
        PageControl1->setTabEnabled(index, false);
        PageControl1->setTabVisible(index, false);
    }
    PageControl1->setCurrentWidget(TabSheet3);

    TrackBar1 = new QSlider(Qt::Horizontal, TabSheet3);
    TrackBar1->setGeometry(8, 56, 400, 45);
    TrackBar1->setRange(TrackMin, TrackMax);
    TrackBar1->setValue(100);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(2);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(SpeedScale::Tick);

    // Under the slider's left end, middle and right end.
    StaticText1 = staticText(QStringLiteral("0%"), 16, 104, TabSheet3);
    StaticText2 = staticText(QStringLiteral("50%"), 184, 104, TabSheet3);
    StaticText3 = staticText(QStringLiteral("100%"), 384, 104, TabSheet3);

    Label1 = new QLabel(TabSheet3);
    QFont labelFont(QStringLiteral("MS Sans Serif"));
    labelFont.setPixelSize(13);
    Label1->setFont(labelFont);
    Label1->move(228, 216);
    Label1->adjustSize();
    Label1->setEnabled(false);
    translateTexts();

    connect(TrackBar1, &QSlider::valueChanged, this,
            [this] { m_form1.runCommand([this] { TrackBar1Change(TrackBar1); }); });

    // Key preview: the window sees every key before the control that has the
    // focus, so Esc closes it from the slider too.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

QString TForm3::intervalText(const QString& interval) {
    return tr("Интервал таймера %1").arg(interval);
}

void TForm3::translateTexts() {
    setWindowTitle(tr("Настройки"));
    PageControl1->setTabText(0, tr("Общие"));
    PageControl1->setTabText(1, tr("Шрифты и цвета"));
    PageControl1->setTabText(2, tr("Прокрутка"));
    Label1->setText(intervalText(m_intervalShown));
    Label1->adjustSize();
}

void TForm3::showInterval(quint32 interval) {
    m_intervalShown = QString::number(interval);
    Label1->setText(intervalText(m_intervalShown));
    Label1->adjustSize();
}

void TForm3::FormActivate(QObject*) {
    const quint32 interval = m_form1.AStimer->interval();
    showInterval(interval);
    // The slider holds its range, so an interval from storage outside 50..200
    // puts it at the nearer end. Only a real move runs TrackBar1Change and
    // rewrites the interval; otherwise the timer keeps what it had.
    TrackBar1->setValue(int(std::clamp<qint64>(scalePosition(interval), TrackMin, TrackMax)));
}

void TForm3::TrackBar1Change(QObject*) {
    const quint32 interval = scaleInterval(TrackBar1->value());
    // A running timer goes on at once with the new period.
    m_form1.AStimer->setInterval(interval);
    showInterval(interval);
}

void TForm3::FormKeyPress(QObject*, QChar key) {
    if (key == Escape) hide();
}

void TForm3::FormDeactivate(QObject*) {
    hide();
    m_form1.windowClosingReset();
}

bool TForm3::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        m_form1.runCommand([this] { FormActivate(this); });
        break;
    case QEvent::WindowDeactivate:
        m_form1.runCommand([this] { FormDeactivate(this); });
        break;
    case QEvent::LanguageChange:
        translateTexts();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    // A key a control ignores is passed on to its parents, through their
    // filters too: preview it once, at the control that has the focus.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
        if (const auto key = typedCharacter(static_cast<QKeyEvent*>(event))) {
            m_form1.runCommand([this, key] { FormKeyPress(this, *key); });
            // A key that closed the window goes no further.
            if (isHidden()) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm3::keyPressEvent(QKeyEvent* event) {
    // Keys reach the window itself first only when none of its controls has
    // the focus; those that a control passed on were seen by the filter.
    if (!isAncestorOf(QApplication::focusWidget())) {
        if (const auto key = typedCharacter(event))
            m_form1.runCommand([this, key] { FormKeyPress(this, *key); });
    }
    QWidget::keyPressEvent(event);
}

void TForm1::ScrollSpeedClick(QObject*) {
    // Modeless: the main window stays usable, and the dialog closes itself
    // once it loses the activation.
    TForm3& dialog = scrollSpeedDialog();
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}
