#pragma once

#include "settings/readinglook.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

// The dialog "Оформление ...": line spacing, margins, the column's width,
// the first-line indent, the alignment and the theme. Each change of a field
// emits lookChanged() at once, so the page can follow it; OK (Enter) accepts
// and Cancel (Esc) rejects.
class LookBox : public QDialog {
    Q_OBJECT
public:
    explicit LookBox(const ReadingLook& look, QWidget* parent = nullptr);

    ReadingLook look() const;

    QDoubleSpinBox* spacingField() const { return m_spacing; }
    QSpinBox* sidesField() const { return m_sides; }
    QSpinBox* topBottomField() const { return m_topBottom; }
    QSpinBox* columnField() const { return m_column; }
    QSpinBox* indentField() const { return m_indent; }
    QComboBox* alignmentField() const { return m_alignment; }
    QComboBox* themeField() const { return m_theme; }

signals:
    void lookChanged();

private:
    QDoubleSpinBox* m_spacing;
    QSpinBox* m_sides;
    QSpinBox* m_topBottom;
    QSpinBox* m_column;
    QSpinBox* m_indent;
    QComboBox* m_alignment;
    QComboBox* m_theme;
};
