# Shared by scripts/run and scripts/test; sourced, not run.

VANTOREL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

say() { printf '==> %s\n' "$*"; }

# Installs the Debian packages among "$@" that are not installed yet.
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
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    say "installing ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

# Packages to build and run the program. The window's face is built into it;
# djpeg (libjpeg-turbo-progs) decodes the exit picture while building.
RUN_PACKAGES=(cmake ninja-build g++ qt6-base-dev libxcb1-dev pkgconf libjpeg-turbo-progs)

# configure BUILD_DIR [cmake options...]: configures once, then reuses the tree.
configure() {
    local dir=$1
    shift
    cmake -S "$VANTOREL_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

njobs() { nproc 2>/dev/null || echo 2; }
