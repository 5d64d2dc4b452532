<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk" sourcelanguage="ru">
<context>
    <name>About</name>
    <message>
        <source>Folivex — справка</source>
        <translation>Folivex — довідка</translation>
    </message>
    <message>
        <source>Файл справки не найден:
%1</source>
        <translation>Файл довідки не знайдено:
%1</translation>
    </message>
</context>
<context>
    <name>Archive</name>
    <message>
        <source>в архиве нет этой книги</source>
        <translation>в архіві немає цієї книги</translation>
    </message>
    <message>
        <source>Распаковка остановлена: прочитано %1 байт</source>
        <translation>Розпакування зупинено: прочитано %1 байт</translation>
    </message>
    <message>
        <source>Архив повреждён</source>
        <translation>Архів пошкоджено</translation>
    </message>
    <message>
        <source>во временной папке %1 свободно %2 байт, нужно %3</source>
        <translation>у тимчасовій теці %1 вільно %2 байт, потрібно %3</translation>
    </message>
    <message>
        <source>архив зашифрован</source>
        <translation>архів зашифровано</translation>
    </message>
    <message>
        <source>распакованный, он был бы больше сжатого в %1 раз: это похоже на zip-бомбу</source>
        <translation>розпакований, він був би в %1 разів більшим за стиснутий: це схоже на zip-бомбу</translation>
    </message>
    <message>
        <source>архив изменился</source>
        <translation>архів змінився</translation>
    </message>
    <message>
        <source>распаковывается больше, чем указано в архиве (%1 байт): распаковка остановлена</source>
        <translation>розпаковується більше, ніж зазначено в архіві (%1 байт): розпакування зупинено</translation>
    </message>
    <message>
        <source>это не архив zip</source>
        <translation>це не zip-архів</translation>
    </message>
    <message>
        <source>архив повреждён</source>
        <translation>архів пошкоджено</translation>
    </message>
    <message>
        <source>архив повреждён: контрольная сумма не сходится</source>
        <translation>архів пошкоджено: контрольна сума не збігається</translation>
    </message>
    <message>
        <source>архив обрывается</source>
        <translation>архів обривається</translation>
    </message>
    <message>
        <source>такое сжатие не поддерживается</source>
        <translation>такий спосіб стиснення не підтримується</translation>
    </message>
    <message>
        <source>многотомный архив не поддерживается</source>
        <translation>багатотомний архів не підтримується</translation>
    </message>
    <message>
        <source>Ошибка архива</source>
        <translation>Помилка архіву</translation>
    </message>
    <message>
        <source>%1 — %2 байт</source>
        <translation>%1 — %2 байт</translation>
    </message>
    <message>
        <source>в архиве нет книг</source>
        <translation>в архіві немає книг</translation>
    </message>
</context>
<context>
    <name>Autoscroll</name>
    <message>
        <source>Скроллинг включен</source>
        <translation>Прокрутку увімкнено</translation>
    </message>
    <message>
        <source>[стр = %1 книга ~ %2]</source>
        <translation>[стор = %1 книга ~ %2]</translation>
    </message>
    <message>
        <source> (интервал %1 мс)</source>
        <translation> (інтервал %1 мс)</translation>
    </message>
    <message>
        <source>скорость прокрутки %1%</source>
        <translation>швидкість прокрутки %1%</translation>
    </message>
    <message>
        <source>скорость прокрутки</source>
        <translation>швидкість прокрутки</translation>
    </message>
    <message>
        <source>скорость прокрутки уже наибольшая: %1%</source>
        <translation>швидкість прокрутки вже найбільша: %1%</translation>
    </message>
    <message>
        <source>скорость прокрутки уже наибольшая</source>
        <translation>швидкість прокрутки вже найбільша</translation>
    </message>
    <message>
        <source>скорость прокрутки уже наименьшая: %1%</source>
        <translation>швидкість прокрутки вже найменша: %1%</translation>
    </message>
    <message>
        <source>скорость прокрутки уже наименьшая</source>
        <translation>швидкість прокрутки вже найменша</translation>
    </message>
</context>
<context>
    <name>BookChooser</name>
    <message>
        <source>Выберите книгу</source>
        <translation>Виберіть книгу</translation>
    </message>
</context>
<context>
    <name>Bookmarks</name>
    <message>
        <source>записана реестровая закладка [стр %1/поз %2] of %3</source>
        <translation>записано закладку в реєстр [стор %1/поз %2] — %3</translation>
    </message>
    <message>
        <source>прочтена реестровая закладка [стр %1/поз %2] of %3</source>
        <translation>прочитано закладку з реєстру [стор %1/поз %2] — %3</translation>
    </message>
    <message>
        <source>записана файловая закладка [стр %1/поз %2] of %3</source>
        <translation>записано закладку у файл [стор %1/поз %2] — %3</translation>
    </message>
    <message>
        <source>прочтена файловая закладка [стр %1 /поз %2] of %3</source>
        <translation>прочитано закладку з файлу [стор %1 /поз %2] — %3</translation>
    </message>
    <message>
        <source>Ошибка записи закладки</source>
        <translation>Помилка запису закладки</translation>
    </message>
    <message>
        <source>Ошибка чтения закладки</source>
        <translation>Помилка читання закладки</translation>
    </message>
    <message>
        <source>не найден файл указанный в закладке</source>
        <translation>не знайдено файл, зазначений у закладці</translation>
    </message>
    <message>
        <source>глюки..</source>
        <translation>збої..</translation>
    </message>
    <message>
        <source>закладка не записана: у текста нет файла</source>
        <translation>закладку не записано: текст не має файлу</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>Новый</source>
        <translation>Новий</translation>
    </message>
    <message>
        <source>Открыть ...</source>
        <translation>Відкрити…</translation>
    </message>
    <message>
        <source>Открыть закладку ...</source>
        <translation>Відкрити закладку…</translation>
    </message>
    <message>
        <source>Последние файлы</source>
        <translation>Останні файли</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Зберегти</translation>
    </message>
    <message>
        <source>Сохранить ...</source>
        <translation>Зберегти як…</translation>
    </message>
    <message>
        <source>Сохранить закладку ...</source>
        <translation>Зберегти закладку…</translation>
    </message>
    <message>
        <source>Сохранить как текст ...</source>
        <translation>Зберегти як текст…</translation>
    </message>
    <message>
        <source>Печать</source>
        <translation>Друк</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Вихід</translation>
    </message>
    <message>
        <source>&amp;Правка</source>
        <translation>&amp;Правка</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Скасувати</translation>
    </message>
    <message>
        <source>Вырезать</source>
        <translation>Вирізати</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Копіювати</translation>
    </message>
    <message>
        <source>Вставить</source>
        <translation>Вставити</translation>
    </message>
    <message>
        <source>Шрифт ...</source>
        <translation>Шрифт…</translation>
    </message>
    <message>
        <source>Цвет фона ...</source>
        <translation>Колір тла…</translation>
    </message>
    <message>
        <source>Цвет шрифта ...</source>
        <translation>Колір шрифту…</translation>
    </message>
    <message>
        <source>Найти ...</source>
        <translation>Знайти…</translation>
    </message>
    <message>
        <source>Перейти ...</source>
        <translation>Перейти…</translation>
    </message>
    <message>
        <source>Содержание ...</source>
        <translation>Зміст…</translation>
    </message>
    <message>
        <source>&amp;Вид</source>
        <translation>&amp;Вигляд</translation>
    </message>
    <message>
        <source>OEM кодировка</source>
        <translation>Кодування OEM</translation>
    </message>
    <message>
        <source>WIN кодировка</source>
        <translation>Кодування WIN</translation>
    </message>
    <message>
        <source>CP1125 (украинская DOS)</source>
        <translation>CP1125 (українська DOS)</translation>
    </message>
    <message>
        <source>MAC (кириллица Mac)</source>
        <translation>MAC (кирилиця Mac)</translation>
    </message>
    <message>
        <source>Следующая кодировка</source>
        <translation>Наступне кодування</translation>
    </message>
    <message>
        <source>Панель инструментов</source>
        <translation>Панель інструментів</translation>
    </message>
    <message>
        <source>Строка состояния</source>
        <translation>Рядок стану</translation>
    </message>
    <message>
        <source>Всплывающие подсказки</source>
        <translation>Спливні підказки</translation>
    </message>
    <message>
        <source>Перенос по словам</source>
        <translation>Перенесення за словами</translation>
    </message>
    <message>
        <source>Время до конца книги</source>
        <translation>Час до кінця книги</translation>
    </message>
    <message>
        <source>Во весь экран</source>
        <translation>На весь екран</translation>
    </message>
    <message>
        <source>Оформление ...</source>
        <translation>Оформлення…</translation>
    </message>
    <message>
        <source>Следующая тема</source>
        <translation>Наступна тема</translation>
    </message>
    <message>
        <source>&amp;Язык</source>
        <translation>&amp;Мова</translation>
    </message>
    <message>
        <source>С&amp;ервис</source>
        <translation>С&amp;ервіс</translation>
    </message>
    <message>
        <source>.nfo и .diz ассоциировать</source>
        <translation>Асоціювати .nfo і .diz</translation>
    </message>
    <message>
        <source>.ztk и .oem ассоциировать</source>
        <translation>Асоціювати .ztk і .oem</translation>
    </message>
    <message>
        <source>Запоминать место в книгах</source>
        <translation>Запам’ятовувати місце в книгах</translation>
    </message>
    <message>
        <source>Сохранить настройки</source>
        <translation>Зберегти налаштування</translation>
    </message>
    <message>
        <source>Очистить реестр</source>
        <translation>Очистити реєстр</translation>
    </message>
    <message>
        <source>&amp;Закладки</source>
        <translation>&amp;Закладки</translation>
    </message>
    <message>
        <source>Поставить закладку </source>
        <translation>Поставити закладку</translation>
    </message>
    <message>
        <source>Перейти на закладку</source>
        <translation>Перейти до закладки</translation>
    </message>
    <message>
        <source>П&amp;рокрутка</source>
        <translation>П&amp;рокрутка</translation>
    </message>
    <message>
        <source>Многостраничная</source>
        <translation>Багатосторінкова</translation>
    </message>
    <message>
        <source>Скорость прокрутки</source>
        <translation>Швидкість прокрутки</translation>
    </message>
    <message>
        <source>Прокрутка вкл./выкл.</source>
        <translation>Прокрутка увімк./вимк.</translation>
    </message>
    <message>
        <source>Быстрее</source>
        <translation>Швидше</translation>
    </message>
    <message>
        <source>Медленнее</source>
        <translation>Повільніше</translation>
    </message>
    <message>
        <source>&amp;Чтение вслух</source>
        <translation>&amp;Читання вголос</translation>
    </message>
    <message>
        <source>Читать вслух</source>
        <translation>Читати вголос</translation>
    </message>
    <message>
        <source>Остановить чтение</source>
        <translation>Зупинити читання</translation>
    </message>
    <message>
        <source>Голос ...</source>
        <translation>Голос…</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Довідка</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Зміст довідки</translation>
    </message>
    <message>
        <source>О Программе</source>
        <translation>Про програму</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Поставить закладку</source>
        <translation>Поставити закладку</translation>
    </message>
    <message>
        <source>Выделить всё</source>
        <translation>Виділити все</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Скасувати</translation>
    </message>
</context>
<context>
    <name>ContentsDialog</name>
    <message>
        <source>Содержание</source>
        <translation>Зміст</translation>
    </message>
    <message>
        <source>Раздел</source>
        <translation>Розділ</translation>
    </message>
    <message>
        <source>Стр.</source>
        <translation>Стор.</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>%1 уже существует.
Заменить его?</source>
        <translation>%1 уже існує.
Замінити його?</translation>
    </message>
    <message>
        <source>Только для чтения</source>
        <translation>Лише для читання</translation>
    </message>
    <message>
        <source>Кодировка:</source>
        <translation>Кодування:</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>сохранено как текст: %1</source>
        <translation>збережено як текст: %1</translation>
    </message>
    <message>
        <source>Введите номер страницы %1 или процент, например 37% или 37,5%</source>
        <translation>Введіть номер сторінки %1 або відсоток, наприклад 37% або 37,5%</translation>
    </message>
    <message>
        <source>Такой страницы нет: в книге одна страница</source>
        <translation>Такої сторінки немає: у книзі одна сторінка</translation>
    </message>
    <message>
        <source>Такой страницы нет: номер страницы от 1 до %1</source>
        <translation>Такої сторінки немає: номер сторінки від 1 до %1</translation>
    </message>
    <message>
        <source>Процент не может быть больше 100</source>
        <translation>Відсоток не може бути більшим за 100</translation>
    </message>
    <message>
        <source>от 1 до %1</source>
        <translation>від 1 до %1</translation>
    </message>
</context>
<context>
    <name>Editing</name>
    <message>
        <source>шрифт уменьшен до %1 пт: больше не помещается</source>
        <translation>шрифт зменшено до %1 пт: більший не вміщується</translation>
    </message>
    <message>
        <source>текст не длиннее %1 символов: лишнее не вставлено</source>
        <translation>текст не довший за %1 символів: зайве не вставлено</translation>
    </message>
    <message>
        <source>Символ «%1» (U+%2) в строке %3 нельзя записать в кодировке %4.
Сохранить текст в UTF-8?</source>
        <translation>Символ «%1» (U+%2) у рядку %3 не можна записати в кодуванні %4.
Зберегти текст в UTF-8?</translation>
    </message>
    <message>
        <source>Сохранить файл?</source>
        <translation>Зберегти файл?</translation>
    </message>
    <message>
        <source>Файл изменён другой программой. Сохранить поверх?</source>
        <translation>Файл змінено іншою програмою. Зберегти поверх нього?</translation>
    </message>
    <message>
        <source>Текст был обрезан при загрузке. Записать его поверх файла?</source>
        <translation>Текст було обрізано під час завантаження. Записати його поверх файлу?</translation>
    </message>
    <message>
        <source>текст обрезан на нулевом байте (позиция %1)</source>
        <translation>текст обрізано на нульовому байті (позиція %1)</translation>
    </message>
    <message>
        <source>открыт первый файл, остальные (%1) оставлены</source>
        <translation>відкрито перший файл, решту (%1) залишено</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>Файл не является книгой FB2</source>
        <translation>Файл не є книгою FB2</translation>
    </message>
    <message>
        <source>Не удаётся определить выбранный файл</source>
        <translation>Не вдається визначити вибраний файл</translation>
    </message>
</context>
<context>
    <name>Fb2</name>
    <message>
        <source>это не XML: строка %1: %2</source>
        <translation>це не XML: рядок %1: %2</translation>
    </message>
    <message>
        <source>FB2: ошибка в строке %1: %2</source>
        <translation>FB2: помилка в рядку %1: %2</translation>
    </message>
    <message>
        <source>в файле нет ни одного элемента XML</source>
        <translation>у файлі немає жодного елемента XML</translation>
    </message>
    <message>
        <source>это XML, но не FictionBook: корневой элемент &lt;%1&gt;</source>
        <translation>це XML, але не FictionBook: кореневий елемент &lt;%1&gt;</translation>
    </message>
</context>
<context>
    <name>Fb2PageView</name>
    <message>
        <source>[рисунок]</source>
        <translation>[малюнок]</translation>
    </message>
</context>
<context>
    <name>Find</name>
    <message>
        <source>поиск по книге: %1%</source>
        <translation>пошук у книзі: %1%</translation>
    </message>
    <message>
        <source>поиск остановлен</source>
        <translation>пошук зупинено</translation>
    </message>
    <message>
        <source>Не удаётся найти &quot;%1&quot;</source>
        <translation>Не вдається знайти «%1»</translation>
    </message>
    <message>
        <source>в данной версии не реализован такой поиск</source>
        <translation>у цій версії такого пошуку немає</translation>
    </message>
</context>
<context>
    <name>FindDialog</name>
    <message>
        <source>Найти</source>
        <translation>Знайти</translation>
    </message>
    <message>
        <source>&amp;Найти далее</source>
        <translation>&amp;Знайти далі</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Только &amp;слово целиком</source>
        <translation>Лише &amp;ціле слово</translation>
    </message>
    <message>
        <source>С &amp;учетом регистра</source>
        <translation>З &amp;урахуванням регістру</translation>
    </message>
    <message>
        <source>&amp;Вверх</source>
        <translation>&amp;Вгору</translation>
    </message>
    <message>
        <source>Вн&amp;из</source>
        <translation>В&amp;низ</translation>
    </message>
    <message>
        <source>&amp;Что:</source>
        <translation>&amp;Що:</translation>
    </message>
    <message>
        <source>Направление</source>
        <translation>Напрямок</translation>
    </message>
</context>
<context>
    <name>GoToBox</name>
    <message>
        <source>Перейти</source>
        <translation>Перейти</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>&amp;Страница (%1) или процент (37%, 37,5%):</source>
        <translation>&amp;Сторінка (%1) або відсоток (37%, 37,5%):</translation>
    </message>
</context>
<context>
    <name>LookBox</name>
    <message>
        <source> мм</source>
        <translation> мм</translation>
    </message>
    <message>
        <source>Оформление</source>
        <translation>Оформлення</translation>
    </message>
    <message>
        <source>Межстрочный интервал:</source>
        <translation>Міжрядковий інтервал:</translation>
    </message>
    <message>
        <source>Поля слева и справа:</source>
        <translation>Поля ліворуч і праворуч:</translation>
    </message>
    <message>
        <source>Поля сверху и снизу:</source>
        <translation>Поля згори і знизу:</translation>
    </message>
    <message>
        <source>без ограничения</source>
        <translation>без обмеження</translation>
    </message>
    <message>
        <source> знаков</source>
        <translation> знаків</translation>
    </message>
    <message>
        <source>Ширина колонки не более:</source>
        <translation>Ширина колонки не більше:</translation>
    </message>
    <message>
        <source>Отступ первой строки:</source>
        <translation>Відступ першого рядка:</translation>
    </message>
    <message>
        <source>по левому краю</source>
        <translation>за лівим краєм</translation>
    </message>
    <message>
        <source>по ширине</source>
        <translation>за шириною</translation>
    </message>
    <message>
        <source>Выравнивание:</source>
        <translation>Вирівнювання:</translation>
    </message>
    <message>
        <source>Тема:</source>
        <translation>Тема:</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>.zkl &amp; .oem ассоциированы</source>
        <translation>.zkl і .oem асоційовано</translation>
    </message>
    <message>
        <source>.nfo &amp; .diz ассоциированы</source>
        <translation>.nfo і .diz асоційовано</translation>
    </message>
    <message>
        <source>%1.
Отложить испорченный файл как %2 и начать новый?</source>
        <translation>%1.
Відкласти пошкоджений файл як %2 і почати новий?</translation>
    </message>
    <message>
        <source>реестр очищен</source>
        <translation>реєстр очищено</translation>
    </message>
    <message>
        <source>ошибка очистки реестра</source>
        <translation>помилка очищення реєстру</translation>
    </message>
    <message>
        <source>Не удаётся ассоциировать файлы</source>
        <translation>Не вдається асоціювати файли</translation>
    </message>
    <message>
        <source>кодировка файла не запомнена: настройки недоступны для записи</source>
        <translation>кодування файлу не запам’ятовано: налаштування недоступні для запису</translation>
    </message>
    <message>
        <source>Тема: %1</source>
        <translation>Тема: %1</translation>
    </message>
    <message>
        <source>День</source>
        <translation>День</translation>
    </message>
    <message>
        <source>Ночь</source>
        <translation>Ніч</translation>
    </message>
    <message>
        <source>Сепия</source>
        <translation>Сепія</translation>
    </message>
    <message>
        <source>Свои</source>
        <translation>Власні</translation>
    </message>
    <message>
        <source> — стр %1</source>
        <translation> — стор %1</translation>
    </message>
    <message>
        <source>нет файла %1: он убран из последних</source>
        <translation>немає файлу %1: його прибрано з останніх</translation>
    </message>
    <message>
        <source>продолжено со стр %1</source>
        <translation>продовжено зі стор %1</translation>
    </message>
    <message>
        <source>место в книге не запомнено: %1</source>
        <translation>місце в книзі не запам’ятовано: %1</translation>
    </message>
    <message>
        <source>(пусто)</source>
        <translation>(порожньо)</translation>
    </message>
    <message>
        <source>место в книге не запомнено: настройки недоступны для записи</source>
        <translation>місце в книзі не запам’ятовано: налаштування недоступні для запису</translation>
    </message>
    <message>
        <source>Установки сохранены</source>
        <translation>Налаштування збережено</translation>
    </message>
    <message>
        <source>Установки не сохранены</source>
        <translation>Налаштування не збережено</translation>
    </message>
    <message>
        <source>Установки прочтены</source>
        <translation>Налаштування прочитано</translation>
    </message>
    <message>
        <source>Установки не прочтены</source>
        <translation>Налаштування не прочитано</translation>
    </message>
</context>
<context>
    <name>Speaker</name>
    <message>
        <source>speech-dispatcher не отвечает</source>
        <translation>speech-dispatcher не відповідає</translation>
    </message>
    <message>
        <source>speech-dispatcher не назвал своих синтезаторов</source>
        <translation>speech-dispatcher не назвав своїх синтезаторів</translation>
    </message>
    <message>
        <source>в speech-dispatcher нет ни одного голоса</source>
        <translation>у speech-dispatcher немає жодного голосу</translation>
    </message>
    <message>
        <source>speech-dispatcher не сообщил о конце фразы (нет звукового вывода?)</source>
        <translation>speech-dispatcher не повідомив про кінець фрази (немає звукового виводу?)</translation>
    </message>
    <message>
        <source>speech-dispatcher не начал произносить фразу за %1 с (нет звукового вывода?)</source>
        <translation>speech-dispatcher не почав вимовляти фразу за %1 с (немає звукового виводу?)</translation>
    </message>
    <message>
        <source>speech-dispatcher не принял настройки голоса</source>
        <translation>speech-dispatcher не прийняв налаштувань голосу</translation>
    </message>
    <message>
        <source>speech-dispatcher не принял фразу</source>
        <translation>speech-dispatcher не прийняв фрази</translation>
    </message>
</context>
<context>
    <name>Speech</name>
    <message>
        <source>чтение вслух [стр = %1 книга ~ %2]</source>
        <translation>читання вголос [стор = %1 книга ~ %2]</translation>
    </message>
    <message>
        <source>чтение вслух</source>
        <translation>читання вголос</translation>
    </message>
    <message>
        <source>чтение вслух: пауза</source>
        <translation>читання вголос: пауза</translation>
    </message>
    <message>
        <source>Так будет звучать чтение вслух.</source>
        <translation>Так звучатиме читання вголос.</translation>
    </message>
    <message>
        <source>Синтезатор речи недоступен: %1</source>
        <translation>Синтезатор мовлення недоступний: %1</translation>
    </message>
</context>
<context>
    <name>State</name>
    <message>
        <source>КНИГА стр[%1/?]</source>
        <translation>КНИГА стор[%1/?]</translation>
    </message>
    <message>
        <source>в кодировке %1 текст длиннее %2 символов: откройте его как книгу</source>
        <translation>у кодуванні %1 текст довший за %2 символів: відкрийте його як книгу</translation>
    </message>
    <message>
        <source>БЛОКНОТ</source>
        <translation>БЛОКНОТ</translation>
    </message>
    <message>
        <source>КНИГА стр[%1/%2]</source>
        <translation>КНИГА стор[%1/%2]</translation>
    </message>
</context>
<context>
    <name>StatusPanels</name>
    <message>
        <source>Ход поиска</source>
        <translation>Перебіг пошуку</translation>
    </message>
</context>
<context>
    <name>Store</name>
    <message>
        <source>Ошибка в файле настроек %1, строка %2</source>
        <translation>Помилка у файлі налаштувань %1, рядок %2</translation>
    </message>
    <message>
        <source>Не удаётся прочесть файл настроек %1</source>
        <translation>Не вдається прочитати файл налаштувань %1</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>КНИГА</source>
        <translation>КНИГА</translation>
    </message>
    <message>
        <source>Режим</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Кодировка</source>
        <translation>Кодування</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Повідомлення</translation>
    </message>
    <message>
        <source>Загрузка текстового файла</source>
        <translation>Завантаження текстового файлу</translation>
    </message>
    <message>
        <source>текстовые файлы</source>
        <translation>текстові файли</translation>
    </message>
    <message>
        <source>архивы zip</source>
        <translation>zip-архіви</translation>
    </message>
    <message>
        <source>все файлы</source>
        <translation>усі файли</translation>
    </message>
    <message>
        <source>Сохранение текстового файла</source>
        <translation>Збереження текстового файлу</translation>
    </message>
    <message>
        <source>Загрузка закладки из файла</source>
        <translation>Завантаження закладки з файлу</translation>
    </message>
    <message>
        <source>Закладки</source>
        <translation>Закладки</translation>
    </message>
    <message>
        <source>Сохранение закладки в файл</source>
        <translation>Збереження закладки у файл</translation>
    </message>
    <message>
        <source>Не найден файл перевода %1 в папках:
%2</source>
        <translation>Файл перекладу %1 не знайдено в теках:
%2</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>О программе</source>
        <translation>Про програму</translation>
    </message>
    <message>
        <source>Программа предназначена для чтения книг с DOS/WIN текстом,  используя графический интерфейс ОС Windows.</source>
        <translation>Програма призначена для читання книжок із текстом DOS/WIN у графічному інтерфейсі ОС Windows.</translation>
    </message>
</context>
<context>
    <name>TForm3</name>
    <message>
        <source>Интервал таймера %1</source>
        <translation>Інтервал таймера %1</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Общие</source>
        <translation>Загальні</translation>
    </message>
    <message>
        <source>Шрифты и цвета</source>
        <translation>Шрифти й кольори</translation>
    </message>
    <message>
        <source>Прокрутка</source>
        <translation>Прокрутка</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Новый (CTRL-N)</source>
        <translation>Новий (CTRL-N)</translation>
    </message>
    <message>
        <source>Открыть (CTRL-O)</source>
        <translation>Відкрити (CTRL-O)</translation>
    </message>
    <message>
        <source>Запись (CTRL-S)</source>
        <translation>Запис (CTRL-S)</translation>
    </message>
    <message>
        <source>Печать (CTRL-P)</source>
        <translation>Друк (CTRL-P)</translation>
    </message>
    <message>
        <source>Поиск (CTRL-F)</source>
        <translation>Пошук (CTRL-F)</translation>
    </message>
    <message>
        <source>DOS charset</source>
        <translation>Кодування DOS</translation>
    </message>
    <message>
        <source>WIN charset</source>
        <translation>Кодування WIN</translation>
    </message>
    <message>
        <source>Шрифт (F3)</source>
        <translation>Шрифт (F3)</translation>
    </message>
    <message>
        <source>Цвет фона (F4)</source>
        <translation>Колір тла (F4)</translation>
    </message>
    <message>
        <source>Цвет шрифта (F5)</source>
        <translation>Колір шрифту (F5)</translation>
    </message>
    <message>
        <source>Перейти на закладку (F7)</source>
        <translation>Перейти до закладки (F7)</translation>
    </message>
    <message>
        <source>Авто прокрутка (F9)</source>
        <translation>Автопрокрутка (F9)</translation>
    </message>
    <message>
        <source>Читать вслух (F10)</source>
        <translation>Читати вголос (F10)</translation>
    </message>
    <message>
        <source>Поставить закладку (F6)</source>
        <translation>Поставити закладку (F6)</translation>
    </message>
</context>
<context>
    <name>VoiceDialog</name>
    <message>
        <source>Голос</source>
        <translation>Голос</translation>
    </message>
    <message>
        <source>Русский голос по умолчанию</source>
        <translation>Типовий російський голос</translation>
    </message>
    <message>
        <source>Голос:</source>
        <translation>Голос:</translation>
    </message>
    <message>
        <source>Скорость:</source>
        <translation>Швидкість:</translation>
    </message>
    <message>
        <source>Высота:</source>
        <translation>Висота:</translation>
    </message>
    <message>
        <source>Громкость:</source>
        <translation>Гучність:</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Прослушать</source>
        <translation>Прослухати</translation>
    </message>
    <message>
        <source>часть названия голоса</source>
        <translation>частина назви голосу</translation>
    </message>
    <message>
        <source>Язык:</source>
        <translation>Мова:</translation>
    </message>
    <message>
        <source>Поиск:</source>
        <translation>Пошук:</translation>
    </message>
    <message>
        <source>Загрузка списка голосов…</source>
        <translation>Завантаження списку голосів…</translation>
    </message>
    <message>
        <source>Все языки</source>
        <translation>Усі мови</translation>
    </message>
    <message>
        <source>Список голосов не получен: %1</source>
        <translation>Список голосів не отримано: %1</translation>
    </message>
</context>
</TS>
