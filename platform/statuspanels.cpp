#include "platform/statuspanels.h"

#include <QLabel>

StatusPanels::StatusPanels(std::array<int, 2> widths, QWidget* parent)
    : QStatusBar(parent) {
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        auto* label = new QLabel(this);
        // Messages are shown as written, never as markup.
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(2, 0, 2, 0);
        if (i < widths.size()) {
            label->setFixedWidth(widths[i]);
            addWidget(label);
        } else {
            // A long message must not widen the window: the panel takes the
            // room that is left and clips what does not fit.
            label->setMinimumWidth(0);
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            addWidget(label, 1);
        }
        m_panels[i] = label;
    }
}

QString StatusPanels::panelText(int index) const {
    return m_panels.at(index)->text();
}

void StatusPanels::setPanelText(int index, const QString& text) {
    QLabel* label = m_panels.at(index);
    label->setText(text);
    // With a name of its own the label no longer announces its text as the
    // name, so it goes out as the description.
    if (!label->accessibleName().isEmpty()) label->setAccessibleDescription(text);
}

void StatusPanels::setPanelName(int index, const QString& name) {
    QLabel* label = m_panels.at(index);
    label->setAccessibleName(name);
    label->setAccessibleDescription(label->text());
}
