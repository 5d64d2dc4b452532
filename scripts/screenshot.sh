#!/usr/bin/env bash
# Takes docs/screenshot.png: the window showing a page of a DOS book, on Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
xvfb-run -a -s "-screen 0 800x600x24" build/tools/folivex_screenshot docs/screenshot.png
echo "wrote docs/screenshot.png"
