// Placeholder until the Qt dialogs land.
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QMessageBox>

// Shows errors, information and yes/no questions in modal message boxes over one parent widget,
// titled with the application's name, while the execute() overloads show nothing and return false.
QtDialogs::QtDialogs(QWidget* parent)
    : m_parent(parent)
{
}
void QtDialogs::showError(const QString& message)
{
    QMessageBox::critical(m_parent, QCoreApplication::applicationName(), message);
}
void QtDialogs::showInformation(const QString& message)
{
    QMessageBox::information(m_parent, QCoreApplication::applicationName(), message);
}
bool QtDialogs::askYesNo(const QString& q)
{
    // Closing the box with Escape gives false too, since only the Yes button counts.
    return QMessageBox::question(m_parent, QCoreApplication::applicationName(), q) == QMessageBox::Yes;
}
bool QtDialogs::execute(OpenFileDialog&) { return false; }
bool QtDialogs::execute(SaveFileDialog&) { return false; }
bool QtDialogs::execute(FontDialog&) { return false; }
bool QtDialogs::execute(ColorDialog&) { return false; }
bool QtDialogs::execute(PrintDialog&) { return false; }
