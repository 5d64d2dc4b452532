#include "widgets/statuspanels.h"

#include <QLabel>
#include <QProgressBar>

StatusPanels::StatusPanels(std::array<int, 2> widths, QWidget* parent)
    : QStatusBar(parent) {
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        auto* label = new QLabel(this);
        // Messages are shown as written, never as markup.
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(2, 0, 2, 0);
        if (i < widths.size()) {
            // The width is the least it takes; a longer text (a page count
            // of ten digits) widens the panel to its own width.
            label->setMinimumWidth(widths[i]);
            label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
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
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(120);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(tr("Ход поиска"));
    m_progress->hide();
    addPermanentWidget(m_progress);
}

void StatusPanels::showProgress(int percent) {
    m_progress->setValue(percent);
    m_progress->show();
}

void StatusPanels::hideProgress() {
    m_progress->hide();
}

QString StatusPanels::panelText(int index) const {
    return m_panels.at(index)->text();
}

void StatusPanels::setPanelText(int index, const QString& text) {
    QLabel* label = m_panels.at(index);
    label->setText(text);
    // Set as given: a label's own name is its text with the ampersands
    // taken out, as if they marked access keys.
    label->setAccessibleName(text);
}

void StatusPanels::setPanelName(int index, const QString& name) {
    m_panels.at(index)->setAccessibleDescription(name);
}
