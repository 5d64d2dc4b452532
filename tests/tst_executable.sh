#!/usr/bin/env bash
# Starts the real program on an X display with a file argument and checks what
# the user would see: a book opens with its path as the window caption, and a
# missing file brings up the error box headed "Folivex".
set -euo pipefail
folivex=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Waits up to 30 s for a top-level window whose name contains $1.
wait_for_window() {
    for _ in $(seq 300); do
        if xwininfo -root -tree 2>/dev/null | grep -F -q -- "\"$1\""; then
            return 0
        fi
        sleep 0.1
    done
    echo "no window named \"$1\"; windows seen:" >&2
    xwininfo -root -tree | grep '"' >&2 || true
    return 1
}

check() {
    local argument=$1 expected=$2
    "$folivex" "$argument" &
    local pid=$!
    local status=0
    wait_for_window "$expected" || status=1
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return $status
}

printf '\xae\xad\xa5\xae book text\r\n' > "$work/story.nfo"
failures=0
check "$work/story.nfo" "$work/story.nfo" && echo "PASS: a book opens under its path" \
    || { echo "FAIL: a book opens under its path"; failures=$((failures + 1)); }
check "$work/missing.txt" "Folivex" && echo "PASS: a missing file shows the error box" \
    || { echo "FAIL: a missing file shows the error box"; failures=$((failures + 1)); }
echo "$((2 - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
