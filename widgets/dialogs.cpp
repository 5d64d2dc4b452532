#include "widgets/dialogs.h"
#include "widgets/bookchooser.h"

#include "platform/fileio.h"
#include "platform/nativepath.h"
#include "widgets/gotobox.h"
#include "widgets/lookbox.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

QStringList qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'))) {
            const QString trimmed = pattern.trimmed();
            if (trimmed == QLatin1String("*.*"))
                patterns << QStringLiteral("*");
            else if (!trimmed.isEmpty())
                patterns << trimmed;
        }
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        filters << parts[i].trimmed() + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

QString overwriteQuestion(const QString& path) {
    return QCoreApplication::translate("Dialogs", "%1 уже существует.\nЗаменить его?")
        .arg(displayPath(path.mid(path.lastIndexOf(u'/') + 1)));
}

namespace {

// Qt's dialog lists names through the same lossy decoding, so a kept name
// that is not UTF-8 is handed back to it in that reading.
QString qtReading(const QString& path) {
    return hasEscapedBytes(path) ? QFile::decodeName(nativePath(path)) : path;
}

// The settings both kinds of file dialog share, handed to a fresh dialog
// before it is shown.
void prepare(QFileDialog& box, const FileDialogSettings& settings) {
    // Qt's own dialog: the read-only box has to go into its layout.
    box.setOption(QFileDialog::DontUseNativeDialog);
    // The list shows the names alone, as the filters were written.
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setWindowTitle(settings.title);
    box.setNameFilters(qtNameFilters(settings.filter));
    box.setDefaultSuffix(settings.defaultExt);
    if (!settings.initialDir.isEmpty()) box.setDirectory(qtReading(settings.initialDir));
    if (!settings.fileName.isEmpty()) box.selectFile(qtReading(settings.fileName));
}

// Qt's Open dialog looks for the picked file under the name as it lists it,
// so it finds none whose name is not UTF-8 and refuses it as not found. Such
// a pick is let through here, and chosenFile() traces it to its file.
class OpenBox : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override {
        const QStringList picked = selectedFiles();
        if (picked.size() == 1 && picked.first().contains(QChar::ReplacementCharacter))
            QDialog::accept();
        else
            QFileDialog::accept();
    }
};

// The file the dialog's choice stands for, with the real bytes of names Qt
// could only show with U+FFFD in them.
QString chosenFile(const QFileDialog& box) {
    return resolveLossyPath(box.selectedFiles().value(0));
}

// Keeps the choice in the dialog object for the next use.
void keep(const QFileDialog& box, const QString& chosen, FileDialogSettings& settings) {
    settings.fileName = chosen;
    settings.initialDir = resolveLossyPath(box.directory().absolutePath());
}

// A message box whose texts show as they are: a file's name or what a file
// says may hold a "<" that rich text would take as markup.
void showPlainTexts(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

} // namespace

QtDialogs::QtDialogs(QWidget* parent)
    : m_parent(parent) {}

void QtDialogs::showError(const QString& message, const QString& details) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message,
                    QMessageBox::Ok, m_parent);
    box.setInformativeText(details);
    showPlainTexts(box);
    box.exec();
}

void QtDialogs::showInformation(const QString& message) {
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), message,
                    QMessageBox::Ok, m_parent);
    showPlainTexts(box);
    box.exec();
}

bool QtDialogs::askYesNo(const QString& question) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), question,
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    showPlainTexts(box);
    box.setDefaultButton(QMessageBox::Yes);
    // Closing the box answers No.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool QtDialogs::execute(OpenFileDialog& dialog) {
    OpenBox box(m_parent);
    prepare(box, dialog);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setFileMode(QFileDialog::ExistingFile);
    QCheckBox* readOnly = nullptr;
    if (dialog.readOnlyBoxShown) {
        readOnly = new QCheckBox(QCoreApplication::translate("Dialogs", "Только для чтения"), &box);
        readOnly->setChecked(dialog.readOnlyChecked);
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
        else
            box.layout()->addWidget(readOnly);
    }
    if (box.exec() != QDialog::Accepted) return false;
    keep(box, chosenFile(box), dialog);
    if (readOnly) dialog.readOnlyChecked = readOnly->isChecked();
    return true;
}

bool QtDialogs::execute(SaveFileDialog& dialog) {
    QFileDialog box(m_parent);
    prepare(box, dialog);
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    // Qt's own question looks for the file under the name as it lists it,
    // and so misses one whose name is not UTF-8: the question is asked here,
    // of the file the choice stands for, and No shows the dialog again.
    box.setOption(QFileDialog::DontConfirmOverwrite, true);
    QComboBox* encodings = nullptr;
    if (!dialog.encodings.isEmpty()) {
        encodings = new QComboBox(&box);
        encodings->setObjectName(QStringLiteral("encodings"));
        encodings->addItems(dialog.encodings);
        encodings->setCurrentIndex(dialog.encoding);
        auto* label = new QLabel(QCoreApplication::translate("Dialogs", "Кодировка:"), &box);
        label->setBuddy(encodings);
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            const int row = grid->rowCount();
            grid->addWidget(label, row, 0);
            grid->addWidget(encodings, row, 1, 1, grid->columnCount() - 1);
        } else {
            box.layout()->addWidget(label);
            box.layout()->addWidget(encodings);
        }
    }
    for (;;) {
        if (box.exec() != QDialog::Accepted) return false;
        const QString chosen = chosenFile(box);
        if (!dialog.askBeforeOverwrite || !fileExists(chosen) || isFolder(chosen) ||
            askReplace(chosen)) {
            keep(box, chosen, dialog);
            if (encodings) dialog.encoding = encodings->currentIndex();
            return true;
        }
    }
}

bool QtDialogs::askReplace(const QString& path) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    overwriteQuestion(path), QMessageBox::Yes | QMessageBox::No, m_parent);
    showPlainTexts(box);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool QtDialogs::execute(FontDialog& dialog) {
    // The dialog can only select a family it lists: one the system lacks
    // ("Courier New" on most Linux systems) is shown as the family that
    // stands in for it on the screen, not as the dialog's default.
    const QFont given = dialog.font;
    QFont shown = given;
    if (!QFontDatabase::families().contains(given.family()))
        shown.setFamily(QFontInfo(given).family());
    QFontDialog box(shown, m_parent);
    box.setOption(QFontDialog::DontUseNativeDialog);
    // Its sizes are whole points: a font left as it was shown comes back as
    // it was given, pixel size and all.
    const QFont start = box.currentFont();
    const auto chosen = [&box, &start, &given] {
        const QFont current = box.currentFont();
        return current == start ? given : current;
    };
    if (!dialog.showEffects) {
        // Qt's dialog has no switch for its strike-out and underline part:
        // it is the group that holds check boxes.
        for (QGroupBox* group : box.findChildren<QGroupBox*>()) {
            if (group->findChild<QCheckBox*>()) group->hide();
        }
    }
    // Without the effects group the sample box is laid out a few pixels
    // high, too low for its line of text to be drawn at all.
    for (QGroupBox* group : box.findChildren<QGroupBox*>()) {
        if (auto* sample = group->findChild<QLineEdit*>())
            sample->setMinimumHeight(sample->sizeHint().height() * 2);
    }
    if (dialog.showApply) {
        if (auto* buttons = box.findChild<QDialogButtonBox*>()) {
            QPushButton* apply = buttons->addButton(QDialogButtonBox::Apply);
            QObject::connect(apply, &QPushButton::clicked, &box, [&dialog, &chosen] {
                dialog.font = chosen();
                if (dialog.applied) dialog.applied();
            });
        }
    }
    if (box.exec() != QDialog::Accepted) return false;
    dialog.font = chosen();
    return true;
}

bool QtDialogs::execute(ColorDialog& dialog) {
    // Qt's colour dialog always shows its custom-colour part, which is what
    // fullOpen asks for.
    QColorDialog box(dialog.color, m_parent);
    box.setOption(QColorDialog::DontUseNativeDialog);
    if (box.exec() != QDialog::Accepted) return false;
    dialog.color = box.selectedColor();
    return true;
}

bool QtDialogs::execute(PrintDialog&) {
    QPrinter printer;
    QPrintDialog box(&printer, m_parent);
    return box.exec() == QDialog::Accepted;
}

bool QtDialogs::execute(GoToDialog& dialog) {
    GoToBox box(dialog.pageCount, m_parent);
    box.setText(dialog.text);
    if (box.exec() != QDialog::Accepted) return false;
    dialog.text = box.text();
    dialog.target = box.target();
    return true;
}

bool QtDialogs::execute(LookDialog& dialog) {
    LookBox box(dialog.look, m_parent);
    QObject::connect(&box, &LookBox::lookChanged, &box, [&dialog, &box] {
        dialog.look = box.look();
        if (dialog.changed) dialog.changed();
    });
    const bool confirmed = box.exec() == QDialog::Accepted;
    dialog.look = box.look();
    return confirmed;
}

bool QtDialogs::execute(BookChoiceDialog& dialog) {
    BookChooser box(dialog.archive, dialog.books, m_parent);
    if (box.exec() != QDialog::Accepted || box.chosen() < 0) return false;
    dialog.chosen = box.chosen();
    return true;
}
