#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/, and runs every test there:
# a memory error, undefined behaviour or a leak fails the test that met it.
set -euo pipefail
here=$(dirname "$0")
"$here/install-deps.sh"
cd "$here/.."
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLIVEX_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$(nproc)"
ctest --test-dir build-sanitize --output-on-failure --timeout 600
