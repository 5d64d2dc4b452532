#include "widgets/gotobox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

GoToBox::GoToBox(qint32 pageCount, QWidget* parent)
    : QDialog(parent)
    , m_pageCount(pageCount)
    , m_field(new QLineEdit(this))
    , m_refusal(new QLabel(this))
    , m_go(new QPushButton(tr("Перейти"), this))
    , m_cancel(new QPushButton(tr("Отмена"), this)) {
    setWindowTitle(tr("Перейти"));
    setModal(true);

    const QString caption =
        tr("&Страница (%1) или процент (37%, 37,5%):").arg(pageRangeText(pageCount));
    auto* label = new QLabel(caption, this);
    label->setBuddy(m_field);
    m_field->setObjectName(QStringLiteral("field"));
    m_field->setAccessibleName(QString(caption).remove(u'&'));
    m_refusal->setObjectName(QStringLiteral("refusal"));
    m_refusal->setWordWrap(true);
    // The line keeps its room while it is empty, so the dialog does not
    // jump when it fills.
    m_refusal->setMinimumHeight(m_refusal->fontMetrics().lineSpacing());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_go);
    buttons->addWidget(m_cancel);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_field, 1, 0);
    grid->addWidget(m_refusal, 2, 0);
    grid->addLayout(buttons, 3, 0);

    m_go->setDefault(true);
    connect(m_go, &QPushButton::clicked, this, &GoToBox::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A refusal is about what was typed: typing again takes it away.
    connect(m_field, &QLineEdit::textEdited, m_refusal, &QLabel::clear);
    m_field->setFocus();
}

QString GoToBox::text() const {
    return m_field->text();
}

void GoToBox::setText(const QString& text) {
    m_field->setText(text);
    m_field->selectAll();
}

void GoToBox::accept() {
    const GoToReading reading = readGoTo(m_field->text(), m_pageCount);
    if (!reading.target) {
        m_refusal->setText(reading.refusal);
        // A line longer than the dialog is wide wraps: the dialog grows to
        // show it whole.
        const int needed = m_refusal->heightForWidth(m_refusal->width());
        if (needed > m_refusal->height()) resize(width(), height() + needed - m_refusal->height());
        m_field->selectAll();
        m_field->setFocus();
        return;
    }
    m_refusal->clear();
    m_target = *reading.target;
    QDialog::accept();
}
