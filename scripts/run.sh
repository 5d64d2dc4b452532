#!/usr/bin/env bash
# Installs what is missing, builds, and starts the reader on the file given
# (or, with no file, on an empty untitled text).
set -euo pipefail
here=$(dirname "$0")
"$here/install-deps.sh"
"$here/build.sh"
exec "$here/../build/folivex" "$@"
