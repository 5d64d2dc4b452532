#!/usr/bin/env bash
# Installs the build with `cmake --install` into a staging folder (DESTDIR,
# prefix /usr) and checks the program as it is installed, run from outside
# the build folder with a home and XDG folders of its own:
#
# - --version and --help answer without a display, also after Qt's options,
#   and fail when the answer cannot be written;
# - the desktop entry, the AppStream metadata and the manual page pass their
#   validators, and every installed file names the one version;
# - the entry, the metadata and the media-type package name the same types,
#   and shared-mime-info gives each extension its type;
# - F1 shows the installed help, found through ../share/folivex/;
# - the two association commands, chosen from the menu, write the installed
#   executable's path, and the same entry, types and icons as installed;
# - the installed entry starts the program on a .nfo file (gio launch), and
#   after the association so does xdg-open.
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
printf '\xae\xad\xa5\xae book text\r\n' >"$work/story.nfo"
cp "$work/story.nfo" "$work/other.nfo"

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

check_same_types_everywhere() {
    local from_entry from_metainfo from_package
    from_entry=$(types_of_entry "$entry")
    from_metainfo=$(grep -o '<mediatype>[^<]*' "$metainfo" | sed 's/<mediatype>//' | sort)
    from_package=$(grep -o '<mime-type type="[^"]*"' "$package" | sed 's/.*type="//; s/"$//' | sort)
    [[ $(wc -l <<<"$from_entry") -eq 4 ]] && same "$from_metainfo" "$from_entry" &&
        same "$from_package" "$from_entry"
}

# The staged media-type database, as the package's trigger builds it in /usr.
check_types_are_found() {
    update-mime-database "$share/mime" || return 1
    local extension type
    while read -r extension type; do
        printf 'text\r\n' >"$work/sample.$extension"
        same "$(xdg-mime query filetype "$work/sample.$extension")" "$type" || return 1
    done <<'EOF'
zkl application/x-folivex-bookmark
oem text/x-folivex-oem
nfo text/x-nfo
diz text/x-folivex-diz
EOF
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
clipboard_holds_help() {
    local text
    text=$(xclip -o -selection clipboard 2>/dev/null) || return 1
    [[ $text == *Содержание* ]]
}

# F1, then Ctrl+A and Ctrl+C in the help window, as a user copies its text.
check_f1_shows_installed_help() {
    local main help status=1
    "$folivex" &
    if main=$(wait_for_window "Folivex v$version") &&
        press_until "$main" F1 window_named "Folivex — справка" >/dev/null &&
        help=$(window_named "Folivex — справка"); then
        local deadline=$((SECONDS + wait_seconds))
        until clipboard_holds_help; do
            ((SECONDS < deadline)) || break
            xdotool windowfocus --sync "$help" key ctrl+a ctrl+c 2>/dev/null || true
            for _ in $(seq 20); do clipboard_holds_help && break; sleep 0.1; done
        done
        if clipboard_holds_help; then
            status=0
        else
            echo "the help window shows:" >&2
            { xclip -o -selection clipboard || true; echo; } >&2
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
        choose_service_item_until "$main" 2 entry_lists 2 &&
            choose_service_item_until "$main" 1 entry_lists 4 && status=0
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
    PATH=$root/usr/bin:$PATH gio launch "$entry" "$work/story.nfo" || return 1
    wait_for_window "$work/story.nfo" >/dev/null || return 1
    close_program "$work/story.nfo"
}

# xdg-open without a desktop reads mimeapps.list and the per-user entry the
# association wrote; it waits for the program it starts.
check_xdg_open() {
    xdg-open "$work/other.nfo" &
    local opener=$! status=0
    wait_for_window "$work/other.nfo" >/dev/null || status=1
    close_program "$work/other.nfo" || status=1
    wait "$opener" 2>/dev/null || true
    return $status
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
checked "the entry, the metadata and the media-type package name the same four types" -- \
    check_same_types_everywhere
checked "shared-mime-info gives each extension its type" update-mime-database xdg-mime mimetype -- \
    check_types_are_found
checked "F1 in the installed program shows the installed help" xclip -- \
    check_f1_shows_installed_help
checked "the association commands write the installed path and the installed types" -- \
    check_associations_write_installed_path
checked "gio launch starts the installed entry on a .nfo file" gio -- check_gio_launch
checked "after the association xdg-open starts the program on a .nfo file" xdg-open mimetype -- \
    check_xdg_open
report_end
