#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/, runs each
# for the given seconds on its seeds, and prints each one's executions and
# result. Finds are kept in build-fuzz/artifacts/<target>/; the corpus grows
# in build-fuzz/corpus/<target>/, the seeds in fuzz/corpus/ stay as they are.
#
#   scripts/fuzz.sh [seconds per target, default 60] [target...]
#
# FUZZ_RUNS=N stops a target after N executions if that comes first.
# FUZZ_JOBS=N runs N processes of each target at once (libFuzzer's -fork=N,
# their executions added up; FUZZ_RUNS does not apply then).
#
# Runs at the lowest priority (nice 19): the machine is shared.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true

# Each target with the longest input it is given. Where the input is a fixed
# record the length is the record's; where the code is a loop over bytes with
# nothing that depends on the length, a shorter limit buys more executions.
targets=(
    encoding:4096   # the 4096-byte detection sample
    linebreaks:1024 # breaks and NULs are local: a longer page adds nothing
    codepages:1024  # byte by byte, and the same bytes as UTF-16
    paging:12       # a 64-bit size and a 32-bit page
    nativepath:1024 # a file name as bytes, and the same bytes as UTF-16
    readout:48      # the readout's twelve 32-bit fields
    findscan:1024   # the find memory, the text to find and the text
    registry:4096   # a settings store file: a few keys and values
    inifile:2048    # a bookmark file, then the writes
    registryedit:512 # up to 64 edits of a few bytes each
    dropuris:1024   # a drag's few URIs, or a stored place's value
    zipdirectory:4096 # a small archive: its directory, names and first bytes
    fb2:8192        # an FB2 book: a description, a few sections, a binary
    # A new target: fuzz/fuzz_<name>.cpp, one folivex_fuzz_target(<name>)
    # line in fuzz/CMakeLists.txt, seeds in fuzz/corpus/<name>/, and a row here.
)

selected=("$@")
if [[ ${#selected[@]} -eq 0 ]]; then
    for entry in "${targets[@]}"; do selected+=("${entry%%:*}"); done
fi

./scripts/install-deps.sh clang-14 libclang-rt-14-dev
cmake -S . -B build-fuzz -DFOLIVEX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${selected[@]/#/fuzz_}"

max_len_of() {
    for entry in "${targets[@]}"; do
        [[ ${entry%%:*} == "$1" ]] && { echo "${entry#*:}"; return; }
    done
    echo "no fuzz target named $1" >&2
    return 1
}

failures=0
report=()
for target in "${selected[@]}"; do
    max_len=$(max_len_of "$target")
    corpus=build-fuzz/corpus/$target
    artifacts=build-fuzz/artifacts/$target
    log=build-fuzz/logs/$target.log
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    echo "fuzzing $target for ${seconds}s (log: $log)"
    started=$SECONDS
    status=0
    # The timeout is generous: at nice 19 on a busy machine an input can wait
    # for the processor for many seconds, though it runs in microseconds.
    parallel=()
    [[ -n ${FUZZ_JOBS:-} ]] && parallel=(-fork="$FUZZ_JOBS")
    nice -n 19 "build-fuzz/fuzz/fuzz_$target" "${parallel[@]}" -max_total_time="$seconds" \
        -max_len="$max_len" -runs="${FUZZ_RUNS:--1}" -timeout=300 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    if [[ -n ${FUZZ_JOBS:-} ]]; then
        # The jobs' sum, on the last line of the parent's progress.
        executions=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -1)
    else
        executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    fi
    if [[ $status -eq 0 ]]; then
        result=clean
    else
        result="FOUND (exit $status): $(ls "$artifacts" | tr '\n' ' ')"
        failures=$((failures + 1))
    fi
    report+=("$(printf '%-12s %14s executions %6ss  %s' "$target" "${executions:-?}" \
        "$((SECONDS - started))" "$result")")
done

printf '%s\n' "${report[@]}"
[[ $failures -eq 0 ]]
