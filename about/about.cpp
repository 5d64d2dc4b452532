#include "about/about.h"

#include "app/folxmain.h"
#include "app/version.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace {

constexpr QChar Escape(27);

QFont fontOfPixels(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

TForm2::TForm2(TForm1& form1)
    : QWidget(&form1, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
    , m_form1(form1) {
    setFixedSize(260, 120);
    setFont(fontOfPixels(QStringLiteral("MS Sans Serif"), 11));

    picture = new QLabel(this);
    picture->setGeometry(8, 8, 60, 38);
    // The picture's own alpha channel lets the box's face show through.
    picture->setPixmap(QPixmap(QStringLiteral(":/about.png")));

    title = new QLabel(programTitle(), this);
    title->setGeometry(72, 16, 178, 27);
    title->setFont(fontOfPixels(QStringLiteral("Times New Roman"), 21));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    title->setPalette(titlePalette);

    // Two blanks after the comma, as the text has always read.
    description = new QLabel(this);
    description->setGeometry(8, 56, 241, 57);
    description->setFont(fontOfPixels(QStringLiteral("Arial"), 13));
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    translateTexts();

    // Labels never take the focus, so the box itself receives the keys.

    // Centred on the screen once; where the user moves it, it stays.
    if (const QScreen* screen = this->screen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm2::translateTexts() {
    setWindowTitle(tr("О программе"));
    description->setText(tr("Программа предназначена для чтения книг с DOS/WIN текстом,  используя "
                            "графический интерфейс ОС Windows."));
}

void TForm2::FormDeactivate(QObject*) {
    close();
}

void TForm2::FormKeyPress(QObject*, QChar key) {
    if (key == Escape) close();
}

void TForm2::FormClose(QObject*) {
    m_form1.windowClosingReset();
}

bool TForm2::event(QEvent* event) {
    // Deactivation of a box that is already hidden (it was closed while
    // active) has nothing left to close.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        m_form1.runCommand([this] { FormDeactivate(this); });
    if (event->type() == QEvent::LanguageChange) translateTexts();
    return QWidget::event(event);
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        m_form1.runCommand([this] { FormKeyPress(this, Escape); });
    else if (!event->text().isEmpty())
        m_form1.runCommand([this, key = event->text().front()] { FormKeyPress(this, key); });
    QWidget::keyPressEvent(event);
}

void TForm2::closeEvent(QCloseEvent* event) {
    // The box is only hidden; the next "О Программе" shows it again.
    m_form1.runCommand([this] { FormClose(this); });
    QWidget::closeEvent(event);
}
