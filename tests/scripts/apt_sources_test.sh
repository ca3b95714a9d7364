#!/usr/bin/env bash
# The apt-sources reader that scripts/try-release and scripts/windows.sh
# share (scripts/common.sh), over fixture files in both formats: several
# types, URIs and suites in a stanza, fields in any case, continuation lines,
# comments, "Enabled: no", an inline key, a stanza that ends its file without
# a blank line, options in brackets; then the deb-src lines the Windows build
# adds from them, only where a deb entry has no deb-src one.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/common.sh"
source "$here/../../scripts/windows.sh"
fixtures=$here/apt-sources
status=0

files=("$fixtures/debian.sources" "$fixtures/unterminated.sources" "$fixtures/disabled.sources"
    "$fixtures/sources.list")
if ! diff -u "$fixtures/expected.txt" <(apt_sources "${files[@]}"); then
    echo "FAIL: apt_sources read the fixtures otherwise (- expected, + read)"
    status=1
fi
if ! diff -u "$fixtures/expected-deb-src.txt" <(windows_deb_src_lines "${files[@]}"); then
    echo "FAIL: the deb-src lines differ (- expected, + written)"
    status=1
fi
# A missing file is no entry.
[ -z "$(apt_sources "$fixtures/missing.sources")" ] || { echo "FAIL: a missing file gave entries"; status=1; }
[ $status = 0 ] && echo "apt_sources: $(wc -l <"$fixtures/expected.txt") entries as expected"
exit $status
