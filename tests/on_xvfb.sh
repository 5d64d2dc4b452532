#!/usr/bin/env bash
# Runs a test on an X server of its own: on_xvfb.sh [tool ...] -- command [argument ...]
# The tools named are those the test itself calls. Where Xvfb, or any of
# them, is not installed (scripts/install-deps.sh installs them), the test is
# skipped with the reason: exit code 77, ctest's SKIP_RETURN_CODE.
set -euo pipefail
tools=(Xvfb)
while [[ $# -gt 0 && $1 != -- ]]; do
    tools+=("$1")
    shift
done
[[ $# -gt 1 ]] || { echo "usage: $0 [tool ...] -- command [argument ...]" >&2; exit 2; }
shift
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done

# The server picks a display number that no other server holds, and writes
# it to the descriptor of -displayfd once it takes connections. Tests started
# at the same moment, by ctest -j or by other users of the machine, so never
# share a display, as they could when the number was guessed beforehand
# (xvfb-run -a), and nothing waits on the clock for the server to come up.
# -noreset: the server would otherwise reset each time the last program ends,
# refusing a test's next program while it does.
log=$(mktemp)
exec {numbers}< <(exec Xvfb -displayfd 1 -screen 0 1024x768x24 -noreset -nolisten tcp 2>"$log")
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
if ! read -r -t 300 number <&"$numbers" || [[ -z $number ]]; then
    echo "Xvfb did not start:" >&2
    cat "$log" >&2
    exit 1
fi
export DISPLAY=:$number
status=0
"$@" || status=$?
exit $status
