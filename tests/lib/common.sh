# shellcheck shell=bash
# Sourced by the end-to-end tests; not run.

readonly SKIPPED=77

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# skip_without TOOL...: exits with SKIPPED unless every TOOL is on PATH.
skip_without() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "skipped: $tool is not installed"
            exit $SKIPPED
        fi
    done
}

# stop_all PID...: ends each of the processes that is set and still running.
stop_all() {
    local pid
    for pid in "$@"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
}
