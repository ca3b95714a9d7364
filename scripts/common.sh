# Shared by scripts/run and scripts/test; sourced, not run.

VANTOREL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

say() { printf '==> %s\n' "$*"; }

# Runs the apt-get update command "$@". Unlike install it cannot be told to
# wait for the lock on the package lists, which another apt may hold (a fresh
# system fetching its own updates, or a second script of ours): while that is
# why it failed, it is tried again, for up to ten minutes.
apt_update() {
    local err status waited=0
    err=$(mktemp) || return 1
    while :; do
        status=0
        "$@" 2>"$err" || status=$?
        cat "$err" >&2
        [ $status -ne 0 ] && grep -q 'Could not get lock' "$err" && [ $waited -lt 600 ] || break
        say "another apt holds the package lists; trying again in 10 s"
        sleep 10
        waited=$((waited + 10))
    done
    rm -f "$err"
    return $status
}

# Installs the Debian packages among "$@" that are not installed yet, with
# apt's own output: first the download size, then a line per package fetched,
# unpacked and set up. A failed update or install stops the script with apt's
# message above the last line.
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! command -v apt-get >/dev/null 2>&1; then
        say "not a Debian/Ubuntu system; please install: ${missing[*]}"
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || {
            say "needs root to install ${missing[*]}: run as root, or install sudo"
            return 1
        }
        sudo=(sudo)
    fi
    # Without a terminal apt's progress bars would fill a log with carriage returns.
    local quiet=()
    [ -t 1 ] || quiet=(-q)
    say "installing ${#missing[@]} packages and what they need: ${missing[*]}"
    say "apt-get update"
    if ! apt_update "${sudo[@]}" apt-get "${quiet[@]}" update; then
        say "apt-get update failed (see above); nothing was installed"
        return 1
    fi
    local bytes count
    read -r count bytes <<<"$("${sudo[@]}" apt-get install -qq --print-uris "${missing[@]}" \
        2>/dev/null | awk '/^'\''/ { n++; s += $3 } END { printf "%d %d\n", n, s }')"
    if [ "${count:-0}" -gt 0 ]; then
        if [ "$bytes" -ge 1048576 ]; then
            say "downloading $count packages, $(((bytes + 524288) / 1048576)) MB"
        else
            say "downloading $count packages, $(((bytes + 1023) / 1024)) kB"
        fi
    fi
    local status=0
    # A fresh system may be installing its updates: wait for dpkg's lock.
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${quiet[@]}" install -y \
        -o DPkg::Lock::Timeout=600 -o Dpkg::Progress-Fancy=0 "${missing[@]}" || status=$?
    if [ $status -ne 0 ]; then
        say "apt-get install failed with status $status (its message is above)"
        return $status
    fi
}

# Packages to build and run the program. The window's face is built into it;
# djpeg (libjpeg-turbo-progs) decodes the exit picture while building; Boost
# gives vantorel-cli its normal distribution; dpkg-buildflags (dpkg-dev) gives
# the release build Debian's hardening flags.
RUN_PACKAGES=(cmake ninja-build g++ qt6-base-dev libxcb1-dev pkgconf libjpeg-turbo-progs libboost-dev
    dpkg-dev)

# Packages for scripts/test. libclang-rt-dev is the runtime (libFuzzer, the
# sanitizers) of the default clang, the one that `clang` installs, on every
# release; qt6-wayland lets the Wayland test open the window on Wayland;
# devscripts has hardening-check, lintian checks the .deb, and dbus-x11's
# dbus-launch is what would start a bus where there is none.
TEST_PACKAGES=("${RUN_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-dev clang-format g++-mingw-w64-x86-64 xvfb xauth xdotool xclip x11-utils
    imagemagick desktop-file-utils appstream file time groff-base openbox weston xwayland
    qt6-wayland fonts-liberation devscripts lintian dbus-x11)

# Parallel jobs for builds and tests: VANTOREL_JOBS, or one per processor.
njobs() { echo "${VANTOREL_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }
