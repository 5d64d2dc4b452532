#!/usr/bin/env bash
# Starts the real program on an X display with a file argument and checks what
# the user would see: a book opens with its path as the window caption, a
# name in cp1251 bytes opens under its Cyrillic reading, a missing file brings
# up the error box headed "Folivex", --version beside a file is one of two
# arguments (the untitled text opens), a named pipe is refused with that box
# while the window goes on answering keys, text typed and pasted into the
# untitled notepad is saved through the Save dialog, and a bookmark stored
# with F6 in one run brings the page and the caret back with F7 in the next,
# and so does the encoding chosen for a file; a book closed at page 4 through
# the File menu opens at page 4 in the next run, and one left a while at page 3
# before a crash opens there; a file another program drags
# onto the window opens.
set -euo pipefail
folivex=$1
dragsource=$2 # tests/support/dragsource.cpp
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

source "$(dirname "$0")/support/xwindows.sh"

check() {
    local argument=$1 expected=$2
    "$folivex" "$argument" &
    local pid=$!
    local status=0 main
    # The error box is named "Folivex", as the main window is until it has
    # its title.
    if [[ $expected == Folivex ]]; then
        main=$(wait_for_window "Folivex v0.47") && wait_for_window Folivex "$main" >/dev/null ||
            status=1
    else
        wait_for_window "$expected" >/dev/null || status=1
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return $status
}

# Two or more arguments count as none, an option among them too: the
# untitled text opens and nothing is printed.
check_option_beside_a_file() {
    "$folivex" --version "$work/story.nfo" >"$work/printed" &
    local pid=$!
    local status=0
    wait_for_window "Folivex v0.47" >/dev/null || status=1
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [[ ! -s $work/printed ]] || status=1
    return $status
}

# An option the program does not know is refused with the usage on standard
# error, before any window; after "--" it is the name of the file that opens.
check_unknown_option() {
    local status=0
    "$folivex" --bogus >"$work/printed" 2>"$work/refused" || status=$?
    [[ $status -eq 2 && ! -s $work/printed ]] || return 1
    grep -qF "unknown option --bogus" "$work/refused" && grep -qF "Usage: folivex" "$work/refused" ||
        return 1
    # A bare name found only beside the program opens from there.
    mkdir -p "$work/bin"
    cp "$folivex" "$work/bin/folivex"
    printf 'bogus text\r\n' >"$work/bin/--bogus"
    "$work/bin/folivex" -- --bogus &
    local pid=$!
    status=0
    wait_for_window "$work/bin/--bogus" >/dev/null || status=1
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return $status
}

# The box comes up instead of the window hanging in open(); once it is
# closed the window still takes keys: F8 brings up the scroll-speed dialog.
check_fifo() {
    mkfifo "$work/pipe.txt"
    "$folivex" "$work/pipe.txt" &
    local pid=$!
    local status=1 box main
    # The main window first: until it has its title it is named "Folivex" too.
    if main=$(wait_for_window "Folivex v0.47") && box=$(wait_for_window "Folivex" "$main"); then
        if press_until "$box" Return no_window_named "Folivex" "$main"; then
            press_until "$main" F8 window_named "Настройки" >/dev/null && status=0
        fi
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return $status
}

clipboard_holds() {
    [[ $(xclip -o -selection clipboard 2>/dev/null) == "$1" ]]
}

# Types into the untitled text, pastes Cyrillic that another program put on
# the clipboard (typing it would depend on the X keymap), saves the text
# through the real Save dialog and reads the file back: code page 1251, CR LF
# for Enter, nothing added.
check_save() {
    local saved=$work/saved.txt
    "$folivex" &
    local pid=$!
    printf 'Мир' | xclip -quiet -selection clipboard -i &
    local xclip=$!
    local status=1 main dialog
    # The paste must find the text there, not a clipboard xclip has yet to take.
    if wait_until clipboard_holds 'Мир' && main=$(wait_for_window "Folivex v0.47"); then
        xdotool windowfocus --sync "$main"
        xdotool type --delay 30 "abc"
        xdotool key Return ctrl+v ctrl+s
        if dialog=$(wait_for_window "Сохранение текстового файла"); then
            # The name field has the focus and proposes "безымянный.txt".
            xdotool windowfocus --sync "$dialog" key ctrl+a
            xdotool type --delay 10 "$saved"
            xdotool key Return
            if wait_for_window "$saved" >/dev/null; then
                local expected actual
                expected=$(printf 'abc\r\n\xcc\xe8\xf0' | od -An -tx1)
                actual=$(od -An -tx1 "$saved")
                if [[ $actual == "$expected" ]]; then
                    status=0
                else
                    echo "saved bytes:$actual; expected:$expected" >&2
                fi
            fi
        fi
    fi
    kill "$pid" "$xclip" 2>/dev/null || true
    wait "$pid" "$xclip" 2>/dev/null || true
    return $status
}

holds_text() {
    grep -qF -- "$2" "$1" 2>/dev/null
}

# Waits until file $1 holds the text $2.
wait_for_text() {
    wait_until holds_text "$1" "$2" && return 0
    echo "$1 never held $2" >&2
    return 1
}

# F6 on page 5 of a book, with the caret moved, in a first run; F7 in a second
# run that started without a file. The store is removed once F7 has opened the
# book, so that F6 in the second run stores afresh the page and the caret the
# window then shows.
check_bookmark_across_runs() {
    local book=$work/long.nfo store=$XDG_CONFIG_HOME/folivex/registry.reg
    # Seven pages of DOS text: 3584 lines of 32 bytes.
    yes $'\xae\xad\xa5\xae \xaa\xad\xa8\xa3\xa0 line of the book ......\r' |
        head -n 3584 >"$book"
    local pid main position status=1
    "$folivex" "$book" &
    pid=$!
    if main=$(wait_for_window "$book"); then
        xdotool windowfocus --sync "$main" key --delay 50 Right Right Right Right Down Down Down End F6
        wait_for_text "$store" '"page"=dword:00000005' && status=0
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [[ $status -eq 0 ]] || return 1
    position=$(grep -F '"Position"=' "$store")
    # Three lines down and to the end of the line: the caret is not at the start.
    [[ $position != '"Position"=dword:00000000' ]] || return 1

    status=1
    "$folivex" &
    pid=$!
    if main=$(wait_for_window "Folivex v0.47"); then
        xdotool windowfocus --sync "$main" key F7
        if wait_for_window "$book" >/dev/null; then
            rm -f "$store"
            xdotool windowfocus --sync "$main" key F6
            wait_for_text "$store" '"page"=dword:00000005' &&
                wait_for_text "$store" "$position" && status=0
        fi
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return $status
}

# A short all-capitals Windows text reads as DOS text. WIN, chosen with Ctrl+E
# in a first run, is the file's encoding in the next: the text copied out
# there reads right.
check_encoding_choice_across_runs() {
    local text=$work/caps.txt store=$XDG_CONFIG_HOME/folivex/registry.reg
    printf '\xd1\xd1\xd1\xd0\r\n' >"$text" # "СССР" in code page 1251
    local pid main status=1
    "$folivex" "$text" &
    pid=$!
    if main=$(wait_for_window "$text"); then
        press_until "$main" ctrl+e grep -qF "cp1251|$text" "$store" && status=0
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [[ $status -eq 0 ]] || return 1

    status=1
    "$folivex" "$text" &
    pid=$!
    if main=$(wait_for_window "$text"); then
        xdotool windowfocus --sync "$main" key ctrl+a
        press_until "$main" ctrl+c clipboard_holds 'СССР' && status=0
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return $status
}

# Closes the window through its File menu, as a user without a mouse does:
# Alt+Ф opens the menu (a window of the program's own named "Folivex"), Up
# goes round to "Выход". Then waits for the program to end.
quit_through_the_menu() {
    local window=$1 pid=$2
    press_until "$window" alt+Cyrillic_ef window_named "Folivex" >/dev/null || return 1
    xdotool key Up Return
    wait_until ended "$pid" && wait "$pid"
}

# Page 4 of a book, left by closing the window in one run; the next run
# opens there: closed again at once, it keeps page 4, not page 1.
check_place_across_runs() {
    local book=$work/places.txt store=$XDG_CONFIG_HOME/folivex/registry.reg
    yes $'\xee\xed\xe5\xee line of the book ......\r' | head -n 3584 >"$book"
    local run pid main
    for run in 1 2; do
        "$folivex" "$book" &
        pid=$!
        if ! main=$(wait_for_window "$book"); then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            return 1
        fi
        [[ $run -eq 2 ]] || xdotool windowfocus --sync "$main" key --delay 50 Right Right Right
        quit_through_the_menu "$main" "$pid" || return 1
        grep -qF "\"book|4|" "$store" || return 1
    done
}

# Page 3 of a book, turned to in one run that is then ended by signal $1 (as
# a logout ends it with SIGTERM): the program keeps the place as a close
# does, and ends by itself. F6 shows that the window has turned the pages:
# the registry bookmark says page 3. The next run opens at page 3: F6 there
# stores page 3 again over a bookmark set back to page 1.
check_place_kept_on_signal() {
    local signal=$1 book=$work/signalled-$1.txt store=$XDG_CONFIG_HOME/folivex/registry.reg
    yes $'\xee\xed\xe5\xee line of the book ......\r' | head -n 3584 >"$book"
    local pid main status=1
    "$folivex" "$book" &
    pid=$!
    if main=$(wait_for_window "$book"); then
        xdotool windowfocus --sync "$main" key --delay 50 Right Right F6
        if wait_for_text "$store" '"page"=dword:00000003' &&
            grep -qF "\"file\"=\"$book\"" "$store"; then
            kill -s "$signal" "$pid"
            wait_until ended "$pid" && wait "$pid" &&
                grep -F "|$book\"" "$store" | grep -qF '"book|3|' && status=0
        fi
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [[ $status -eq 0 ]] || return 1

    status=1
    sed -i 's/"page"=dword:00000003/"page"=dword:00000001/' "$store"
    "$folivex" "$book" &
    pid=$!
    if main=$(wait_for_window "$book"); then
        press_until "$main" F6 grep -qF '"page"=dword:00000003' "$store" && status=0
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return $status
}

# Whether store $2 keeps book $1's place at page 3.
place_stored_at_page_3() {
    grep -F "|$1\"" "$2" 2>/dev/null | grep -qF '"book|3|'
}

# A crash (SIGKILL: nothing of the program runs) loses at most the few
# seconds after the last page turn: page 3, left a while, is in the store
# before the kill, and the next run opens there.
check_place_kept_through_a_crash() {
    local book=$work/crashed.txt store=$XDG_CONFIG_HOME/folivex/registry.reg
    yes $'\xee\xed\xe5\xee line of the book ......\r' | head -n 3584 >"$book"
    local pid main status=1
    "$folivex" "$book" &
    pid=$!
    if main=$(wait_for_window "$book"); then
        xdotool windowfocus --sync "$main" key --delay 50 Right Right
        if wait_until place_stored_at_page_3 "$book" "$store"; then
            kill -s KILL "$pid"
            wait_until ended "$pid" && status=0
        fi
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [[ $status -eq 0 ]] || return 1

    # F6 in the next run stores the page it opened at, under this book.
    status=1
    "$folivex" "$book" &
    pid=$!
    if main=$(wait_for_window "$book"); then
        press_until "$main" F6 grep -qF "\"file\"=\"$book\"" "$store" &&
            grep -qF '"page"=dword:00000003' "$store" && status=0
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return $status
}

# The same when the X server goes away under the program, on a server of the
# check's own: the toolkit ends the program with status 1, and the place of
# page 3 is kept first.
check_place_kept_when_the_display_goes() (
    local book=$work/displaygone.txt store=$XDG_CONFIG_HOME/folivex/registry.reg
    yes $'\xee\xed\xe5\xee line of the book ......\r' | head -n 3584 >"$book"
    local numbers server number pid main status=1
    exec {numbers}< <(exec Xvfb -displayfd 1 -screen 0 1024x768x24 -noreset -nolisten tcp 2>/dev/null)
    server=$!
    read -r -t "$wait_seconds" number <&"$numbers" && [[ -n $number ]] || return 1
    export DISPLAY=:$number
    "$folivex" "$book" 2>/dev/null &
    pid=$!
    if main=$(wait_for_window "$book"); then
        xdotool windowfocus --sync "$main" key --delay 50 Right Right F6
        if wait_for_text "$store" '"page"=dword:00000003' &&
            grep -qF "\"file\"=\"$book\"" "$store"; then
            kill "$server"
            wait_until ended "$pid" && grep -F "|$book\"" "$store" | grep -qF '"book|3|' &&
                status=0
        fi
    fi
    kill "$pid" "$server" 2>/dev/null || true
    wait "$pid" "$server" 2>/dev/null || true
    return $status
)

# Another program drags a file named in cp1251 bytes onto the window, as a
# file manager does, offering a copy or a move: the window takes it as a
# copy and opens the very file, as a book by its name.
check_drop_from_another_program() {
    local out=$work/dragsource.out status=1 pid source main from
    printf '\xae\xad\xa5\xae dropped\r\n' >"$work/"$'\xca\xed\xe8\xe3\xe0.nfo'
    "$folivex" &
    pid=$!
    "$dragsource" "file://$work/%CA%ED%E8%E3%E0.nfo" >"$out" &
    source=$!
    if main=$(wait_for_window "Folivex v0.47") &&
        wait_until xdotool search --name '^dragsource$' >/dev/null; then
        from=$(xdotool search --name '^dragsource$' | head -n 1)
        local step=0
        # A press that comes before the window can take it is pressed again.
        drag_started() {
            grep -qx dragging "$out" && return 0
            xdotool mouseup 1 mousemove --window "$from" 60 60 mousedown 1
            return 1
        }
        # The pointer goes on moving over the window until it takes the drop.
        over_the_window() {
            grep -qx 'accepted copy' "$out" && return 0
            step=$((step + 1))
            xdotool mousemove --window "$main" $((200 + step % 50)) 200
            return 1
        }
        if wait_until drag_started && wait_until over_the_window; then
            xdotool mouseup 1
            wait_for_window "$work/Книга.nfo" >/dev/null && wait_until grep -qx 'ended copy' "$out" &&
                status=0
        fi
    fi
    [[ $status -eq 0 ]] || cat "$out" >&2
    kill "$pid" "$source" 2>/dev/null || true
    wait "$pid" "$source" 2>/dev/null || true
    return $status
}

printf '\xae\xad\xa5\xae book text\r\n' > "$work/story.nfo"
report "a book opens under its path" check "$work/story.nfo" "$work/story.nfo"
# "Книга.nfo" in code page 1251 bytes, as an old archive unpacks it.
printf '\xca\xed\xe8\xe3\xe0\r\n' > "$work/"$'\xca\xed\xe8\xe3\xe0.nfo'
report "a cp1251 name opens under its Cyrillic reading" \
    check "$work/"$'\xca\xed\xe8\xe3\xe0.nfo' "$work/Книга.nfo"
report "a missing file shows the error box" check "$work/missing.txt" "Folivex"
report "--version beside a file opens the untitled text" check_option_beside_a_file
report "an unknown option is refused, and opens as a file after --" check_unknown_option
if command -v xdotool >/dev/null; then
    report "a named pipe is refused and the window goes on" check_fifo
    if command -v xclip >/dev/null; then
        report "typed and pasted text is saved through the Save dialog" check_save
    else
        echo "SKIP: typed and pasted text is saved through the Save dialog (xclip is not installed)"
    fi
    report "F6 in one run, F7 in the next: page 5 and the caret come back" \
        check_bookmark_across_runs
    report "a book left at page 4 in one run opens there in the next" \
        check_place_across_runs
    report "a file another program drags onto the window opens" \
        check_drop_from_another_program
    report "SIGTERM keeps the place: page 3 in one run opens there in the next" \
        check_place_kept_on_signal TERM
    report "SIGHUP keeps the place: page 3 in one run opens there in the next" \
        check_place_kept_on_signal HUP
    report "the X server gone: page 3 in one run is kept" check_place_kept_when_the_display_goes
    report "a crash loses at most seconds: page 3 left a while opens in the next run" \
        check_place_kept_through_a_crash
    if command -v xclip >/dev/null; then
        report "an encoding chosen in one run is the file's in the next" \
            check_encoding_choice_across_runs
    else
        echo "SKIP: an encoding chosen in one run is the file's in the next (xclip is not installed)"
    fi
else
    echo "SKIP: a named pipe is refused and the window goes on (xdotool is not installed)"
    echo "SKIP: typed and pasted text is saved through the Save dialog (xdotool is not installed)"
    echo "SKIP: F6 in one run, F7 in the next (xdotool is not installed)"
    echo "SKIP: an encoding chosen in one run is the file's in the next (xdotool is not installed)"
    echo "SKIP: a book left at page 4 in one run opens there in the next (xdotool is not installed)"
    echo "SKIP: a file another program drags onto the window opens (xdotool is not installed)"
    echo "SKIP: SIGTERM and SIGHUP keep the place (xdotool is not installed)"
fi
report_end
