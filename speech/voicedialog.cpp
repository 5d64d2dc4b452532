// The "Голос ..." dialog on Qt's widgets.
#include "speech/speaker.h"
#include "speech/voicelist.h"
#include "widgets/dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

// Answers as a cancelled dialog does: false, with the choice in the request left as it came.
bool Dialogs::execute(VoiceDialog&) {
    return false;
}

namespace {

// The range is set before the value, since QSlider clamps a value to the range it has at that
// moment: under its initial 0 to 99 a rate of -40 would turn into 0. The tick interval splits
// either range in ten: 20 for -100..100, 10 for 0..100.
QSlider* slider(int low, int high, int value, QWidget* parent) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(low, high);
    s->setValue(value);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval((high - low) / 10);
    s->setMinimumWidth(240);
    return s;
}

// "русский (ru)": the language's own name where Qt knows it.
QString languageCaption(const QString& language) {
    const QLocale locale(language);
    // QLocale answers a code it does not know with the C locale, and may settle on another
    // language than the one asked for. Either way the bare code is shown rather than a wrong name.
    // "ru" resolves to "ru_RU", whose primary language is "ru" again, so it gets its caption.
    if (locale.language() == QLocale::C || primaryLanguage(locale.name()) != language)
        return language;
    return locale.nativeLanguageName() + QStringLiteral(" (") + language + u')';
}

// The list's rows hold the index of their voice in the ordered list; the
// first row, the default voice, holds -1.
constexpr int VoiceRole = Qt::UserRole;

} // namespace

// Works on local copies of the choice, which the lambdas below share by reference while exec()
// runs; dialog.choice is written only after OK, so Cancel changes nothing.
bool QtDialogs::execute(VoiceDialog& dialog) {
    QDialog box(m_parent);
    box.setWindowTitle(QCoreApplication::translate("VoiceDialog", "Голос"));

    auto* languages = new QComboBox(&box);
    languages->setObjectName(QStringLiteral("languages"));
    auto* search = new QLineEdit(&box);
    search->setObjectName(QStringLiteral("search"));
    search->setPlaceholderText(QCoreApplication::translate("VoiceDialog", "часть названия голоса"));
    search->setClearButtonEnabled(true);
    auto* voices = new QListWidget(&box);
    voices->setObjectName(QStringLiteral("voices"));
    voices->setMinimumSize(320, 220);
    // The list may hold thousands of rows; with uniform sizes the view need not measure each of
    // them.
    voices->setUniformItemSizes(true);

    auto* rate = slider(-100, 100, dialog.choice.rate, &box);
    auto* pitch = slider(-100, 100, dialog.choice.pitch, &box);
    auto* volume = slider(0, 100, dialog.choice.volume, &box);
    rate->setObjectName(QStringLiteral("rate"));
    pitch->setObjectName(QStringLiteral("pitch"));
    volume->setObjectName(QStringLiteral("volume"));

    auto* form = new QFormLayout;
    form->addRow(QCoreApplication::translate("VoiceDialog", "Язык:"), languages);
    form->addRow(QCoreApplication::translate("VoiceDialog", "Поиск:"), search);
    form->addRow(QCoreApplication::translate("VoiceDialog", "Голос:"), voices);
    form->addRow(QCoreApplication::translate("VoiceDialog", "Скорость:"), rate);
    form->addRow(QCoreApplication::translate("VoiceDialog", "Высота:"), pitch);
    form->addRow(QCoreApplication::translate("VoiceDialog", "Громкость:"), volume);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("VoiceDialog", "Отмена"));
    QPushButton* listen = buttons->addButton(
        QCoreApplication::translate("VoiceDialog", "Прослушать"), QDialogButtonBox::ActionRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);

    // The voice chosen, kept while the filters hide it.
    QString voice = dialog.choice.voice;
    QString language = dialog.choice.locale;
    QString module = dialog.choice.module;
    QList<ListedVoice> ordered;

    // Rebuilds the rows from `ordered` under the current filters. It reads `voice`, `language` and
    // `module` but never writes them, so a choice that the filters hide, or that cannot be shown
    // before the voices are listed, survives and is still returned on OK.
    const auto fill = [&] {
        // Making a row current would otherwise run the selection handler below, which overwrites
        // the three locals this loop is comparing with.
        const QSignalBlocker quiet(voices);
        voices->clear();
        auto* fallback = new QListWidgetItem(
            QCoreApplication::translate("VoiceDialog", "Русский голос по умолчанию"), voices);
        fallback->setData(VoiceRole, -1);
        if (voice.isEmpty()) voices->setCurrentItem(fallback);
        if (!dialog.voices || dialog.voices->state() != VoiceListing::State::Listed) {
            const bool failed =
                dialog.voices && dialog.voices->state() == VoiceListing::State::Failed;
            auto* note = new QListWidgetItem(
                failed ? QCoreApplication::translate("VoiceDialog", "Список голосов не получен: %1")
                             .arg(dialog.voices->failure())
                       : QCoreApplication::translate("VoiceDialog", "Загрузка списка голосов…"),
                voices);
            // The note carries no VoiceRole, so its data would read as 0. Were it selectable, a
            // click on it while `ordered` is empty would count as out of range and clear the
            // chosen voice.
            note->setFlags(Qt::NoItemFlags);
            return;
        }
        // The "all languages" entry holds an empty string, which voiceShown() takes as no language
        // filter.
        const QString shownLanguage = languages->currentData().toString();
        const QString part = search->text();
        for (int i = 0; i < ordered.size(); ++i) {
            const ListedVoice& listed = ordered[i];
            if (!voiceShown(listed, shownLanguage, part)) continue;
            auto* item =
                new QListWidgetItem(listed.name + QStringLiteral(" (") + listed.language + u')');
            // The index in `ordered`, not the row: if the filters leave voices 4 and 9, rows 1 and
            // 2 hold 4 and 9.
            item->setData(VoiceRole, i);
            voices->addItem(item);
            // An empty module matches any synthesizer, and the language may be the full tag or
            // just its primary part: "en" matches a voice tagged "en-gb-x-rp". When several voices
            // match, the last one stays current.
            if (!voice.isEmpty() && listed.name == voice &&
                (module.isEmpty() || listed.module == module) &&
                (listed.language == language || primaryLanguage(listed.language) == language))
                voices->setCurrentItem(item);
        }
    };

    // Once the voices are there: the languages to filter by, the chosen
    // voice's language (or the text's, or Russian) shown first.
    const auto listed = [&] {
        // False while the voices are being listed, after a failure and when there is no listing at
        // all; the filters are then disabled and fill() shows a note instead of voices.
        const bool ready = dialog.voices && dialog.voices->state() == VoiceListing::State::Listed;
        languages->setEnabled(ready);
        search->setEnabled(ready);
        {
            // On a later run the combo box is already connected to fill(), and each clear,
            // insertion or index change here could rebuild the list from half-made filters. One
            // fill() follows once the languages are complete.
            const QSignalBlocker quiet(languages);
            languages->clear();
            languages->addItem(QCoreApplication::translate("VoiceDialog", "Все языки"), QString());
            if (ready) {
                ordered = orderedVoices(dialog.voices->voices(), dialog.textLanguage,
                                        primaryLanguage(QLocale::system().name()));
                for (const QString& code : voiceLanguages(ordered))
                    languages->addItem(languageCaption(code), code);
                // The first language that has voices wins. With a chosen voice tagged "en-gb" and
                // a Ukrainian text the order tried is "en", "uk", "ru".
                QStringList wanted;
                if (!voice.isEmpty()) wanted << primaryLanguage(language);
                wanted << dialog.textLanguage << QStringLiteral("ru");
                for (const QString& code : wanted) {
                    const int at = code.isEmpty() ? -1 : languages->findData(code);
                    // Row 0 is "all languages" and -1 means not found, so neither counts as a hit.
                    // If no language matches, the combo box stays on row 0, which became current
                    // when it was added.
                    if (at > 0) {
                        languages->setCurrentIndex(at);
                        break;
                    }
                }
            }
        }
        fill();
        if (voices->currentItem()) voices->scrollToItem(voices->currentItem());
    };
    // Fills the dialog at once with what is known now; the connection below runs the same steps
    // again when a listing ends, whether with voices or with a failure. Having &box as its
    // context, it ends with the dialog.
    listed();
    if (dialog.voices && dialog.voices->state() != VoiceListing::State::Listed)
        QObject::connect(dialog.voices, &VoiceListing::listed, &box, listed);
    QObject::connect(languages, &QComboBox::currentIndexChanged, &box, fill);
    QObject::connect(search, &QLineEdit::textChanged, &box, fill);
    // The selection, not the current row: the list makes its first row
    // current, unselected, when it takes the focus with none.
    QObject::connect(voices, &QListWidget::itemSelectionChanged, &box, [&] {
        const QList<QListWidgetItem*> selected = voices->selectedItems();
        // Losing the selection is not a choice of another voice, so the last one is kept.
        if (selected.isEmpty()) return;
        const int index = selected.front()->data(VoiceRole).toInt();
        // The default row's -1 ends here. The three are cleared together, as a language or module
        // left behind would belong to a voice no longer chosen.
        if (index < 0 || index >= ordered.size()) {
            voice.clear();
            language.clear();
            module.clear();
            return;
        }
        voice = ordered[index].name;
        // The full tag replaces what was stored, so a stored "en" becomes "en-gb-x-rp" once such a
        // voice is picked.
        language = ordered[index].language;
        module = ordered[index].module;
    });

    // Puts together the choice from the controls as they stand, for both listening and OK. Without
    // a voice, a language or module that came with the stored choice is dropped.
    const auto chosen = [&] {
        VoiceChoice choice;
        choice.voice = voice;
        choice.locale = voice.isEmpty() ? QString() : language;
        choice.module = voice.isEmpty() ? QString() : module;
        choice.rate = rate->value();
        choice.pitch = pitch->value();
        choice.volume = volume->value();
        return choice;
    };
    // Lets the user hear settings not yet accepted: dialog.choice stays as it was, and the
    // button's ActionRole neither accepts nor rejects the box.
    QObject::connect(listen, &QPushButton::clicked, &box, [&] {
        if (dialog.listen) dialog.listen(chosen());
    });

    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (box.exec() != QDialog::Accepted) return false;
    dialog.choice = chosen();
    return true;
}
