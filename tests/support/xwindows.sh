# Helpers of the shell tests that drive the real program on an X display
# (tst_executable.sh, tst_install.sh); sourced, not run. They need xwininfo
# and xdotool, which on_xvfb.sh checks for.

# The program's windows, by their class; not Qt's hidden helper windows.
program_windows() {
    xwininfo -root -tree 2>/dev/null | grep -F '"Folivex")' || true
}

# How long, in seconds, a step waits for what it needs: a program started on
# a machine that runs other builds and tests, and built with the sanitizers
# (several times slower), may take minutes to show a window. Only a failure
# waits that long.
wait_seconds=${FOLIVEX_TEST_WAIT:-300}

# Runs "$@" until it succeeds, for up to $wait_seconds. The condition is
# polled; no step waits a fixed time.
wait_until() {
    local deadline=$((SECONDS + wait_seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# Prints the ids of the program's top-level windows named exactly $1, but
# for window $2: a window of the program is named "Folivex", as its boxes
# are, until the program gives it its own title.
windows_named() {
    program_windows | grep -F -- "\"$1\": (" | awk -v besides="${2:-}" '$1 != besides {print $1}'
}

viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Prints the id of the program's top-level window named exactly $1 (other
# than window $2) once it is on the screen: keys sent to a window that is not
# yet mapped are lost.
window_named() {
    local id
    for id in $(windows_named "$1" "${2:-}"); do
        if viewable "$id"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

no_window_named() {
    ! window_named "$1" "${2:-}" >/dev/null
}

# Waits for a top-level window of the program named exactly $1, other than
# window $2, on the screen; prints its id.
wait_for_window() {
    if wait_until window_named "$1" "${2:-}" >/dev/null; then
        window_named "$1" "${2:-}"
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
    local deadline=$((SECONDS + wait_seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        xdotool windowfocus --sync "$window" key "$key" 2>/dev/null || true
        for _ in $(seq 50); do
            "$@" && return 0
            sleep 0.1
        done
    done
}

ended() {
    ! kill -0 "$1" 2>/dev/null
}

# report and report_end.
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
