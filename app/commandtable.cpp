// The main window's components and its command table: every menu item, tool
// bar button and pop-up item, with its shortcut, initial state and the method
// it runs, in one place.
#include "app/folxmain.h"
#include "app/version.h"

#include "autoscroll/intervaltimer.h"
#include "editing/clipboardtext.h"
#include "editing/findscan.h"
#include "platform/codepages.h"
#include "widgets/finddialog.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"
#include "widgets/windowhints.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <variant>

// The pictures live in the widgets library, which the linker would drop
// unless something refers to them.
static void loadToolBarPictures() {
    Q_INIT_RESOURCE(folivex);
}

namespace {

using Click = void (TForm1::*)(QObject*);

enum class Kind {
    Menu,      // a menu of the menu bar; the items below go into it
    PopupMenu, // the text view's pop-up menu; the items below go into it
    Plain,
    Check,
    Radio, // a check item whose method also clears the marks of its group
    // A submenu of the menu above, whose method fills it each time it opens;
    // the rows after it go on in the menu above.
    Submenu,
    Separator,
    Button,    // a tool bar button, dressed from the ToolBarFaces table
    WindowKey, // a key of the window that belongs to no menu
};

using MenuMember = QMenu* TForm1::*;
using ActionMember = QAction* TForm1::*;
using ButtonMember = QToolButton* TForm1::*;
using Component = std::variant<std::monostate, MenuMember, ActionMember, ButtonMember>;

// Initial states that differ from unchecked, enabled and visible.
enum State : unsigned { Normal = 0, Checked = 1, Disabled = 2, Hidden = 4 };

constexpr QKeyCombination NoKey = QKeyCombination::fromCombined(0);
constexpr QKeyCombination Ctrl(Qt::Key key) {
    return Qt::CTRL | key;
}

struct Command {
    Kind kind;
    Component component = {};
    const char* name = "";
    const char* caption = "";
    QKeyCombination shortcut = NoKey;
    unsigned state = Normal;
    Click runs = nullptr;
};

// A null method marks a command whose operation is not built yet: its item
// and button exist and show their state, and choosing them does nothing. The
// comment names the method the row will run.
// clang-format off
const Command Commands[] = {
    {Kind::Menu,      &TForm1::file1,           "file1",           QT_TRANSLATE_NOOP("Commands", "&Файл")},
    {Kind::Plain,     &TForm1::New1,            "New1",            QT_TRANSLATE_NOOP("Commands", "Новый"),                  Ctrl(Qt::Key_N), Normal,   &TForm1::NewClick},
    {Kind::Button,    &TForm1::NewButton,       "NewButton",       "",                       NoKey,           Normal,   &TForm1::NewClick},
    {Kind::Plain,     &TForm1::Load1,           "Load1",           QT_TRANSLATE_NOOP("Commands", "Открыть ..."),            Ctrl(Qt::Key_O), Normal,   &TForm1::Load1Click},
    {Kind::Button,    &TForm1::OpenButton,      "OpenButton",      "",                       NoKey,           Normal,   &TForm1::Load1Click},
    {Kind::Plain,     &TForm1::bmLoad,          "bmLoad",          QT_TRANSLATE_NOOP("Commands", "Открыть закладку ..."),   NoKey,           Normal,   &TForm1::bmLoadClick},
    {Kind::Submenu,   &TForm1::RecentFiles1,    "RecentFiles1",    QT_TRANSLATE_NOOP("Commands", "Последние файлы"),        NoKey,           Normal,   &TForm1::RecentFiles1Click},
    {Kind::Separator},
    {Kind::Plain,     &TForm1::save,            "save",            QT_TRANSLATE_NOOP("Commands", "Сохранить"),              Ctrl(Qt::Key_S), Normal,   &TForm1::saveClick},
    {Kind::Button,    &TForm1::SaveButton,      "SaveButton",      "",                       NoKey,           Normal,   &TForm1::saveClick},
    {Kind::Plain,     &TForm1::Save1,           "Save1",           QT_TRANSLATE_NOOP("Commands", "Сохранить ..."),          NoKey,           Normal,   &TForm1::Save1Click},
    {Kind::Plain,     &TForm1::bmSave,          "bmSave",          QT_TRANSLATE_NOOP("Commands", "Сохранить закладку ..."), NoKey,           Normal,   &TForm1::bmSaveClick},
    {Kind::Plain,     &TForm1::SaveAsText1,     "SaveAsText1",     QT_TRANSLATE_NOOP("Commands", "Сохранить как текст ..."), NoKey,          Disabled, &TForm1::SaveAsText1Click},
    {Kind::Separator},
    // Printing is never enabled: the item's command never runs, and the
    // button has none.
    {Kind::Plain,     &TForm1::Print1,          "Print1",          QT_TRANSLATE_NOOP("Commands", "Печать"),                 Ctrl(Qt::Key_P), Disabled, &TForm1::Print1Click},
    {Kind::Button,    &TForm1::PrintButton,     "PrintButton",     "",                       NoKey,           Disabled, nullptr},
    {Kind::Separator},
    {Kind::Plain,     &TForm1::exit,            "exit",            QT_TRANSLATE_NOOP("Commands", "Выход"),                  NoKey,           Normal,   &TForm1::exitClick},

    {Kind::Menu,      &TForm1::Edit1,           "Edit1",           QT_TRANSLATE_NOOP("Commands", "&Правка")},
    {Kind::Plain,     &TForm1::Undo1,           "Undo1",           QT_TRANSLATE_NOOP("Commands", "&Undo"),                  Ctrl(Qt::Key_Z), Normal,   &TForm1::EditUndo},
    {Kind::Separator},
    {Kind::Plain,     &TForm1::EditCutItem,     "EditCutItem",     QT_TRANSLATE_NOOP("Commands", "Вырезать"),               Ctrl(Qt::Key_X), Normal,   &TForm1::EditCut},
    {Kind::Plain,     &TForm1::EditCopyItem,    "EditCopyItem",    QT_TRANSLATE_NOOP("Commands", "Копировать"),             Ctrl(Qt::Key_C), Normal,   &TForm1::EditCopy},
    {Kind::Plain,     &TForm1::EditPasteItem,   "EditPasteItem",   QT_TRANSLATE_NOOP("Commands", "Вставить"),               Ctrl(Qt::Key_V), Normal,   &TForm1::EditPaste},
    {Kind::Separator},
    {Kind::Plain,     &TForm1::Font1,           "Font1",           QT_TRANSLATE_NOOP("Commands", "Шрифт ..."),              Qt::Key_F3,      Normal,   &TForm1::Font1Click},
    {Kind::Button,    &TForm1::FontButton,      "FontButton",      "F",                      NoKey,           Normal,   &TForm1::Font1Click},
    {Kind::Plain,     &TForm1::Color1,          "Color1",          QT_TRANSLATE_NOOP("Commands", "Цвет фона ..."),          Qt::Key_F4,      Normal,   &TForm1::Color1Click},
    {Kind::Button,    &TForm1::BGcolorButton,   "BGcolorButton",   "",                       NoKey,           Normal,   &TForm1::Color1Click},
    {Kind::Plain,     &TForm1::FontColor1,      "FontColor1",      QT_TRANSLATE_NOOP("Commands", "Цвет шрифта ..."),        Qt::Key_F5,      Normal,   &TForm1::FontColor1Click},
    {Kind::Button,    &TForm1::FontColorButton, "FontColorButton", "",                       NoKey,           Normal,   &TForm1::FontColor1Click},
    {Kind::Separator},
    {Kind::Plain,     &TForm1::N1,              "N1",              QT_TRANSLATE_NOOP("Commands", "Найти ..."),              Ctrl(Qt::Key_F), Normal,   &TForm1::FindClick},
    {Kind::Button,    &TForm1::FindButton,      "FindButton",      "",                       NoKey,           Normal,   &TForm1::FindClick},
    {Kind::Plain,     &TForm1::GoTo1,           "GoTo1",           QT_TRANSLATE_NOOP("Commands", "Перейти ..."),            Ctrl(Qt::Key_G), Normal,   &TForm1::GoTo1Click},
    {Kind::Plain,     &TForm1::Contents1,       "Contents1",       QT_TRANSLATE_NOOP("Commands", "Содержание ..."),         Ctrl(Qt::Key_T), Disabled, &TForm1::Contents1Click},

    {Kind::Menu,      &TForm1::view1,           "view1",           QT_TRANSLATE_NOOP("Commands", "&Вид")},
    {Kind::Radio,     &TForm1::DOS1,            "DOS1",            QT_TRANSLATE_NOOP("Commands", "OEM кодировка"),          NoKey,           Checked,  &TForm1::DOS1Click},
    {Kind::Button,    &TForm1::OEMButton,       "OEMButton",       "OEM",                    NoKey,           Normal,   &TForm1::DOS1Click},
    {Kind::Radio,     &TForm1::WIN1,            "WIN1",            QT_TRANSLATE_NOOP("Commands", "WIN кодировка"),          NoKey,           Normal,   &TForm1::WIN1Click},
    {Kind::Button,    &TForm1::WINButton,       "WINButton",       "WIN",                    NoKey,           Normal,   &TForm1::WIN1Click},
    {Kind::Radio,     &TForm1::KOI8R1,          "KOI8R1",          "KOI8-R",                 NoKey,           Normal,   &TForm1::KOI8R1Click},
    {Kind::Radio,     &TForm1::KOI8U1,          "KOI8U1",          "KOI8-U",                 NoKey,           Normal,   &TForm1::KOI8U1Click},
    {Kind::Radio,     &TForm1::CP11251,         "CP11251",         QT_TRANSLATE_NOOP("Commands", "CP1125 (украинская DOS)"), NoKey,          Normal,   &TForm1::CP11251Click},
    {Kind::Radio,     &TForm1::ISO885951,       "ISO885951",       "ISO-8859-5",             NoKey,           Normal,   &TForm1::ISO885951Click},
    {Kind::Radio,     &TForm1::MAC1,            "MAC1",            QT_TRANSLATE_NOOP("Commands", "MAC (кириллица Mac)"),    NoKey,           Normal,   &TForm1::MAC1Click},
    {Kind::Radio,     &TForm1::UTF81,           "UTF81",           "UTF-8",                  NoKey,           Normal,   &TForm1::UTF81Click},
    {Kind::Radio,     &TForm1::UTF161,          "UTF161",          "UTF-16",                 NoKey,           Normal,   &TForm1::UTF161Click},
    {Kind::Plain,     &TForm1::NextEncoding1,   "NextEncoding1",   QT_TRANSLATE_NOOP("Commands", "Следующая кодировка"),    Ctrl(Qt::Key_E), Normal,   &TForm1::NextEncoding1Click},
    {Kind::Separator},
    {Kind::Check,     &TForm1::ToolShow,        "ToolShow",        QT_TRANSLATE_NOOP("Commands", "Панель инструментов"),    NoKey,           Checked,  &TForm1::ToolShowClick},
    {Kind::Check,     &TForm1::StatusShow,      "StatusShow",      QT_TRANSLATE_NOOP("Commands", "Строка состояния"),       NoKey,           Checked,  &TForm1::StatusShowClick},
    {Kind::Check,     &TForm1::hints1,          "hints1",          QT_TRANSLATE_NOOP("Commands", "Всплывающие подсказки"),  NoKey,           Checked,  &TForm1::hints1Click},
    {Kind::Check,     &TForm1::Wordwrap1,       "Wordwrap1",       QT_TRANSLATE_NOOP("Commands", "Перенос по словам"),      NoKey,           Checked,  &TForm1::Wordwrap1Click},
    {Kind::Check,     &TForm1::RemainTimeShow,  "RemainTimeShow",  QT_TRANSLATE_NOOP("Commands", "Время до конца книги"),   NoKey,           Normal,   &TForm1::RemainTimeShowClick},
    {Kind::Separator},
    {Kind::Check,     &TForm1::FullScreen1,     "FullScreen1",     QT_TRANSLATE_NOOP("Commands", "Во весь экран"),          Qt::Key_F11,     Normal,   &TForm1::FullScreen1Click},
    {Kind::Plain,     &TForm1::Look1,           "Look1",           QT_TRANSLATE_NOOP("Commands", "Оформление ..."),         NoKey,           Normal,   &TForm1::Look1Click},
    {Kind::Plain,     &TForm1::NextTheme1,      "NextTheme1",      QT_TRANSLATE_NOOP("Commands", "Следующая тема"),         Ctrl(Qt::Key_D), Normal,   &TForm1::NextTheme1Click},

    // The interface's language, each named in its own; the choice applies
    // to the open window at once and is stored.
    {Kind::Menu,      &TForm1::lang1,           "lang1",           QT_TRANSLATE_NOOP("Commands", "&Язык")},
    {Kind::Radio,     &TForm1::Russian,         "Russian",         "Русский",                NoKey,           Checked,  &TForm1::RussianClick},
    {Kind::Radio,     &TForm1::Ukrainian,       "Ukrainian",       "Українська",             NoKey,           Normal,   &TForm1::UkrainianClick},
    {Kind::Radio,     &TForm1::English,         "English",         "English",                NoKey,           Normal,   &TForm1::EnglishClick},

    {Kind::Menu,      &TForm1::service1,        "service1",        QT_TRANSLATE_NOOP("Commands", "С&ервис")},
    {Kind::Plain,     &TForm1::nfodiz1,         "nfodiz1",         QT_TRANSLATE_NOOP("Commands", ".nfo и .diz ассоциировать"), NoKey,        Normal,   &TForm1::nfodiz1Click},
    {Kind::Plain,     &TForm1::ztkoem1,         "ztkoem1",         QT_TRANSLATE_NOOP("Commands", ".ztk и .oem ассоциировать"), NoKey,        Normal,   &TForm1::ztkoem1Click},
    {Kind::Check,     &TForm1::RememberPlace1,  "RememberPlace1",  QT_TRANSLATE_NOOP("Commands", "Запоминать место в книгах"), NoKey,        Checked,  &TForm1::RememberPlace1Click},
    {Kind::Plain,     &TForm1::SaveSetting1,    "SaveSetting1",    QT_TRANSLATE_NOOP("Commands", "Сохранить настройки"),    NoKey,           Normal,   &TForm1::WriteOptions},
    {Kind::Separator},
    {Kind::Plain,     &TForm1::ClearRegestry1,  "ClearRegestry1",  QT_TRANSLATE_NOOP("Commands", "Очистить реестр"),        NoKey,           Normal,   &TForm1::ClearRegestry1Click},

    {Kind::Menu,      &TForm1::TABs1,           "TABs1",           QT_TRANSLATE_NOOP("Commands", "&Закладки")},
    {Kind::Plain,     &TForm1::AddBookmark1,    "AddBookmark1",    QT_TRANSLATE_NOOP("Commands", "Поставить закладку "),    Qt::Key_F6,      Normal,   &TForm1::AddBookmark1Click},
    {Kind::Button,    &TForm1::wrBookmarkButton, "wrBookmarkButton", "",                     NoKey,           Normal,   &TForm1::AddBookmark1Click},
    {Kind::Plain,     &TForm1::GoToBookmark1,   "GoToBookmark1",   QT_TRANSLATE_NOOP("Commands", "Перейти на закладку"),    Qt::Key_F7,      Normal,   &TForm1::GoToBookmark1Click},
    {Kind::Button,    &TForm1::rdBookmarkButton, "rdBookmarkButton", "",                     NoKey,           Normal,   &TForm1::GoToBookmark1Click},

    {Kind::Menu,      &TForm1::N8,              "N8",              QT_TRANSLATE_NOOP("Commands", "П&рокрутка")},
    {Kind::Check,     &TForm1::multipageScroll, "multipageScroll", QT_TRANSLATE_NOOP("Commands", "Многостраничная"),        NoKey,           Normal,   &TForm1::multipageScrollClick},
    {Kind::Plain,     &TForm1::ScrollSpeed,     "ScrollSpeed",     QT_TRANSLATE_NOOP("Commands", "Скорость прокрутки"),     Qt::Key_F8,      Normal,   &TForm1::ScrollSpeedClick},
    {Kind::Check,     &TForm1::Scroll,          "Scroll",          QT_TRANSLATE_NOOP("Commands", "Прокрутка вкл./выкл."),   Qt::Key_F9,      Normal,   &TForm1::AutoScrollClick},
    {Kind::Button,    &TForm1::AutoScroll,      "AutoScroll",      "",                       NoKey,           Normal,   &TForm1::AutoScrollClick},
    {Kind::Separator},
    // Enabled while auto-scroll runs (AutoScrollClick); stopped, the keys
    // are typed into the notepad.
    {Kind::Plain,     &TForm1::Faster1,         "Faster1",         QT_TRANSLATE_NOOP("Commands", "Быстрее"),                Qt::Key_Plus,    Disabled, &TForm1::Faster1Click},
    {Kind::Plain,     &TForm1::Slower1,         "Slower1",         QT_TRANSLATE_NOOP("Commands", "Медленнее"),              Qt::Key_Minus,   Disabled, &TForm1::Slower1Click},

    // Esc stops reading while it runs; otherwise the key is Escape1's.
    {Kind::Menu,      &TForm1::Aloud1,          "Aloud1",          QT_TRANSLATE_NOOP("Commands", "&Чтение вслух")},
    {Kind::Check,     &TForm1::ReadAloud1,      "ReadAloud1",      QT_TRANSLATE_NOOP("Commands", "Читать вслух"),           Qt::Key_F10,     Normal,   &TForm1::ReadAloudClick},
    {Kind::Button,    &TForm1::ReadAloudButton, "ReadAloudButton", "",                       NoKey,           Normal,   &TForm1::ReadAloudClick},
    {Kind::Plain,     &TForm1::StopReading1,    "StopReading1",    QT_TRANSLATE_NOOP("Commands", "Остановить чтение"),      Qt::Key_Escape,  Disabled, &TForm1::StopReadingClick},
    {Kind::Separator},
    {Kind::Plain,     &TForm1::Voice1,          "Voice1",          QT_TRANSLATE_NOOP("Commands", "Голос ..."),              NoKey,           Normal,   &TForm1::VoiceClick},

    {Kind::Menu,      &TForm1::Help1,           "Help1",           QT_TRANSLATE_NOOP("Commands", "&Справка")},
    {Kind::Plain,     &TForm1::Help,            "Help",            QT_TRANSLATE_NOOP("Commands", "Помощь"),                 Qt::Key_F1,      Normal,   &TForm1::HelpClick},
    {Kind::Plain,     &TForm1::About1,          "About1",          QT_TRANSLATE_NOOP("Commands", "О Программе"),            NoKey,           Normal,   &TForm1::About1Click},

    // The pop-up items are never disabled: they stay available in both modes.
    {Kind::PopupMenu, &TForm1::PopupMenu1,      "PopupMenu1",      ""},
    {Kind::Plain,     &TForm1::pm_undo,         "pm_undo",         QT_TRANSLATE_NOOP("Commands", "Undo"),                   NoKey,           Normal,   &TForm1::EditUndo},
    {Kind::Separator},
    {Kind::Plain,     &TForm1::pm_setBM,        "pm_setBM",        QT_TRANSLATE_NOOP("Commands", "Поставить закладку"),     NoKey,           Normal,   &TForm1::AddBookmark1Click},
    {Kind::Plain,     &TForm1::pm_gotoBM,       "pm_gotoBM",       QT_TRANSLATE_NOOP("Commands", "Перейти на закладку"),    NoKey,           Normal,   &TForm1::GoToBookmark1Click},
    {Kind::Separator},
    {Kind::Plain,     &TForm1::pm_cut,          "pm_cut",          QT_TRANSLATE_NOOP("Commands", "Вырезать"),               NoKey,           Normal,   &TForm1::EditCut},
    {Kind::Plain,     &TForm1::pm_copy,         "pm_copy",         QT_TRANSLATE_NOOP("Commands", "Копировать"),             NoKey,           Normal,   &TForm1::EditCopy},
    {Kind::Plain,     &TForm1::pm_paste,        "pm_paste",        QT_TRANSLATE_NOOP("Commands", "Вставить"),               NoKey,           Normal,   &TForm1::EditPaste},
    {Kind::Plain,     &TForm1::pm_SelectAll,    "pm_SelectAll",    QT_TRANSLATE_NOOP("Commands", "Выделить всё"),           NoKey,           Normal,   &TForm1::pm_SelectAllClick},

    // Actions of the window itself, in no menu. Esc in the program's other
    // windows, or in an open menu, stays theirs; Escape1 is enabled only
    // while the window has a use for the key (enableEscapeKey).
    {Kind::WindowKey, &TForm1::Escape1,         "Escape1",         QT_TRANSLATE_NOOP("Commands", "Отмена"),                 Qt::Key_Escape,  Disabled, &TForm1::EscapeClick},
};
// clang-format on

enum class Face {
    Picture,
    PictureAtBottom, // the picture sits at the bottom of the face
    CharsetCaption,  // "OEM", "WIN"
    FontCaption,     // "F"
};

// Where each tool bar button sits on the strip and what it shows. Buttons
// whose hint is not shown still carry it as their accessible name.
struct ToolBarFace {
    ButtonMember button;
    int left;
    int width;
    Face face;
    const char* picture;
    const char* disabledPicture;
    const char* hint;
    bool hintShown;
};

// The gaps at 106, 138, 200, 284 and 340 split the strip into groups.
// clang-format off
const ToolBarFace ToolBarFaces[] = {
    {&TForm1::NewButton,         2, 26, Face::Picture,         ":/toolbar/new.xpm",          nullptr, QT_TRANSLATE_NOOP("ToolBar", "Новый (CTRL-N)"),           true},
    {&TForm1::OpenButton,       28, 26, Face::Picture,         ":/toolbar/open.xpm",         nullptr, QT_TRANSLATE_NOOP("ToolBar", "Открыть (CTRL-O)"),         true},
    {&TForm1::SaveButton,       54, 26, Face::Picture,         ":/toolbar/save.xpm",         nullptr, QT_TRANSLATE_NOOP("ToolBar", "Запись (CTRL-S)"),          true},
    {&TForm1::PrintButton,      80, 26, Face::Picture,         ":/toolbar/print.xpm",        nullptr, QT_TRANSLATE_NOOP("ToolBar", "Печать (CTRL-P)"),          false},
    {&TForm1::FindButton,      112, 26, Face::Picture,         ":/toolbar/find.xpm",         nullptr, QT_TRANSLATE_NOOP("ToolBar", "Поиск (CTRL-F)"),           true},
    {&TForm1::OEMButton,       144, 28, Face::CharsetCaption,  nullptr,                      nullptr, QT_TRANSLATE_NOOP("ToolBar", "DOS charset"),              true},
    {&TForm1::WINButton,       172, 28, Face::CharsetCaption,  nullptr,                      nullptr, QT_TRANSLATE_NOOP("ToolBar", "WIN charset"),              true},
    {&TForm1::FontButton,      206, 26, Face::FontCaption,     nullptr,                      nullptr, QT_TRANSLATE_NOOP("ToolBar", "Шрифт (F3)"),               true},
    {&TForm1::BGcolorButton,   232, 26, Face::Picture,         ":/toolbar/bgcolor.xpm",      nullptr, QT_TRANSLATE_NOOP("ToolBar", "Цвет фона (F4)"),           true},
    {&TForm1::FontColorButton, 258, 26, Face::Picture,         ":/toolbar/fontcolor.xpm",    nullptr, QT_TRANSLATE_NOOP("ToolBar", "Цвет шрифта (F5)"),         true},
    {&TForm1::wrBookmarkButton, 288, 26, Face::Picture,        ":/toolbar/setbookmark.xpm",  ":/toolbar/setbookmark_disabled.xpm",  QT_TRANSLATE_NOOP("ToolBar", "Поставить закладку (F6)"), true},
    {&TForm1::rdBookmarkButton, 314, 26, Face::Picture,        ":/toolbar/gotobookmark.xpm", ":/toolbar/gotobookmark_disabled.xpm", QT_TRANSLATE_NOOP("ToolBar", "Перейти на закладку (F7)"), true},
    {&TForm1::AutoScroll,      344, 26, Face::PictureAtBottom, ":/toolbar/autoscroll.xpm",   nullptr, QT_TRANSLATE_NOOP("ToolBar", "Авто прокрутка (F9)"),      true},
    {&TForm1::ReadAloudButton, 370, 26, Face::Picture,         ":/toolbar/readaloud.xpm",    nullptr, QT_TRANSLATE_NOOP("ToolBar", "Читать вслух (F10)"),       true},
};
// clang-format on

constexpr int ToolBarHeight = 36;
constexpr int ButtonTop = 2;
constexpr int ButtonHeight = 26;
constexpr int StatusBarHeight = 19;
constexpr QSize ClientSize(630, 414);         // below the menu bar
constexpr qint32 DefaultColor = 34607120;     // RGB (16, 16, 16), palette-relative
constexpr qint32 DefaultFontColor = 50331520; // RGB (128, 255, 255), palette-relative

QFont courierNew(int pixelSize, bool bold = false) {
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The picture in the lower part of a face that is as high as the button's
// inside.
QPixmap atBottom(const QPixmap& picture) {
    const int faceHeight = ButtonHeight - 2 * ButtonTop;
    QPixmap face(picture.width(), faceHeight);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    painter.drawPixmap(0, faceHeight - picture.height(), picture);
    return face;
}

// The button's hint, in the interface's language.
void showButtonHint(QToolButton* button, const ToolBarFace& face) {
    const QString hint = QCoreApplication::translate("ToolBar", face.hint);
    if (face.hintShown) button->setToolTip(hint);
    button->setAccessibleName(hint);
}

void dress(QToolButton* button, const ToolBarFace& face) {
    button->setGeometry(face.left, ButtonTop, face.width, ButtonHeight);
    // The hint flag is the button's own: it does not follow the window's.
    WindowHints::keepOwnSetting(button);
    showButtonHint(button, face);
    switch (face.face) {
    case Face::Picture:
    case Face::PictureAtBottom: {
        QPixmap picture(QString::fromLatin1(face.picture));
        if (face.face == Face::PictureAtBottom) picture = atBottom(picture);
        QIcon icon(picture);
        if (face.disabledPicture)
            icon.addPixmap(QPixmap(QString::fromLatin1(face.disabledPicture)), QIcon::Disabled);
        button->setIcon(icon);
        button->setIconSize(picture.size());
        break;
    }
    case Face::CharsetCaption:
        button->setFont(courierNew(11));
        break;
    case Face::FontCaption: {
        button->setFont(courierNew(19, true));
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, QColor(0, 128, 128));
        palette.setColor(QPalette::WindowText, QColor(0, 128, 128));
        button->setPalette(palette);
        break;
    }
    }
}

const ToolBarFace& faceOf(ButtonMember button) {
    for (const ToolBarFace& face : ToolBarFaces) {
        if (face.button == button) return face;
    }
    qFatal("Tool bar button without a face");
}

} // namespace

void TForm1::createComponents() {
    loadToolBarPictures();

    setWindowTitle(programTitle());
    // Off, while the "Всплывающие подсказки" item starts checked.
    m_hints = new WindowHints(this);
    setFont(courierNew(13));
    // The form's font is for its text; the bars keep the system's.
    menuBar()->setFont(QApplication::font(menuBar()));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // Hiding the strip or the status bar lets the view grow into the room.
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    CoolBar1 = new QWidget(client);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setFixedHeight(ToolBarHeight);
    CoolBar1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    {
        QPalette palette = CoolBar1->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Button));
        CoolBar1->setPalette(palette);
        CoolBar1->setAutoFillBackground(true);
    }
    layout->addWidget(CoolBar1);

    memo1 = new MemoView(client);
    memo1->setObjectName(QStringLiteral("memo1"));
    memo1->setFrameShape(QFrame::NoFrame);
    memo1->setFont(courierNew(13));
    memo1->setColorValue(DefaultColor);
    memo1->setFontColorValue(DefaultFontColor);
    memo1->setWordWrap(true);
    memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo1->setTabChangesFocus(false);
    layout->addWidget(memo1, 1);
    setCentralWidget(client);

    StatusBar1 = new StatusPanels({150, 60}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFont(QApplication::font(StatusBar1));
    StatusBar1->setFixedHeight(StatusBarHeight);
    StatusBar1->setPanelText(1, QStringLiteral("DOS"));
    setStatusBar(StatusBar1);

    AStimer = new IntervalTimer(this);
    AStimer->setObjectName(QStringLiteral("AStimer"));
    AStimer->setInterval(100);
    connect(AStimer, &IntervalTimer::timeout, this, [this] {
        // Ticks wait while an error box is open: a box another command opened
        // while auto-scroll runs must not get a second one over it.
        if (m_reportingError) return;
        // What failed in one tick fails again in the next: a failed tick
        // stops auto-scroll, as F9 does, before its one error box shows.
        runCommand([this] { AStimerTimer(AStimer); },
                   [this] {
                       if (AStimer->isEnabled()) AutoScrollClick();
                   });
    });

    QMenu* menu = nullptr;
    for (const Command& command : Commands) {
        const QString name = QString::fromLatin1(command.name);
        const QString caption = QCoreApplication::translate("Commands", command.caption);
        const bool enabled = !(command.state & Disabled);
        const bool visible = !(command.state & Hidden);
        switch (command.kind) {
        case Kind::Menu:
        case Kind::PopupMenu:
            menu = command.kind == Kind::Menu ? menuBar()->addMenu(caption) : new QMenu(this);
            menu->setObjectName(name);
            menu->menuAction()->setEnabled(enabled);
            menu->menuAction()->setVisible(visible);
            this->*std::get<MenuMember>(command.component) = menu;
            break;
        case Kind::Submenu: {
            QMenu* submenu = menu->addMenu(caption);
            submenu->setObjectName(name);
            submenu->menuAction()->setEnabled(enabled);
            // Its items' hints say more than their captions.
            submenu->setToolTipsVisible(true);
            this->*std::get<MenuMember>(command.component) = submenu;
            connect(submenu, &QMenu::aboutToShow, this, [this, submenu, method = command.runs] {
                runCommand([this, submenu, method] { (this->*method)(submenu); });
            });
            break;
        }
        case Kind::Separator:
            menu->addSeparator();
            break;
        case Kind::Plain:
        case Kind::Check:
        case Kind::Radio:
        case Kind::WindowKey: {
            QAction* action = nullptr;
            if (command.kind == Kind::WindowKey) {
                action = new QAction(caption, this);
                addAction(action);
            } else {
                action = menu->addAction(caption);
            }
            action->setObjectName(name);
            action->setShortcut(QKeySequence(command.shortcut));
            // The shortcuts work wherever the focus is in the window.
            action->setShortcutContext(Qt::WindowShortcut);
            action->setCheckable(command.kind != Kind::Plain);
            action->setChecked(command.state & Checked);
            action->setEnabled(enabled);
            action->setVisible(visible);
            this->*std::get<ActionMember>(command.component) = action;
            connect(action, &QAction::triggered, this,
                    [this, action, method = command.runs](bool checked) {
                        // A mark changes only when the item's method sets it:
                        // take back the toggle Qt made on the click.
                        if (action->isCheckable()) action->setChecked(!checked);
                        if (method && action->isEnabled())
                            runCommand([this, action, method] { (this->*method)(action); });
                    });
            break;
        }
        case Kind::Button: {
            const auto member = std::get<ButtonMember>(command.component);
            auto* button = new QToolButton(CoolBar1);
            button->setObjectName(name);
            button->setText(caption);
            button->setAutoRaise(true);
            // Speed buttons never take the focus from the text view.
            button->setFocusPolicy(Qt::NoFocus);
            button->setEnabled(enabled);
            dress(button, faceOf(member));
            this->*member = button;
            if (Click method = command.runs) {
                connect(button, &QToolButton::clicked, this, [this, button, method] {
                    runCommand([this, button, method] { (this->*method)(button); });
                });
            }
            break;
        }
        }
    }

    // The platform's other keys for the clipboard and undo (Shift+Delete,
    // Ctrl+Insert, Shift+Insert ...) run the same commands, so that every
    // key converts the text alike; the menus show the table's key.
    const std::pair<QAction*, QKeySequence::StandardKey> editKeys[] = {
        {Undo1, QKeySequence::Undo},
        {EditCutItem, QKeySequence::Cut},
        {EditCopyItem, QKeySequence::Copy},
        {EditPasteItem, QKeySequence::Paste},
    };
    for (const auto& [item, standard] : editKeys) {
        QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
        keys.removeAll(item->shortcut());
        keys.prepend(item->shortcut());
        item->setShortcuts(keys);
    }
    // "+" is Shift and "=" on many keyboards, which some platforms report as
    // Shift and "+"; "=" alone speeds up too, so the key works without
    // Shift. The keypad's + and - match the items' own keys.
    Faster1->setShortcuts(
        {Faster1->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Plus), QKeySequence(Qt::Key_Equal)});

    // A file dropped anywhere on the window opens; the text view leaves
    // such drops to the window.
    setAcceptDrops(true);

    memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // A scroll area reports the position in its viewport.
        PopupMenu1->popup(memo1->viewport()->mapToGlobal(position));
    });
    memo1->setFocus();

    OpenTXTDialog.readOnlyBoxShown = true;
    OpenTXTDialog.readOnlyChecked = true;
    // A save writes a text, never an archive.
    SaveTXTdialog.defaultExt = QStringLiteral("txt");
    // A text saved under another file's name replaces it only when the user
    // says so.
    SaveTXTdialog.askBeforeOverwrite = true;
    // A name typed without an extension gets ".zkl": under any other one
    // (the original's ".закладка") the bookmark would be hidden by the
    // dialogs' own filter, and a start with it would open it as a text.
    OpenBMDialog.defaultExt = QStringLiteral("zkl");
    SaveBMdialog.defaultExt = QStringLiteral("zkl");
    SaveBMdialog.askBeforeOverwrite = true;
    StatusBar1->setPanelText(0, tr("КНИГА"));
    translateComponents();

    // Replaced by the view's font before each use.
    FontDialog1.font = QFont(QStringLiteral("MS Sans Serif"));
    FontDialog1.font.setPixelSize(11);
    FontDialog1.charset = 1;
    FontDialog1.showApply = true;
    FontDialog1.showEffects = false;
    FontDialog1.applied = [this] { runCommand([this] { FontDialog1Apply(); }); };

    ColorDialog1.fullOpen = true;

    FindDialog1 = new FindDialog(this);
    FindDialog1->setObjectName(QStringLiteral("FindDialog1"));
    FindDialog1->setOptions(FindOptions{/*down*/ true, /*matchCase*/ true, /*wholeWord*/ false});
    connect(FindDialog1, &FindDialog::findNext, this,
            [this] { runCommand([this] { FindDialog1Find(FindDialog1); }); });
    connect(FindDialog1, &QDialog::finished, this,
            [this] { runCommand([this] { FindDialog1Close(FindDialog1); }); });
    // Every text the program puts in the view goes through one call: the
    // next search starts at its top, whichever command brought it.
    connect(memo1, &MemoView::textReplaced, this, [this] { forgetLastHit(state); });
    // What typing or a paste leaves out at the view's limit is not dropped
    // without a word.
    connect(memo1, &MemoView::inputCut, this,
            [this] { StatusBar1->setPanelText(2, inputCutMessage(memo1->maxLength())); });
    ReplaceDialog1.down = true;
    ReplaceDialog1.matchCase = false;

    // The client area below the menu bar is 630 x 414; the frame is the
    // window system's.
    resize(ClientSize.width(), ClientSize.height() + menuBar()->sizeHint().height());
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    setFormColor(DefaultColor);
}

void TForm1::translateComponents() {
    for (const Command& command : Commands) {
        if (!*command.caption) continue;
        const QString caption = QCoreApplication::translate("Commands", command.caption);
        if (const auto* menu = std::get_if<MenuMember>(&command.component)) {
            (this->*(*menu))->setTitle(caption);
        } else if (const auto* action = std::get_if<ActionMember>(&command.component)) {
            (this->*(*action))->setText(caption);
        } else if (const auto* button = std::get_if<ButtonMember>(&command.component)) {
            (this->*(*button))->setText(caption);
        }
    }
    for (const ToolBarFace& face : ToolBarFaces)
        showButtonHint(this->*face.button, face);

    StatusBar1->setPanelName(0, tr("Режим"));
    StatusBar1->setPanelName(1, tr("Кодировка"));
    StatusBar1->setPanelName(2, tr("Сообщение"));

    // The file dialogs' captions and filters ("name|patterns|..."): the
    // patterns stay as they are.
    OpenTXTDialog.title = tr("Загрузка текстового файла");
    OpenTXTDialog.filter = tr("текстовые файлы") + QStringLiteral("|*.txt; *.oem; *.diz; *.nfo;|") +
                           tr("архивы zip") + QStringLiteral("|*.zip;|") + tr("все файлы") +
                           QStringLiteral("|*.*");
    SaveTXTdialog.title = tr("Сохранение текстового файла");
    SaveTXTdialog.filter = tr("текстовые файлы") + QStringLiteral("|*.txt; *.oem; *.diz; *.nfo;|") +
                           tr("все файлы") + QStringLiteral("|*.*");
    OpenBMDialog.title = tr("Загрузка закладки из файла");
    OpenBMDialog.filter =
        tr("Закладки") + QStringLiteral("|*.zkl|") + tr("все файлы") + QStringLiteral("|*.*");
    SaveBMdialog.title = tr("Сохранение закладки в файл");
    SaveBMdialog.filter = OpenBMDialog.filter;
}
