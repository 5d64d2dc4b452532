# The named checks of the shell tests and of scripts/check-package.sh;
# sourced, not run.

# Runs check "${@:2}" and reports it as passed or failed under the name $1;
# the script ends with report_end, which prints the counts and fails when any
# check did.
passed=0 failed=0
report() {
    if "${@:2}"; then
        echo "PASS: $1"
        passed=$((passed + 1))
    else
        echo "FAIL: $1"
        failed=$((failed + 1))
    fi
}

report_end() {
    echo "$passed passed, $failed failed"
    [[ $failed -eq 0 ]]
}
