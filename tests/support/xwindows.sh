# Helpers of the shell tests that drive the real program on an X display
# (tst_executable.sh, tst_install.sh); sourced, not run. They need xwininfo
# and xdotool, which on_xvfb.sh checks for.

# The program's windows, by their class; not Qt's hidden helper windows.
program_windows() {
    xwininfo -root -tree 2>/dev/null | grep -F '"Folivex")' || true
}

# Runs "$@" until it succeeds, for up to two minutes: a program started on a
# loaded machine, or built with the sanitizers, may take that long to show a
# window. The condition is polled; no step waits a fixed time.
wait_until() {
    local deadline=$((SECONDS + 120))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# Prints the id of the program's top-level window named exactly $1.
window_named() {
    program_windows | grep -F -- "\"$1\": (" | awk '{print $1; exit}' | grep .
}

no_window_named() {
    ! window_named "$1" >/dev/null
}

# Waits for a top-level window of the program named exactly $1; prints its id.
wait_for_window() {
    if wait_until window_named "$1" >/dev/null; then
        window_named "$1"
        return 0
    fi
    echo "no window named \"$1\"; windows seen:" >&2
    xwininfo -root -tree | grep '"' >&2 || true
    return 1
}

# Presses key $2 in window $1 until "${@:3}" holds. A key that arrives before
# the window can take it is lost, so it is pressed again while nothing came
# of it; the window's id goes stale once the key has closed it.
press_until() {
    local window=$1 key=$2
    shift 2
    local deadline=$((SECONDS + 120))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        xdotool windowfocus --sync "$window" key "$key" 2>/dev/null || true
        for _ in $(seq 50); do
            "$@" && return 0
            sleep 0.1
        done
    done
}

# report and report_end.
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
