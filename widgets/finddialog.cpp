/*
 * Builds a non-modal search form and turns its widgets into a FindOptions value and back; the
 * search itself is left to whoever listens to findNext(). The widgets hold the only copy of the
 * text and choices, so findText() and options() read them live and closing the dialog loses
 * nothing. A preset given to execute() counts only while the dialog is hidden.
 */
#include "widgets/finddialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FindDialog::FindDialog(QWidget* parent)
    : QDialog(parent)
    , m_findEdit(new QLineEdit(this))
    , m_findNext(new QPushButton(this))
    , m_cancel(new QPushButton(this))
    , m_wholeWord(new QCheckBox(this))
    , m_matchCase(new QCheckBox(this))
    , m_up(new QRadioButton(this))
    , m_down(new QRadioButton(this))
    , m_label(new QLabel(this))
    , m_direction(new QGroupBox(this)) {
    translateTexts();
    setModal(false);
    setSizeGripEnabled(false);

    m_findEdit->setMaxLength(MaxTextLength);
    QLabel* label = m_label;
    label->setBuddy(m_findEdit);

    QGroupBox* direction = m_direction;
    // Adding the radio buttons to this layout makes them children of the group box; as siblings
    // there they exclude each other.
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    auto* choices = new QVBoxLayout;
    choices->addWidget(m_wholeWord);
    choices->addWidget(m_matchCase);
    choices->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_findEdit, 0, 1, 1, 2);
    grid->addWidget(m_findNext, 0, 3);
    grid->addLayout(choices, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2);
    grid->addWidget(m_cancel, 1, 3, Qt::AlignTop);
    grid->setColumnStretch(1, 1);

    // Enter searches; as in the system's dialog, nothing can be searched
    // for until something is typed.
    m_findNext->setDefault(true);
    m_findNext->setEnabled(false);
    // textChanged, unlike textEdited, also fires for setFindText(), so a text set from code
    // enables the button too.
    connect(m_findEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_findNext->setEnabled(!text.isEmpty()); });
    connect(m_findNext, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    setOptions(FindOptions{});
}

void FindDialog::translateTexts() {
    setWindowTitle(tr("Найти"));
    m_findNext->setText(tr("&Найти далее"));
    m_cancel->setText(tr("Отмена"));
    m_wholeWord->setText(tr("Только &слово целиком"));
    m_matchCase->setText(tr("С &учетом регистра"));
    m_up->setText(tr("&Вверх"));
    m_down->setText(tr("Вн&из"));
    m_label->setText(tr("&Что:"));
    m_direction->setTitle(tr("Направление"));
}

void FindDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Open while the user chooses another language, it speaks it at once.
    if (event->type() == QEvent::LanguageChange) translateTexts();
}

QString FindDialog::findText() const {
    return m_findEdit->text();
}

void FindDialog::setFindText(const QString& text) {
    // A text over MaxTextLength is cut to it by the field.
    m_findEdit->setText(text);
}

FindOptions FindDialog::options() const {
    // The values go in by position: their order must stay that of the members of FindOptions.
    return FindOptions{m_down->isChecked(), m_matchCase->isChecked(), m_wholeWord->isChecked()};
}

void FindDialog::setOptions(const FindOptions& options) {
    // The checked button of an exclusive pair ignores setChecked(false). With Down checked and
    // options.down false, this call changes nothing; checking Up in the next one is what clears
    // Down.
    m_down->setChecked(options.down);
    m_up->setChecked(!options.down);
    m_matchCase->setChecked(options.matchCase);
    m_wholeWord->setChecked(options.wholeWord);
}

void FindDialog::execute(const FindOptions& preset) {
    if (!isVisible()) {
        setOptions(preset);
        show();
        // The text of the last search is still there: selected, it is replaced by typing.
        m_findEdit->selectAll();
        m_findEdit->setFocus();
    }
    raise();
    activateWindow();
}
