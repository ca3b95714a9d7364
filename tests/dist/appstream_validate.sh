#!/usr/bin/env bash
# appstream_validate.sh validate|validate-tree PATH: appstreamcli's strict
# validation, the same on every AppStream release the project builds on.
#
# AppStream 1.0 deprecates <developer_name> for <developer id="..."><name>,
# which AppStream 0.16 does not know, so no one metainfo passes --strict on
# both. The metainfo keeps the form both read, and where the installed
# AppStream knows the two messages about it, they are demoted to pedantic
# hints; every other message fails as before.
set -euo pipefail
mode=$1 path=$2
metainfo="$(dirname "${BASH_SOURCE[0]}")/../../dist/linux/metainfo/org.vantorel.Vantorel.metainfo.xml"

known=()
for tag in developer-name-tag-deprecated developer-info-missing; do
    probe=$(appstreamcli validate --no-net --override="$tag=pedantic" "$metainfo" 2>&1 || true)
    [[ $probe == *"'$tag' is not recognized"* ]] || known+=("$tag=pedantic")
done
# Only the last --override counts; it takes a comma-separated list.
override=()
[ ${#known[@]} -eq 0 ] || override=("--override=$(IFS=,; echo "${known[*]}")")

exec appstreamcli "$mode" --no-net --pedantic --strict "${override[@]}" "$path"
