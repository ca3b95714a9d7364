#!/usr/bin/env bash
# measure.sh [CLI]: process time (user + system) of vantorel-cli for one
# answer and for 10 000-row tables, with hyperfine (Debian hyperfine). CLI is
# the executable to time, by default build/release/cli/vantorel-cli. Prints
# the mean process time and the fastest wall-clock time per case; nothing
# is asserted. The arguments are split at blanks: they hold no quoting.
set -euo pipefail
cli=${1:-build/release/cli/vantorel-cli}
command -v hyperfine >/dev/null || { echo "hyperfine not found (Debian hyperfine)"; exit 77; }
[ -x "$cli" ] || { echo "no executable at $cli"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases=(
    "one answer|binary --control 0.2 --intervention 0.3"
    "one answer, the window's|binary --control 0.2 --intervention 0.3 --window"
    "one answer, t-test, explained|continuous --difference 0.5 --sd 1 --test t --explain"
    "one answer, cluster, explained|cluster-binary --control 0.2 --intervention 0.3 --cluster-size 20 --icc 0.05 --explain"
    "10 000 rows, aligned table|binary --control 0.01:1:0.01 --intervention 0.005:0.995:0.01"
    "10 000 rows, the window's, table|binary --control 0.01:1:0.01 --intervention 0.005:0.995:0.01 --window"
    "10 000 rows, CSV|binary --control 0.01:1:0.01 --intervention 0.005:0.995:0.01 --format csv"
    "10 000 rows, JSON|binary --control 0.01:1:0.01 --intervention 0.005:0.995:0.01 --format json"
    "10 000 rows, t-test sizes|continuous --difference 0.1:1:0.1 --sd 0.5:500:0.5 --test t --format csv"
    "10 000 rows, t-test power|continuous --difference 0.5 --sd 1 --n 2:10001:1 --test t --format csv"
    "10 000 rows, achieved power|binary --control 0.2 --intervention 0.3 --n 1:10000:1 --format csv"
    "10 000 combinations, detectable proportion|binary --control 0.01:1:0.01 --n 10:1000:10 --power 80 --format csv"
)
printf '%-44s %10s %10s\n' case "cpu ms" "min ms"
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    args=${entry#*|}
    LC_ALL=C hyperfine -N --warmup 10 --runs 100 --export-json "$work/h.json" \
        --output=null "$cli $args" >/dev/null 2>&1
    python3 - "$work/h.json" "$name" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
print(f"{sys.argv[2]:<44} {(r['user'] + r['system']) * 1000:10.2f} {r['min'] * 1000:10.2f}")
PY
done
echo "cpu ms: mean user + system time per run; min ms: the fastest wall-clock run"
