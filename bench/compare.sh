#!/usr/bin/env bash
# Compares the benchmarks of two commits on this machine, in one run:
#
#   bench/compare.sh BASE [HEAD] [compare.py options: --rounds N, --quick ...]
#
# Each commit is taken from git as it was committed (git archive, so nothing
# uncommitted slips in) into a temporary folder and built RelWithDebInfo,
# benchmarks only; then bench/compare.py of this checkout runs both on the
# same fixtures, alternating, and prints each figure of both with HEAD/BASE.
# HEAD defaults to HEAD. The fixtures (about 100 MiB of disk, and an 8 GiB
# sparse file) stay in $FOLIVEX_BENCH_FIXTURES, /tmp/folivex-bench-fixtures
# unless set, for the next run; the builds go when the run ends, unless
# FOLIVEX_COMPARE_KEEP=1 keeps them (their folder is printed).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 1 || $1 == -* ]]; then
    sed -n '2,13s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
base=$1
shift
head=HEAD
if [[ $# -gt 0 && $1 != -* ]]; then
    head=$1
    shift
fi
base_commit=$(git rev-parse --short "$base^{commit}")
head_commit=$(git rev-parse --short "$head^{commit}")

work=$(mktemp -d /tmp/folivex-compare.XXXXXX)
if [[ ${FOLIVEX_COMPARE_KEEP:-0} == 1 ]]; then
    echo "builds kept in $work"
else
    trap 'rm -rf "$work"' EXIT
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

build() {
    local side=$1 commit=$2
    mkdir -p "$work/$side"
    git archive "$commit" | tar -x -C "$work/$side"
    # Every benchmark the commit has: the executables its bench/ defines.
    local targets
    targets=$(sed -n 's/^add_executable(\([a-z0-9_]*\).*/\1/p' "$work/$side/bench/CMakeLists.txt")
    echo "building $side ($commit): $(echo $targets)"
    cmake -S "$work/$side" -B "$work/$side/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "${launcher[@]}" >/dev/null
    # shellcheck disable=SC2086 # one word per target
    cmake --build "$work/$side/build" -j"$(nproc)" --target $targets >/dev/null
}

build base "$base_commit"
build head "$head_commit"

python3 bench/compare.py "$work/base/build" "$work/head/build" \
    --fixtures "${FOLIVEX_BENCH_FIXTURES:-/tmp/folivex-bench-fixtures}" \
    --base-name "$base_commit" --head-name "$head_commit" "$@"
