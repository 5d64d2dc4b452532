#!/usr/bin/env bash
# Installs the build with `cmake --install` into a staging folder (DESTDIR,
# prefix /usr) and checks the program as it is installed, run from outside
# the build folder with a home and XDG folders of its own:
#
# - --version and --help answer without a display, also after Qt's options,
#   and fail when the answer cannot be written;
# - the desktop entry, the AppStream metadata and the manual page pass their
#   validators, and every installed file names the one version;
# - each file type of the table below is in the entry and the metadata, is
#   declared by the media-type package or left to shared-mime-info as the
#   table says, and shared-mime-info gives its sample file that type;
# - the help is installed in the three languages of the interface, and F1
#   shows the installed help of the program's language, found through
#   ../share/folivex/;
# - the two association commands, chosen from the menu, write the installed
#   executable's path, and the same entry, types and icons as installed;
# - after them the program is each type's default application, and xdg-open
#   starts it on each type's sample file; gio launch starts the installed
#   entry on an FB2 book.
#
# A check whose tool is not installed is skipped with the reason.
#
#   tst_install.sh <cmake> <build folder> <version>
set -euo pipefail
cmake=$1 build=$2 version=$3
source "$(dirname "$0")/support/xwindows.sh"

work=$(mktemp -d)
cleanup() {
    # Programs that a check started and could not stop itself.
    program_windows | awk '{print $1}' | while read -r window; do
        pid=$(xdotool getwindowpid "$window" 2>/dev/null) && kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

root=$work/root
DESTDIR=$root "$cmake" --install "$build" --prefix /usr >/dev/null
share=$root/usr/share
folivex=$root/usr/bin/folivex
entry=$share/applications/folivex.desktop
metainfo=$(echo "$share"/metainfo/*.metainfo.xml)
package=$share/mime/packages/folivex.xml
manual=$share/man/man1/folivex.1.gz

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
export XDG_DATA_HOME=$work/home/.local/share XDG_RUNTIME_DIR=$work/run
# What a desktop reads, the staged share/ first, as if installed in /usr.
export XDG_DATA_DIRS=$share:/usr/share
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$work"

# The file types the program is associated with, one a line: the extension;
# the media type; who defines the type: "own" the program's package, "icon"
# shared-mime-info, the package giving it the program's icon, "system"
# shared-mime-info alone; and the item of the "Сервис" menu (1 the first)
# that registers it.
types_table='zkl application/x-folivex-bookmark own 2
oem text/x-folivex-oem own 2
fb2 application/x-fictionbook+xml system 2
fb2.zip application/x-zip-compressed-fb2 system 2
nfo text/x-nfo icon 1
diz text/x-folivex-diz own 1'

# A sample file of each type, in books/, and what the caption says when the
# program opens it: its path, the path of the book a bookmark names, the
# member of an archive.
books=$work/books
mkdir -p "$books"
printf '\xae\xad\xa5\xae book text\r\n' >"$books/sample.nfo"
printf 'FILE_ID.DIZ of an archive\r\n' >"$books/sample.diz"
printf '\x8a\xad\xa8\xa3\xa0 DOS\r\n' >"$books/sample.oem"
printf 'the marked book\r\n' >"$books/marked.txt"
printf '[bookmark045]\r\nfile=%s\r\npage=1\r\n' "$books/marked.txt" >"$books/sample.zkl"
fb2_book() {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n'
    printf '<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0">\n'
    printf '<description><title-info><author><last-name>Автор</last-name></author>'
    printf '<book-title>%s</book-title></title-info></description>\n' "$1"
    printf '<body><section><title><p>Глава</p></title><p>Текст книги.</p></section></body>\n'
    printf '</FictionBook>\n'
}
fb2_book "Книга" >"$books/sample.fb2"
fb2_book "Запуск" >"$books/launched.fb2"
# The book alone in a zip archive, as book sites hand it out. Python's
# zipfile writes it when there is a Python; else its checks fail, naming it.
if command -v python3 >/dev/null; then
    (cd "$books" && fb2_book "Архив" >book.fb2 &&
        python3 -c 'import zipfile; zipfile.ZipFile("sample.fb2.zip", "w", zipfile.ZIP_DEFLATED).write("book.fb2")' &&
        rm book.fb2)
fi

caption_of() {
    case $1 in
    zkl) echo "$books/marked.txt" ;;
    fb2.zip) echo "$books/sample.fb2.zip » book.fb2" ;;
    *) echo "$books/sample.$1" ;;
    esac
}

has() {
    local tool
    for tool; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $check_name ($tool is not installed; scripts/install-deps.sh installs it)"
            return 1
        fi
    done
}

# Runs a check when the tools it names are installed:
# checked "name" tool... -- command [argument ...]
checked() {
    check_name=$1
    shift
    local tools=()
    while [[ $1 != -- ]]; do
        tools+=("$1")
        shift
    done
    shift
    if [[ ${#tools[@]} -eq 0 ]] || has "${tools[@]}"; then report "$check_name" "$@"; fi
}

same() {
    [[ $1 == "$2" ]] && return 0
    printf 'got:      %s\nexpected: %s\n' "$1" "$2" >&2
    return 1
}

check_version_without_display() {
    same "$(env -u DISPLAY -u WAYLAND_DISPLAY "$folivex" --version)" "folivex $version"
}

check_help_without_display() {
    local text
    text=$(env -u DISPLAY -u WAYLAND_DISPLAY "$folivex" --help)
    [[ $text == "Usage: folivex [FILE]"* && $text == *--version* ]] || { echo "$text" >&2; return 1; }
}

# An answer that could not be written is not a success.
check_version_to_a_full_disk_fails() {
    local status=0
    env -u DISPLAY -u WAYLAND_DISPLAY "$folivex" --version >/dev/full || status=$?
    same "$status" 1
}

# Qt takes its own options out of the command line before the program looks.
check_version_after_qt_options() {
    same "$("$folivex" -platform offscreen --version)" "folivex $version"
}

# Validators pass when they say nothing but success.
check_entry_validates() {
    local said
    said=$(desktop-file-validate "$entry" 2>&1) && [[ -z $said ]] || { echo "$said" >&2; return 1; }
}

check_metainfo_validates() {
    appstreamcli validate --no-net --pedantic --explain "$metainfo" >&2 &&
        appstreamcli validate-tree --no-net --explain "$root/usr" >&2
}

# As lintian reads a manual page: any groff warning fails.
check_manual_renders() {
    local warnings
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null)
    [[ -z $warnings ]] || { echo "$warnings" >&2; return 1; }
    # And as groff alone reads it, without preconv: the page is ASCII.
    warnings=$(zcat -f "$manual" | groff -ww -man -Tutf8 2>&1 >/dev/null)
    [[ -z $warnings ]] || { echo "$warnings" >&2; return 1; }
    local page
    page=$(LC_ALL=C man -l "$manual" 2>/dev/null) && [[ $page == *--version* ]]
}

check_one_version() {
    same "$(grep -o '<release version="[^"]*"' "$metainfo")" "<release version=\"$version\"" &&
        same "$(zcat "$manual" | grep '^\.TH' | grep -o '"Folivex [^"]*"')" "\"Folivex $version\"" &&
        same "$(zcat "$share/doc/folivex/changelog.gz" | head -1)" \
            "folivex ($version) unstable; urgency=medium" &&
        grep -qF "<h1>Folivex v$version</h1>" "$share/folivex/folx.html"
}

# The help in each language of the interface, in its language, the version
# filled in.
check_help_in_three_languages() {
    local file language
    while read -r file language; do
        [[ -f $share/folivex/$file ]] || { echo "no $file" >&2; return 1; }
        grep -qF "<html lang=\"$language\">" "$share/folivex/$file" &&
            grep -qF "<h1>Folivex v$version</h1>" "$share/folivex/$file" &&
            ! grep -qF '@' "$share/folivex/$file" || { echo "$file is not as built" >&2; return 1; }
    done <<<'folx.html ru
folx.uk.html uk
folx.en.html en'
}

# The program looks in ../share/folivex/translations from its folder.
check_translations_installed() {
    local language
    for language in uk en; do
        [[ -s $share/folivex/translations/folivex_$language.qm ]] ||
            { echo "no folivex_$language.qm" >&2; return 1; }
    done
}

types_of_entry() {
    sed -n 's/^MimeType=//p' "$1" | tr ';' '\n' | grep . | sort
}

# The entry and the metadata name the table's types and no others.
check_no_other_types() {
    local table
    table=$(awk '{print $2}' <<<"$types_table" | sort)
    same "$(types_of_entry "$entry")" "$table" &&
        same "$(grep -o '<mediatype>[^<]*' "$metainfo" | sed 's/<mediatype>//' | sort)" "$table"
}

# The lines of the definition of type $1 in package $2; nothing when it has none.
package_definition() {
    sed -n "\|<mime-type type=\"$1\">|,\|</mime-type>|p" "$2"
}

# The extension $1, the type $2 and its source $3, as the table has them.
check_type_declared() {
    local extension=$1 type=$2 source=$3 definition
    types_of_entry "$entry" | grep -qxF "$type" || { echo "not in the entry" >&2; return 1; }
    grep -qF "<mediatype>$type</mediatype>" "$metainfo" ||
        { echo "not in the metadata" >&2; return 1; }
    definition=$(package_definition "$type" "$package")
    case $source in
    own)
        grep -qF "<glob pattern=\"*.$extension\"/>" <<<"$definition" &&
            grep -qF '<comment>' <<<"$definition" && grep -qF '<icon ' <<<"$definition" ;;
    icon)
        grep -qF "<glob pattern=\"*.$extension\"/>" <<<"$definition" &&
            grep -qF '<icon ' <<<"$definition" && ! grep -qF '<comment' <<<"$definition" ;;
    system)
        # Left to shared-mime-info, which must then define it with the glob.
        [[ -z $definition ]] && ! grep -qF "*.$extension\"" "$package" &&
            grep -lF "<mime-type type=\"$type\">" /usr/share/mime/packages/*.xml |
            xargs -r grep -qF "<glob pattern=\"*.$extension\"/>" ;;
    esac || {
        echo "the package's definition is not one of a type of source $source:" >&2
        echo "${definition:-(none)}" >&2
        return 1
    }
}

# The staged media-type database, as the package's trigger builds it in /usr.
mime_database_built=
check_type_is_found() {
    [[ -n $mime_database_built ]] || update-mime-database "$share/mime" || return 1
    mime_database_built=1
    [[ -f $books/sample.$1 ]] || { echo "no sample file (python3 writes it)" >&2; return 1; }
    same "$(xdg-mime query filetype "$books/sample.$1")" "$2"
}

# Stops the program that shows the window named $1, and waits until the
# window is gone: the next check must not find it instead of its own.
close_program() {
    local window pid
    window=$(window_named "$1") && pid=$(xdotool getwindowpid "$window") && kill "$pid" &&
        wait_until no_window_named "$1"
}

# Read whole before it is looked at: grep -q would stop reading early, and
# xclip's broken pipe would fail the pipeline.
clipboard_holds() {
    local text
    text=$(xclip -o -selection clipboard 2>/dev/null) || return 1
    [[ $text == *"$1"* ]]
}

# The help window, whatever its title says after "Folivex — " in the
# interface's language.
help_window() {
    local id
    for id in $(program_windows | grep -F -- '"Folivex — ' | awk '{print $1}'); do
        if viewable "$id"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# F1 in the program started in the language of locale $1, then Ctrl+A and
# Ctrl+C in the help window, as a user copies its text: it holds $2, the
# title of the contents in that language's help.
check_f1_shows_installed_help() {
    local locale=$1 contents=$2 main help status=1
    printf '' | xclip -selection clipboard 2>/dev/null || true
    # A settings store of its own: a language a start before chose and kept
    # must not decide this one's.
    mkdir -p "$work/f1-$locale"
    XDG_CONFIG_HOME=$work/f1-$locale LANGUAGE=${locale%%_*} LC_ALL=$locale LANG=$locale \
        "$folivex" &
    if main=$(wait_for_window "Folivex v$version") &&
        press_until "$main" F1 help_window >/dev/null && help=$(help_window); then
        local deadline=$((SECONDS + wait_seconds))
        until clipboard_holds "$contents"; do
            ((SECONDS < deadline)) || break
            xdotool windowfocus --sync "$help" key ctrl+a ctrl+c 2>/dev/null || true
            for _ in $(seq 20); do clipboard_holds "$contents" && break; sleep 0.1; done
        done
        if clipboard_holds "$contents"; then
            status=0
        else
            echo "the help window shows:" >&2
            { xclip -o -selection clipboard | head -20 || true; echo; } >&2
        fi
    fi
    close_program "Folivex v$version" || true
    return $status
}

entry_lists() {
    [[ $(types_of_entry "$XDG_DATA_HOME/applications/folivex.desktop" 2>/dev/null |
        wc -l) -eq $1 ]]
}

# Chooses item $2 (1 the first) of the "Сервис" menu, the fifth on the
# menu bar, in the window named $1 with the keyboard, until "${@:3}" holds.
# Keys that come before the window can take them are lost, so the choice is
# made again while nothing came of it (Escape first closes a menu left open);
# running an association command twice changes nothing.
choose_service_item_until() {
    local name=$1 item=$2 downs=() window
    shift 2
    for _ in $(seq "$item"); do downs+=(Down); done
    local deadline=$((SECONDS + wait_seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        window=$(window_named "$name") &&
            xdotool windowfocus --sync "$window" key Escape Escape alt Right Right Right Right \
                "${downs[@]}" Return 2>/dev/null || true
        for _ in $(seq 50); do
            "$@" && return 0
            sleep 0.1
        done
    done
}

without_mark() {
    grep -v 'Written by Folivex' "$1"
}

check_associations_write_installed_path() {
    local status=1 user=$XDG_DATA_HOME main="Folivex v$version"
    "$folivex" &
    if wait_for_window "$main" >/dev/null; then
        # ".ztk и .oem ассоциировать", then ".nfo и .diz ассоциировать": the
        # entry then lists the types in the installed entry's order.
        choose_service_item_until "$main" 2 entry_lists "$(awk '$4 == 2' <<<"$types_table" | wc -l)" &&
            choose_service_item_until "$main" 1 entry_lists "$(wc -l <<<"$types_table")" &&
            status=0
    fi
    close_program "Folivex v$version" || true
    [[ $status -eq 0 ]] || { echo "the association commands wrote no entry" >&2; return 1; }

    same "$(grep '^Exec=' "$user/applications/folivex.desktop")" "Exec=$folivex %f" &&
        diff <(without_mark "$user/applications/folivex.desktop" | grep -v '^Exec=') \
            <(grep -v '^Exec=' "$entry") >&2 &&
        diff <(without_mark "$user/mime/packages/folivex.xml") "$package" >&2 || return 1
    local icon
    for icon in "$share"/icons/hicolor/scalable/mimetypes/*.svg; do
        diff <(without_mark "$user/icons/hicolor/scalable/mimetypes/${icon##*/}") "$icon" >&2 ||
            return 1
    done
}

# The installed entry, as a menu starts it: the program found on the PATH.
check_gio_launch() {
    PATH=$root/usr/bin:$PATH gio launch "$entry" "$books/launched.fb2" || return 1
    wait_for_window "$books/launched.fb2" >/dev/null || return 1
    close_program "$books/launched.fb2"
}

# After the association: the type $2 of extension $1 has the program as its
# default application, in the user's entry and mimeapps.list.
check_type_associated() {
    types_of_entry "$XDG_DATA_HOME/applications/folivex.desktop" | grep -qxF "$2" &&
        same "$(xdg-mime query default "$2")" folivex.desktop
}

# xdg-open without a desktop reads mimeapps.list and the per-user entry the
# association wrote; it waits for the program it starts.
check_xdg_open() {
    local caption
    caption=$(caption_of "$1")
    [[ -f $books/sample.$1 ]] || { echo "no sample file (python3 writes it)" >&2; return 1; }
    xdg-open "$books/sample.$1" &
    local opener=$! status=0
    wait_for_window "$caption" >/dev/null || status=1
    close_program "$caption" || status=1
    # A program that showed another caption, or none, is not left running:
    # xdg-open would wait for it for ever.
    [[ $status -eq 0 ]] || stop_tree "$opener"
    wait "$opener" 2>/dev/null || true
    return $status
}

# Stops process $1 and the processes it started, by their ids.
stop_tree() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do stop_tree "$child"; done
    kill "$1" 2>/dev/null || true
}

checked "--version answers without a display" -- check_version_without_display
checked "--help answers without a display" -- check_help_without_display
checked "--version after Qt's own options" -- check_version_after_qt_options
checked "--version to a full disk exits with 1" -- check_version_to_a_full_disk_fails
checked "desktop-file-validate passes the desktop entry" desktop-file-validate -- \
    check_entry_validates
checked "appstreamcli validate passes the AppStream metadata" appstreamcli -- \
    check_metainfo_validates
checked "the manual page renders without a groff warning" man groff -- check_manual_renders
checked "the metadata, manual page, changelog and help name --version's version" -- \
    check_one_version
checked "the interface's translations are installed where the program looks" -- \
    check_translations_installed
checked "the entry and the metadata name the table's types and no others" -- \
    check_no_other_types
# The table on its own descriptor: a program a check starts may read stdin.
while read -r extension type source item <&3; do
    checked ".$extension: $type in the entry and the metadata, defined by $source" -- \
        check_type_declared "$extension" "$type" "$source"
    checked ".$extension: shared-mime-info gives the sample file $type" \
        update-mime-database xdg-mime mimetype -- check_type_is_found "$extension" "$type"
done 3<<<"$types_table"
checked "the help is installed in Russian, Ukrainian and English" -- \
    check_help_in_three_languages
checked "F1 in the installed program shows the installed help" xclip -- \
    check_f1_shows_installed_help ru_RU.UTF-8 Содержание
checked "F1 in the installed program in Ukrainian shows the Ukrainian help" xclip -- \
    check_f1_shows_installed_help uk_UA.UTF-8 Зміст
checked "F1 in the installed program in English shows the English help" xclip -- \
    check_f1_shows_installed_help en_GB.UTF-8 Contents
checked "the association commands write the installed path and the installed types" -- \
    check_associations_write_installed_path
checked "gio launch starts the installed entry on an FB2 book" gio -- check_gio_launch
# The table on its own descriptor: a program a check starts may read stdin.
while read -r extension type source item <&3; do
    checked ".$extension: after the association the program opens $type" xdg-mime mimetype -- \
        check_type_associated "$extension" "$type"
    checked ".$extension: after the association xdg-open starts the program on the sample" \
        xdg-open mimetype -- check_xdg_open "$extension"
done 3<<<"$types_table"
report_end
