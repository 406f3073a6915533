# Sourced by the orbelin tool's command-line tests, with orbelin_path set (a path ending in
# .exe runs under wine): fail counts failures; run fills $out (stdout without CRs), $err and
# $status; expect_status checks that status.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

run() {
    if [[ $orbelin_path == *.exe ]]; then
        wine "$orbelin_path" "$@" >stdout 2>stderr
    else
        "$orbelin_path" "$@" >stdout 2>stderr
    fi
    status=$?
    out=$(tr -d '\r' <stdout)
    err=$(tr -d '\r' <stderr)
}

expect_status() { # name expected
    [[ $status == "$2" ]] || fail "$1: exit status $status, expected $2 (stderr: $err)"
}
