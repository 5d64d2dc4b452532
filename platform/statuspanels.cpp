// Placeholder until the status bar lands.
#include "platform/statuspanels.h"

#include <QLabel>

StatusPanels::StatusPanels(std::array<int, 2> widths, QWidget* parent)
    : QStatusBar(parent)
{
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        if (i < 2)
            m_panels[i]->setFixedWidth(widths[i]);
        addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
}
QString StatusPanels::panelText(int index) const { return m_panels.at(index)->text(); }
void StatusPanels::setPanelText(int index, const QString& text) { m_panels.at(index)->setText(text); }
