/*
 * Fills a form from a ReadingLook and reads the form back into a new one. The fields are the only
 * state: the look passed in is not kept, and look() converts whatever they show at that moment.
 * Two values change form on the way, the spacing (tenths) and the column (0 for no limit), so the
 * constructor and look() must be changed together.
 */
#include "widgets/lookbox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The range is set before the value, so a value outside 0 to `maximum` is brought to the nearer
// end. A free function has no tr() of its own and borrows the dialog's.
QSpinBox* millimetres(int value, int maximum, QWidget* parent) {
    auto* field = new QSpinBox(parent);
    field->setRange(0, maximum);
    field->setSuffix(LookBox::tr(" мм"));
    field->setValue(value);
    return field;
}

} // namespace

LookBox::LookBox(const ReadingLook& look, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Оформление"));
    auto* form = new QFormLayout;

    m_spacing = new QDoubleSpinBox(this);
    m_spacing->setObjectName(QStringLiteral("spacing"));
    m_spacing->setDecimals(1);
    // Spacing is stored in whole tenths: 15 shows as 1.5. Dividing by 10.0 rather than 10 keeps
    // the fraction.
    m_spacing->setRange(ReadingLook::MinSpacing / 10.0, ReadingLook::MaxSpacing / 10.0);
    m_spacing->setSingleStep(0.1);
    m_spacing->setValue(look.lineSpacing / 10.0);
    form->addRow(tr("Межстрочный интервал:"), m_spacing);

    m_sides = millimetres(look.marginSides, ReadingLook::MaxMargin, this);
    m_sides->setObjectName(QStringLiteral("sides"));
    form->addRow(tr("Поля слева и справа:"), m_sides);
    m_topBottom = millimetres(look.marginTopBottom, ReadingLook::MaxMargin, this);
    m_topBottom->setObjectName(QStringLiteral("topBottom"));
    form->addRow(tr("Поля сверху и снизу:"), m_topBottom);

    // Below the narrowest column the field shows "без ограничения".
    m_column = new QSpinBox(this);
    m_column->setObjectName(QStringLiteral("column"));
    m_column->setRange(ReadingLook::MinColumn - 1, ReadingLook::MaxColumn);
    m_column->setSpecialValueText(tr("без ограничения"));
    m_column->setSuffix(tr(" знаков"));
    // The field's minimum stands for no limit, stored as 0. A stored width from 1 to MinColumn - 1
    // also ends up at that minimum and reads back as 0.
    m_column->setValue(look.columnChars == 0 ? ReadingLook::MinColumn - 1 : look.columnChars);
    form->addRow(tr("Ширина колонки не более:"), m_column);

    m_indent = millimetres(look.firstLineIndent, ReadingLook::MaxIndent, this);
    m_indent->setObjectName(QStringLiteral("indent"));
    form->addRow(tr("Отступ первой строки:"), m_indent);

    m_alignment = new QComboBox(this);
    m_alignment->setObjectName(QStringLiteral("alignment"));
    m_alignment->addItems({tr("по левому краю"), tr("по ширине")});
    // The index is the enum's value, here and for the theme below: the items must stand in the
    // order of the enumerators, or look() returns another choice than the one shown.
    m_alignment->setCurrentIndex(int(look.alignment));
    form->addRow(tr("Выравнивание:"), m_alignment);

    m_theme = new QComboBox(this);
    m_theme->setObjectName(QStringLiteral("theme"));
    for (const LookTheme theme :
         {LookTheme::Day, LookTheme::Night, LookTheme::Sepia, LookTheme::Own})
        m_theme->addItem(themeName(theme));
    m_theme->setCurrentIndex(int(look.theme));
    form->addRow(tr("Тема:"), m_theme);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Cancel emits no lookChanged() and resets no field: a caller that has followed the changes
    // must put its old look back itself.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Connected only after the fields are filled, so opening the dialog does not report a change.
    const auto changed = [this] { emit lookChanged(); };
    connect(m_spacing, &QDoubleSpinBox::valueChanged, this, changed);
    for (QSpinBox* field : {m_sides, m_topBottom, m_column, m_indent})
        connect(field, &QSpinBox::valueChanged, this, changed);
    for (QComboBox* field : {m_alignment, m_theme})
        connect(field, &QComboBox::currentIndexChanged, this, changed);
}

ReadingLook LookBox::look() const {
    ReadingLook look;
    // A tenth has no exact binary form, so the product may fall just below a whole number;
    // rounding keeps 1.5 at 15 where a plain cast could lose a tenth.
    look.lineSpacing = qRound(m_spacing->value() * 10);
    look.marginSides = m_sides->value();
    look.marginTopBottom = m_topBottom->value();
    look.columnChars = m_column->value() < ReadingLook::MinColumn ? 0 : m_column->value();
    look.firstLineIndent = m_indent->value();
    look.alignment = LookAlignment(m_alignment->currentIndex());
    look.theme = LookTheme(m_theme->currentIndex());
    return boundedLook(look);
}
