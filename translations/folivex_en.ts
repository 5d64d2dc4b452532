<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>About</name>
    <message>
        <source>Folivex — справка</source>
        <translation>Folivex — Help</translation>
    </message>
    <message>
        <source>Файл справки не найден:
%1</source>
        <translation>Help file not found:
%1</translation>
    </message>
</context>
<context>
    <name>Archive</name>
    <message>
        <source>в архиве нет этой книги</source>
        <translation>the archive does not hold this book</translation>
    </message>
    <message>
        <source>Распаковка остановлена: прочитано %1 байт</source>
        <translation>Unpacking stopped: %1 bytes read</translation>
    </message>
    <message>
        <source>Архив повреждён</source>
        <translation>The archive is damaged</translation>
    </message>
    <message>
        <source>во временной папке %1 свободно %2 байт, нужно %3</source>
        <translation>the temporary folder %1 has %2 bytes free, %3 are needed</translation>
    </message>
    <message>
        <source>архив зашифрован</source>
        <translation>the archive is encrypted</translation>
    </message>
    <message>
        <source>распакованный, он был бы больше сжатого в %1 раз: это похоже на zip-бомбу</source>
        <translation>unpacked, it would be %1 times its packed size: this looks like a zip bomb</translation>
    </message>
    <message>
        <source>архив изменился</source>
        <translation>the archive has changed</translation>
    </message>
    <message>
        <source>распаковывается больше, чем указано в архиве (%1 байт): распаковка остановлена</source>
        <translation>more comes out than the archive states (%1 bytes): unpacking stopped</translation>
    </message>
    <message>
        <source>это не архив zip</source>
        <translation>this is not a zip archive</translation>
    </message>
    <message>
        <source>архив повреждён</source>
        <translation>the archive is damaged</translation>
    </message>
    <message>
        <source>архив повреждён: контрольная сумма не сходится</source>
        <translation>the archive is damaged: the checksum does not match</translation>
    </message>
    <message>
        <source>архив обрывается</source>
        <translation>the archive is cut short</translation>
    </message>
    <message>
        <source>такое сжатие не поддерживается</source>
        <translation>this compression method is not supported</translation>
    </message>
    <message>
        <source>многотомный архив не поддерживается</source>
        <translation>multi-volume archives are not supported</translation>
    </message>
    <message>
        <source>Ошибка архива</source>
        <translation>Archive error</translation>
    </message>
    <message>
        <source>%1 — %2 байт</source>
        <translation>%1 — %2 bytes</translation>
    </message>
    <message>
        <source>в архиве нет книг</source>
        <translation>the archive holds no books</translation>
    </message>
</context>
<context>
    <name>Autoscroll</name>
    <message>
        <source>Скроллинг включен</source>
        <translation>Scrolling on</translation>
    </message>
    <message>
        <source>[стр = %1 книга ~ %2]</source>
        <translation>[page = %1 book ~ %2]</translation>
    </message>
    <message>
        <source> (интервал %1 мс)</source>
        <translation> (interval %1 ms)</translation>
    </message>
    <message>
        <source>скорость прокрутки %1%</source>
        <translation>scrolling speed %1%</translation>
    </message>
    <message>
        <source>скорость прокрутки</source>
        <translation>scrolling speed</translation>
    </message>
    <message>
        <source>скорость прокрутки уже наибольшая: %1%</source>
        <translation>scrolling speed already at its highest: %1%</translation>
    </message>
    <message>
        <source>скорость прокрутки уже наибольшая</source>
        <translation>scrolling speed already at its highest</translation>
    </message>
    <message>
        <source>скорость прокрутки уже наименьшая: %1%</source>
        <translation>scrolling speed already at its lowest: %1%</translation>
    </message>
    <message>
        <source>скорость прокрутки уже наименьшая</source>
        <translation>scrolling speed already at its lowest</translation>
    </message>
</context>
<context>
    <name>BookChooser</name>
    <message>
        <source>Выберите книгу</source>
        <translation>Choose a Book</translation>
    </message>
</context>
<context>
    <name>Bookmarks</name>
    <message>
        <source>записана реестровая закладка [стр %1/поз %2] of %3</source>
        <translation>registry bookmark stored [page %1/pos %2] of %3</translation>
    </message>
    <message>
        <source>прочтена реестровая закладка [стр %1/поз %2] of %3</source>
        <translation>registry bookmark read [page %1/pos %2] of %3</translation>
    </message>
    <message>
        <source>записана файловая закладка [стр %1/поз %2] of %3</source>
        <translation>file bookmark stored [page %1/pos %2] of %3</translation>
    </message>
    <message>
        <source>прочтена файловая закладка [стр %1 /поз %2] of %3</source>
        <translation>file bookmark read [page %1 /pos %2] of %3</translation>
    </message>
    <message>
        <source>Ошибка записи закладки</source>
        <translation>Error writing the bookmark</translation>
    </message>
    <message>
        <source>Ошибка чтения закладки</source>
        <translation>Error reading the bookmark</translation>
    </message>
    <message>
        <source>не найден файл указанный в закладке</source>
        <translation>the file named in the bookmark was not found</translation>
    </message>
    <message>
        <source>глюки..</source>
        <translation>glitches..</translation>
    </message>
    <message>
        <source>закладка не записана: у текста нет файла</source>
        <translation>bookmark not stored: the text has no file</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Новый</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Открыть ...</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source>Открыть закладку ...</source>
        <translation>Open Bookmark…</translation>
    </message>
    <message>
        <source>Последние файлы</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить ...</source>
        <translation>Save As…</translation>
    </message>
    <message>
        <source>Сохранить закладку ...</source>
        <translation>Save Bookmark…</translation>
    </message>
    <message>
        <source>Сохранить как текст ...</source>
        <translation>Save as Text…</translation>
    </message>
    <message>
        <source>Печать</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>&amp;Правка</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>Вырезать</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Вставить</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Шрифт ...</source>
        <translation>Font…</translation>
    </message>
    <message>
        <source>Цвет фона ...</source>
        <translation>Background Colour…</translation>
    </message>
    <message>
        <source>Цвет шрифта ...</source>
        <translation>Font Colour…</translation>
    </message>
    <message>
        <source>Найти ...</source>
        <translation>Find…</translation>
    </message>
    <message>
        <source>Перейти ...</source>
        <translation>Go To…</translation>
    </message>
    <message>
        <source>Содержание ...</source>
        <translation>Contents…</translation>
    </message>
    <message>
        <source>&amp;Вид</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>OEM кодировка</source>
        <translation>OEM Encoding</translation>
    </message>
    <message>
        <source>WIN кодировка</source>
        <translation>WIN Encoding</translation>
    </message>
    <message>
        <source>CP1125 (украинская DOS)</source>
        <translation>CP1125 (Ukrainian DOS)</translation>
    </message>
    <message>
        <source>MAC (кириллица Mac)</source>
        <translation>MAC (Mac Cyrillic)</translation>
    </message>
    <message>
        <source>Следующая кодировка</source>
        <translation>Next Encoding</translation>
    </message>
    <message>
        <source>Панель инструментов</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>Строка состояния</source>
        <translation>Status Bar</translation>
    </message>
    <message>
        <source>Всплывающие подсказки</source>
        <translation>Tooltips</translation>
    </message>
    <message>
        <source>Перенос по словам</source>
        <translation>Word Wrap</translation>
    </message>
    <message>
        <source>Время до конца книги</source>
        <translation>Time to End of Book</translation>
    </message>
    <message>
        <source>Во весь экран</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>Оформление ...</source>
        <translation>Appearance…</translation>
    </message>
    <message>
        <source>Следующая тема</source>
        <translation>Next Theme</translation>
    </message>
    <message>
        <source>&amp;Язык</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>С&amp;ервис</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>.nfo и .diz ассоциировать</source>
        <translation>Associate .nfo and .diz</translation>
    </message>
    <message>
        <source>.ztk и .oem ассоциировать</source>
        <translation>Associate .ztk and .oem</translation>
    </message>
    <message>
        <source>Запоминать место в книгах</source>
        <translation>Remember Place in Books</translation>
    </message>
    <message>
        <source>Сохранить настройки</source>
        <translation>Save Settings</translation>
    </message>
    <message>
        <source>Очистить реестр</source>
        <translation>Clear Registry</translation>
    </message>
    <message>
        <source>&amp;Закладки</source>
        <translation>&amp;Bookmarks</translation>
    </message>
    <message>
        <source>Поставить закладку </source>
        <translation>Set Bookmark</translation>
    </message>
    <message>
        <source>Перейти на закладку</source>
        <translation>Go to Bookmark</translation>
    </message>
    <message>
        <source>П&amp;рокрутка</source>
        <translation>&amp;Scrolling</translation>
    </message>
    <message>
        <source>Многостраничная</source>
        <translation>Multi-Page</translation>
    </message>
    <message>
        <source>Скорость прокрутки</source>
        <translation>Scrolling Speed</translation>
    </message>
    <message>
        <source>Прокрутка вкл./выкл.</source>
        <translation>Scrolling On/Off</translation>
    </message>
    <message>
        <source>Быстрее</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>Медленнее</source>
        <translation>Slower</translation>
    </message>
    <message>
        <source>&amp;Чтение вслух</source>
        <translation>Read &amp;Aloud</translation>
    </message>
    <message>
        <source>Читать вслух</source>
        <translation>Read Aloud</translation>
    </message>
    <message>
        <source>Остановить чтение</source>
        <translation>Stop Reading</translation>
    </message>
    <message>
        <source>Голос ...</source>
        <translation>Voice…</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help Contents</translation>
    </message>
    <message>
        <source>О Программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Поставить закладку</source>
        <translation>Set Bookmark</translation>
    </message>
    <message>
        <source>Выделить всё</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ContentsDialog</name>
    <message>
        <source>Содержание</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>Раздел</source>
        <translation>Section</translation>
    </message>
    <message>
        <source>Стр.</source>
        <translation>Page</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>%1 уже существует.
Заменить его?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>Только для чтения</source>
        <translation>Read-only</translation>
    </message>
    <message>
        <source>Кодировка:</source>
        <translation>Encoding:</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>сохранено как текст: %1</source>
        <translation>saved as text: %1</translation>
    </message>
    <message>
        <source>Введите номер страницы %1 или процент, например 37% или 37,5%</source>
        <translation>Enter a page number (%1) or a percentage, such as 37% or 37.5%</translation>
    </message>
    <message>
        <source>Такой страницы нет: в книге одна страница</source>
        <translation>No such page: the book has one page</translation>
    </message>
    <message>
        <source>Такой страницы нет: номер страницы от 1 до %1</source>
        <translation>No such page: the pages are numbered 1 to %1</translation>
    </message>
    <message>
        <source>Процент не может быть больше 100</source>
        <translation>The percentage cannot be more than 100</translation>
    </message>
    <message>
        <source>от 1 до %1</source>
        <translation>1 to %1</translation>
    </message>
</context>
<context>
    <name>Editing</name>
    <message>
        <source>шрифт уменьшен до %1 пт: больше не помещается</source>
        <translation>font reduced to %1 pt: a larger one does not fit</translation>
    </message>
    <message>
        <source>текст не длиннее %1 символов: лишнее не вставлено</source>
        <translation>the text holds at most %1 characters: the rest was not inserted</translation>
    </message>
    <message>
        <source>Символ «%1» (U+%2) в строке %3 нельзя записать в кодировке %4.
Сохранить текст в UTF-8?</source>
        <translation>The character “%1” (U+%2) on line %3 cannot be written in the %4 encoding.
Save the text in UTF-8?</translation>
    </message>
    <message>
        <source>Сохранить файл?</source>
        <translation>Save the file?</translation>
    </message>
    <message>
        <source>Файл изменён другой программой. Сохранить поверх?</source>
        <translation>Another program has changed the file. Save over it?</translation>
    </message>
    <message>
        <source>Текст был обрезан при загрузке. Записать его поверх файла?</source>
        <translation>The text was cut short when it was loaded. Write it over the file?</translation>
    </message>
    <message>
        <source>текст обрезан на нулевом байте (позиция %1)</source>
        <translation>text cut at a NUL byte (offset %1)</translation>
    </message>
    <message>
        <source>открыт первый файл, остальные (%1) оставлены</source>
        <translation>the first file was opened, the others (%1) were left</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>Файл не является книгой FB2</source>
        <translation>The file is not an FB2 book</translation>
    </message>
    <message>
        <source>Не удаётся определить выбранный файл</source>
        <translation>Cannot tell which file was chosen</translation>
    </message>
</context>
<context>
    <name>Fb2</name>
    <message>
        <source>это не XML: строка %1: %2</source>
        <translation>this is not XML: line %1: %2</translation>
    </message>
    <message>
        <source>FB2: ошибка в строке %1: %2</source>
        <translation>FB2: error on line %1: %2</translation>
    </message>
    <message>
        <source>в файле нет ни одного элемента XML</source>
        <translation>the file holds no XML element</translation>
    </message>
    <message>
        <source>это XML, но не FictionBook: корневой элемент &lt;%1&gt;</source>
        <translation>this is XML but not FictionBook: the root element is &lt;%1&gt;</translation>
    </message>
</context>
<context>
    <name>Fb2PageView</name>
    <message>
        <source>[рисунок]</source>
        <translation>[picture]</translation>
    </message>
</context>
<context>
    <name>Find</name>
    <message>
        <source>поиск по книге: %1%</source>
        <translation>searching the book: %1%</translation>
    </message>
    <message>
        <source>поиск остановлен</source>
        <translation>search stopped</translation>
    </message>
    <message>
        <source>Не удаётся найти &quot;%1&quot;</source>
        <translation>Cannot find &quot;%1&quot;</translation>
    </message>
    <message>
        <source>в данной версии не реализован такой поиск</source>
        <translation>this version has no such search</translation>
    </message>
</context>
<context>
    <name>FindDialog</name>
    <message>
        <source>Найти</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>&amp;Найти далее</source>
        <translation>&amp;Find Next</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Только &amp;слово целиком</source>
        <translation>Match &amp;whole word only</translation>
    </message>
    <message>
        <source>С &amp;учетом регистра</source>
        <translation>Match &amp;case</translation>
    </message>
    <message>
        <source>&amp;Вверх</source>
        <translation>&amp;Up</translation>
    </message>
    <message>
        <source>Вн&amp;из</source>
        <translation>&amp;Down</translation>
    </message>
    <message>
        <source>&amp;Что:</source>
        <translation>Fi&amp;nd what:</translation>
    </message>
    <message>
        <source>Направление</source>
        <translation>Direction</translation>
    </message>
</context>
<context>
    <name>GoToBox</name>
    <message>
        <source>Перейти</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Страница (%1) или процент (37%, 37,5%):</source>
        <translation>&amp;Page (%1) or percentage (37%, 37.5%):</translation>
    </message>
</context>
<context>
    <name>LookBox</name>
    <message>
        <source> мм</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Оформление</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Межстрочный интервал:</source>
        <translation>Line spacing:</translation>
    </message>
    <message>
        <source>Поля слева и справа:</source>
        <translation>Left and right margins:</translation>
    </message>
    <message>
        <source>Поля сверху и снизу:</source>
        <translation>Top and bottom margins:</translation>
    </message>
    <message>
        <source>без ограничения</source>
        <translation>no limit</translation>
    </message>
    <message>
        <source> знаков</source>
        <translation> characters</translation>
    </message>
    <message>
        <source>Ширина колонки не более:</source>
        <translation>Column width at most:</translation>
    </message>
    <message>
        <source>Отступ первой строки:</source>
        <translation>First line indent:</translation>
    </message>
    <message>
        <source>по левому краю</source>
        <translation>left</translation>
    </message>
    <message>
        <source>по ширине</source>
        <translation>justified</translation>
    </message>
    <message>
        <source>Выравнивание:</source>
        <translation>Alignment:</translation>
    </message>
    <message>
        <source>Тема:</source>
        <translation>Theme:</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>.zkl &amp; .oem ассоциированы</source>
        <translation>.zkl &amp; .oem associated</translation>
    </message>
    <message>
        <source>.nfo &amp; .diz ассоциированы</source>
        <translation>.nfo &amp; .diz associated</translation>
    </message>
    <message>
        <source>%1.
Отложить испорченный файл как %2 и начать новый?</source>
        <translation>%1.
Put the damaged file aside as %2 and start a new one?</translation>
    </message>
    <message>
        <source>реестр очищен</source>
        <translation>registry cleared</translation>
    </message>
    <message>
        <source>ошибка очистки реестра</source>
        <translation>error clearing the registry</translation>
    </message>
    <message>
        <source>Не удаётся ассоциировать файлы</source>
        <translation>Cannot associate the files</translation>
    </message>
    <message>
        <source>кодировка файла не запомнена: настройки недоступны для записи</source>
        <translation>the file’s encoding was not remembered: the settings cannot be written</translation>
    </message>
    <message>
        <source>Тема: %1</source>
        <translation>Theme: %1</translation>
    </message>
    <message>
        <source>День</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>Ночь</source>
        <translation>Night</translation>
    </message>
    <message>
        <source>Сепия</source>
        <translation>Sepia</translation>
    </message>
    <message>
        <source>Свои</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source> — стр %1</source>
        <translation> — page %1</translation>
    </message>
    <message>
        <source>нет файла %1: он убран из последних</source>
        <translation>%1 is gone: it was removed from the recent files</translation>
    </message>
    <message>
        <source>продолжено со стр %1</source>
        <translation>continued from page %1</translation>
    </message>
    <message>
        <source>место в книге не запомнено: %1</source>
        <translation>the place in the book was not remembered: %1</translation>
    </message>
    <message>
        <source>(пусто)</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>место в книге не запомнено: настройки недоступны для записи</source>
        <translation>the place in the book was not remembered: the settings cannot be written</translation>
    </message>
    <message>
        <source>Установки сохранены</source>
        <translation>Settings saved</translation>
    </message>
    <message>
        <source>Установки не сохранены</source>
        <translation>Settings not saved</translation>
    </message>
    <message>
        <source>Установки прочтены</source>
        <translation>Settings read</translation>
    </message>
    <message>
        <source>Установки не прочтены</source>
        <translation>Settings not read</translation>
    </message>
</context>
<context>
    <name>Speaker</name>
    <message>
        <source>speech-dispatcher не отвечает</source>
        <translation>speech-dispatcher does not answer</translation>
    </message>
    <message>
        <source>speech-dispatcher не назвал своих синтезаторов</source>
        <translation>speech-dispatcher named none of its synthesizers</translation>
    </message>
    <message>
        <source>в speech-dispatcher нет ни одного голоса</source>
        <translation>speech-dispatcher has no voice</translation>
    </message>
    <message>
        <source>speech-dispatcher не сообщил о конце фразы (нет звукового вывода?)</source>
        <translation>speech-dispatcher did not report the end of the sentence (no sound output?)</translation>
    </message>
    <message>
        <source>speech-dispatcher не начал произносить фразу за %1 с (нет звукового вывода?)</source>
        <translation>speech-dispatcher did not start speaking within %1 s (no sound output?)</translation>
    </message>
    <message>
        <source>speech-dispatcher не принял настройки голоса</source>
        <translation>speech-dispatcher did not accept the voice settings</translation>
    </message>
    <message>
        <source>speech-dispatcher не принял фразу</source>
        <translation>speech-dispatcher did not accept the sentence</translation>
    </message>
</context>
<context>
    <name>Speech</name>
    <message>
        <source>чтение вслух [стр = %1 книга ~ %2]</source>
        <translation>reading aloud [page = %1 book ~ %2]</translation>
    </message>
    <message>
        <source>чтение вслух</source>
        <translation>reading aloud</translation>
    </message>
    <message>
        <source>чтение вслух: пауза</source>
        <translation>reading aloud: paused</translation>
    </message>
    <message>
        <source>Так будет звучать чтение вслух.</source>
        <translation>This is how reading aloud will sound.</translation>
    </message>
    <message>
        <source>Синтезатор речи недоступен: %1</source>
        <translation>Speech synthesis is unavailable: %1</translation>
    </message>
</context>
<context>
    <name>State</name>
    <message>
        <source>КНИГА стр[%1/?]</source>
        <translation>BOOK page[%1/?]</translation>
    </message>
    <message>
        <source>в кодировке %1 текст длиннее %2 символов: откройте его как книгу</source>
        <translation>in %1 the text is longer than %2 characters: open it as a book</translation>
    </message>
    <message>
        <source>БЛОКНОТ</source>
        <translation>NOTEPAD</translation>
    </message>
    <message>
        <source>КНИГА стр[%1/%2]</source>
        <translation>BOOK page[%1/%2]</translation>
    </message>
</context>
<context>
    <name>StatusPanels</name>
    <message>
        <source>Ход поиска</source>
        <translation>Search progress</translation>
    </message>
</context>
<context>
    <name>Store</name>
    <message>
        <source>Ошибка в файле настроек %1, строка %2</source>
        <translation>Error in the settings file %1, line %2</translation>
    </message>
    <message>
        <source>Не удаётся прочесть файл настроек %1</source>
        <translation>Cannot read the settings file %1</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>КНИГА</source>
        <translation>BOOK</translation>
    </message>
    <message>
        <source>Режим</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Кодировка</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Загрузка текстового файла</source>
        <translation>Open Text File</translation>
    </message>
    <message>
        <source>текстовые файлы</source>
        <translation>text files</translation>
    </message>
    <message>
        <source>архивы zip</source>
        <translation>zip archives</translation>
    </message>
    <message>
        <source>все файлы</source>
        <translation>all files</translation>
    </message>
    <message>
        <source>Сохранение текстового файла</source>
        <translation>Save Text File</translation>
    </message>
    <message>
        <source>Загрузка закладки из файла</source>
        <translation>Open Bookmark File</translation>
    </message>
    <message>
        <source>Закладки</source>
        <translation>Bookmarks</translation>
    </message>
    <message>
        <source>Сохранение закладки в файл</source>
        <translation>Save Bookmark to File</translation>
    </message>
    <message>
        <source>Не найден файл перевода %1 в папках:
%2</source>
        <translation>Translation file %1 not found in the folders:
%2</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Программа предназначена для чтения книг с DOS/WIN текстом,  используя графический интерфейс ОС Windows.</source>
        <translation>A program for reading books in DOS/WIN text through the graphical interface of Windows.</translation>
    </message>
</context>
<context>
    <name>TForm3</name>
    <message>
        <source>Интервал таймера %1</source>
        <translation>Timer interval %1</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Общие</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Шрифты и цвета</source>
        <translation>Fonts and Colours</translation>
    </message>
    <message>
        <source>Прокрутка</source>
        <translation>Scrolling</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Новый (CTRL-N)</source>
        <translation>New (CTRL-N)</translation>
    </message>
    <message>
        <source>Открыть (CTRL-O)</source>
        <translation>Open (CTRL-O)</translation>
    </message>
    <message>
        <source>Запись (CTRL-S)</source>
        <translation>Save (CTRL-S)</translation>
    </message>
    <message>
        <source>Печать (CTRL-P)</source>
        <translation>Print (CTRL-P)</translation>
    </message>
    <message>
        <source>Поиск (CTRL-F)</source>
        <translation>Find (CTRL-F)</translation>
    </message>
    <message>
        <source>DOS charset</source>
        <translation>DOS charset</translation>
    </message>
    <message>
        <source>WIN charset</source>
        <translation>WIN charset</translation>
    </message>
    <message>
        <source>Шрифт (F3)</source>
        <translation>Font (F3)</translation>
    </message>
    <message>
        <source>Цвет фона (F4)</source>
        <translation>Background colour (F4)</translation>
    </message>
    <message>
        <source>Цвет шрифта (F5)</source>
        <translation>Font colour (F5)</translation>
    </message>
    <message>
        <source>Перейти на закладку (F7)</source>
        <translation>Go to bookmark (F7)</translation>
    </message>
    <message>
        <source>Авто прокрутка (F9)</source>
        <translation>Auto-scroll (F9)</translation>
    </message>
    <message>
        <source>Читать вслух (F10)</source>
        <translation>Read aloud (F10)</translation>
    </message>
    <message>
        <source>Поставить закладку (F6)</source>
        <translation>Set bookmark (F6)</translation>
    </message>
</context>
<context>
    <name>VoiceDialog</name>
    <message>
        <source>Голос</source>
        <translation>Voice</translation>
    </message>
    <message>
        <source>Русский голос по умолчанию</source>
        <translation>Default Russian voice</translation>
    </message>
    <message>
        <source>Голос:</source>
        <translation>Voice:</translation>
    </message>
    <message>
        <source>Скорость:</source>
        <translation>Rate:</translation>
    </message>
    <message>
        <source>Высота:</source>
        <translation>Pitch:</translation>
    </message>
    <message>
        <source>Громкость:</source>
        <translation>Volume:</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Прослушать</source>
        <translation>Listen</translation>
    </message>
    <message>
        <source>часть названия голоса</source>
        <translation>part of the voice name</translation>
    </message>
    <message>
        <source>Язык:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>Поиск:</source>
        <translation>Search:</translation>
    </message>
    <message>
        <source>Загрузка списка голосов…</source>
        <translation>Loading the list of voices…</translation>
    </message>
    <message>
        <source>Все языки</source>
        <translation>All languages</translation>
    </message>
    <message>
        <source>Список голосов не получен: %1</source>
        <translation>Could not get the list of voices: %1</translation>
    </message>
</context>
</TS>
