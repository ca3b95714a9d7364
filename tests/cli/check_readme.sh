#!/usr/bin/env bash
# check_readme.sh VANTOREL_CLI README: runs every example of the README's
# ```console blocks whose command is vantorel-cli and compares its output
# with the lines shown under it. A command is split into words at blanks (no
# shell quoting is used in the examples) and run in the C locale.
set -euo pipefail
cli=$1 readme=$2
status=0 count=0 in_block=0 command="" expected=""

finish() {
    [ -n "$command" ] || return 0
    local words got
    read -ra words <<<"$command"
    if [ "${words[0]}" != vantorel-cli ]; then
        echo "FAIL: example does not start with vantorel-cli: $command"
        status=1
        return
    fi
    got=$(LC_ALL=C "$cli" "${words[@]:1}" 2>&1) || true
    if [ "$got" != "$expected" ]; then
        echo "FAIL: $command"
        diff <(printf '%s\n' "$expected") <(printf '%s\n' "$got") || true
        status=1
    fi
    count=$((count + 1))
    command="" expected=""
}

while IFS= read -r line; do
    if [ $in_block -eq 0 ]; then
        [ "$line" = '```console' ] && in_block=1
        continue
    fi
    if [ "$line" = '```' ]; then
        finish
        in_block=0
    elif [[ $line == '$ '* ]]; then
        finish
        command=${line#\$ }
    elif [ -n "$command" ]; then
        expected+=${expected:+$'\n'}$line
    fi
done <"$readme"
[ $count -ge 3 ] || { echo "FAIL: the README shows $count examples, not at least 3"; status=1; }
[ $status -eq 0 ] && echo "the README's $count examples give the output shown"
exit $status
