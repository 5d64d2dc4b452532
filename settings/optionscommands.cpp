#include "app/folxmain.h"

#include "autoscroll/intervaltimer.h"
#include "platform/errors.h"
#include "settings/fontlook.h"
#include "settings/storedsettings.h"
#include "store/registry.h"
#include "store/storekeys.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>

#include <climits>

StoredSettings TForm1::currentSettings() const {
    StoredSettings settings;
    settings.bgColor = memo1->colorValue();
    settings.fontColor = memo1->fontColorValue();
    const QFont font = memo1->font();
    settings.font = font.family();
    settings.fontSize = storedFontSize(font, memo1->logicalDpiY());
    settings.style = fontStyleFlags(fontStyleOf(font));
    // The bars' own flags: isVisible() also asks whether the window is shown.
    settings.toolBar = !CoolBar1->isHidden();
    settings.statusBar = !StatusBar1->isHidden();
    settings.wordWrap = Wordwrap1->isChecked();
    settings.showHints = hints1->isChecked();
    settings.showTime = RemainTimeShow->isChecked();
    settings.multiPageScroll = multipageScroll->isChecked();
    // A stored speed is a 32-bit integer, and a negative one is refused.
    if (AStimer->interval() > quint32(INT_MAX)) throw RangeError();
    settings.scrollSpeed = qint32(AStimer->interval());
    settings.windowState = windowStateCode(restingWindowState());
    settings.keepPlaces = RememberPlace1->isChecked();
    return settings;
}

void TForm1::WriteOptions(QObject*) {
    TRegistry reg(storePath());
    if (!reg.OpenKey(StoreKeys::Options, true)) {
        // The config folder cannot be written, or another copy holds the
        // store's lock.
        StatusBar1->setPanelText(2, OptionMessages::NotSaved());
        return;
    }
    writeStoredSettings(reg, currentSettings());
    writeReadingLook(reg, m_look);
    reg.CloseKey();
    StatusBar1->setPanelText(2, OptionMessages::Saved());
}

void TForm1::applySettings(const SettingsReading& read) {
    if (read.windowState) applyWindowStateCode(*read.windowState);

    // The font is set once, with every part that was read: each setting of
    // it lays the whole text out again.
    QFont font = memo1->font();
    if (read.font && !read.font->isEmpty()) font.setFamily(*read.font);
    if (read.fontColor) memo1->setFontColorValue(*read.fontColor);
    if (read.bgColor) memo1->setColorValue(*read.bgColor);
    if (read.fontSize) setStoredFontSize(font, *read.fontSize, memo1->logicalDpiY());
    const FontStyleFlags flags{read.bold.value_or(false), read.italic.value_or(false),
                               read.boldItalic.value_or(false)};
    setFontStyle(font, applyFontStyleFlags(fontStyleOf(font), flags));
    if (font != memo1->font()) memo1->setFont(font);

    if (read.toolBar) {
        CoolBar1->setVisible(*read.toolBar);
        ToolShow->setChecked(*read.toolBar);
    }
    if (read.statusBar) {
        StatusBar1->setVisible(*read.statusBar);
        StatusShow->setChecked(*read.statusBar);
    }
    // The switches run their own commands, which keep each mark and what it
    // stands for together.
    if (read.wordWrap && *read.wordWrap != Wordwrap1->isChecked()) Wordwrap1Click();
    if (read.showHints && *read.showHints != hints1->isChecked()) hints1Click();
    if (read.showTime && *read.showTime != RemainTimeShow->isChecked()) RemainTimeShowClick();
    if (read.multiPageScroll && *read.multiPageScroll != multipageScroll->isChecked())
        multipageScrollClick();
    if (read.scrollSpeed) AStimer->setInterval(quint32(*read.scrollSpeed));
    if (read.keepPlaces && *read.keepPlaces != RememberPlace1->isChecked()) RememberPlace1Click();
}

void TForm1::ReadOptions() {
    // One registry object, so the store is read once, and of it only the
    // program's own keys are parsed: other programs may keep thousands of
    // values there, and every start reads it.
    TRegistry reg(storePath());
    reg.LimitReadsTo(StoreKeys::Program);
    readOptionsFrom(reg);
}

void TForm1::readOptionsFrom(TRegistry& reg) {
    setGoToBookmarkEnabled(false);
    std::exception_ptr failure;
    try {
        bool opened = false;
        // The language first, so that the messages below speak it too; a
        // value of the wrong type fails like the other settings, after
        // the rest was read.
        std::exception_ptr languageFailure;
        std::optional<InterfaceLanguage> storedLanguage;
        const bool languageRead = !m_startLanguageApplied;
        try {
            if (languageRead && reg.OpenKey(StoreKeys::Program, false)) {
                if (reg.ValueExists(LanguageValueName)) {
                    try {
                        storedLanguage = languageOfCode(reg.ReadString(LanguageValueName));
                    } catch (const RegistryError&) {
                        languageFailure = std::current_exception();
                    }
                }
                reg.CloseKey();
            }
            opened = reg.OpenKey(StoreKeys::Options, false);
        } catch (...) {
            // A store that cannot be read or parsed: the box names the file.
            StatusBar1->setPanelText(2, OptionMessages::NotRead());
            throw;
        }
        if (languageRead) {
            try {
                applyStartLanguage(storedLanguage);
            } catch (...) {
                if (!languageFailure) languageFailure = std::current_exception();
            }
        }
        if (opened) {
            const SettingsReading read = readStoredSettings(reg);
            applySettings(read);
            // The look after the colours: a theme shows over the user's own.
            const LookReading look = readReadingLook(reg, m_look);
            applyLook(look.look);
            if (read.failure) std::rethrow_exception(read.failure);
            if (look.failure) std::rethrow_exception(look.failure);
            if (languageFailure) std::rethrow_exception(languageFailure);
            StatusBar1->setPanelText(2, OptionMessages::Read());
        } else {
            if (languageFailure) std::rethrow_exception(languageFailure);
            StatusBar1->setPanelText(2, OptionMessages::NotRead());
        }
    } catch (...) {
        // Raised again below, once the steps that run on every path ran.
        failure = std::current_exception();
    }
    reg.CloseKey();
    try {
        if (reg.KeyExists(StoreKeys::Bookmarks)) setGoToBookmarkEnabled(true);
    } catch (...) {
        // Only a store that could not be read fails here, and its error is
        // the one already on its way.
        if (!failure) failure = std::current_exception();
    }
    // A store without settings, or one that could not be read: the
    // system's language.
    if (!m_startLanguageApplied) {
        try {
            applyStartLanguage(std::nullopt);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    // Also after a failure: the font may have changed before it, and the
    // line measurements must follow it.
    DetectFontHeight();
    if (failure) std::rethrow_exception(failure);
}
