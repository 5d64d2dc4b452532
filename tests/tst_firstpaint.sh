#!/usr/bin/env bash
# Starts the real program many times on a busy machine with a notepad text
# longer than its view, and checks each time what the window system shows:
# the text from its first line at the top of the view down to its bottom
# line. Ctrl+Home must leave it so. Once, on a loaded machine, the view came up
# with the first line at its bottom and nothing above it, and Ctrl+Home then
# emptied it; thirty later starts were right, so one start proves little.
#
#   tst_firstpaint.sh FOLIVEX VIEWINK [STARTS]
set -euo pipefail
folivex=$1
viewink=$2
starts=${3:-25}
work=$(mktemp -d)
busy=()
stop_busy() {
    ((${#busy[@]} == 0)) || kill "${busy[@]}" 2>/dev/null || true
    busy=()
}
trap 'stop_busy; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# Pictures of the views that were wrong are kept where the test ran.
shots=$PWD

# Fortune entries in code page 1251 with LF line breaks, the author lines
# indented by a tab: 30000 bytes, some 1300 lines, a notepad text many views
# long.
text=$work/fortunes.txt
for _ in $(seq 130); do
    printf '%s\n' \
        'Не откладывай на завтра то, что можно сделать послезавтра,' \
        'если сегодня и так хватает дел и забот.' \
        $'\t-- Народная мудрость' \
        '%' \
        'Книга -- это мечта, которую держишь в руках.' \
        $'\t-- Нил Гейман' \
        '%' \
        'Краткость -- сестра таланта.' \
        $'\t-- А. П. Чехов' \
        '%'
done | iconv -f UTF-8 -t CP1251 >"$text"
truncate -s 30000 "$text"

# The program's top-level window named exactly $1.
window_named() {
    xwininfo -root -tree 2>/dev/null | grep -F '"Folivex")' | grep -F -- "\"$1\": (" |
        awk '{print $1; exit}' | grep .
}

# A line of the view, with room for the pitch of any font the view may get.
line=20

# What viewink says of window $1, as "view TOP HEIGHT ink FIRST LAST runs RUNS".
look=
# Whether the view of window $1 shows text in its top line and its bottom
# line, and about a run of text rows for each line in between.
text_from_the_top() {
    look=$("$viewink" "$1" 2>&1) || return 1
    local height first last runs
    read -r _ _ height _ first last _ runs <<<"$look"
    ((first >= 0 && first < line && last >= height - 2 * line && runs * 3 * line >= 2 * height))
}

# Runs "${@:2}" until it succeeds, for up to $1 seconds.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}
# A program started on a loaded machine, or built with the sanitizers, may
# take minutes to show its window. The window is named after the text
# once the view holds it, and its paint comes soon after; a view that shows
# the text wrong stays wrong, so the longer wait for it only costs a
# failure, and three failed starts end the test.
window_wait=300
view_wait=120
most_failures=3

failed=0
# Reports start $1 as failed, for the reason "${@:2}".
fail() {
    echo "FAIL: start $1: ${*:2}"
    failed=$((failed + 1))
}

# The machine is kept busy: one loop more than it has processors, each of
# which stops by itself after ten minutes should the test be killed.
for _ in $(seq $(($(nproc) + 1))); do
    bash -c 'while ((SECONDS < 600)); do :; done' &
    busy+=($!)
done

# Keeps the picture of window $1 as $2 where the test ran.
keep_picture() {
    "$viewink" "$1" "$shots/$2" >/dev/null 2>&1 || true
    echo "picture in $shots/$2"
}

began=$SECONDS
done_starts=0
for start in $(seq "$starts"); do
    ((failed < most_failures)) || break
    done_starts=$start
    "$folivex" "$text" &
    pid=$!
    if ! window=$(wait_until "$window_wait" window_named "$text"); then
        fail "$start" "no window named $text"
    elif ! wait_until "$view_wait" text_from_the_top "$window"; then
        fail "$start" "the view shows ($look), $(keep_picture "$window" "firstpaint-$start.png")"
    elif ! xdotool windowfocus --sync "$window" key ctrl+Home; then
        fail "$start" "Ctrl+Home could not be pressed in window $window"
    elif ! wait_until "$view_wait" text_from_the_top "$window"; then
        fail "$start" "after Ctrl+Home the view shows ($look)," \
            "$(keep_picture "$window" "firstpaint-$start-home.png")"
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
done
stop_busy
echo "$done_starts starts in $((SECONDS - began)) s"
echo "$((done_starts - failed)) passed, $failed failed"
((failed == 0))
