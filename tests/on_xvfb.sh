#!/usr/bin/env bash
# Runs a test on an X server of its own: on_xvfb.sh [tool ...] -- command [argument ...]
# The tools named are those the test itself calls. Where xvfb-run, or any of
# them, is not installed (scripts/install-deps.sh installs them), the test is
# skipped with the reason: exit code 77, ctest's SKIP_RETURN_CODE.
set -euo pipefail
tools=(xvfb-run Xvfb xauth)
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
# -noreset: the server would otherwise reset each time the last program ends,
# refusing a test's next program while it does.
exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$@"
