# Shared settings of the Windows build scripts (sourced, not run).
# The cache lives outside the checkout so that a fresh clone or `git clean` keeps it.
WIN_CACHE=${QUORVANE_WIN_CACHE:-$HOME/.cache/quorvane-win}
WIN_TRIPLE=x86_64-w64-mingw32
WIN_JOBS=${QUORVANE_WIN_JOBS:-2}
# Where the MinGW C++ runtime and winpthreads DLLs are, for the package and for Wine.
WIN_GCC_DLLS=/usr/lib/gcc/$WIN_TRIPLE/12-posix
WIN_PTHREAD_DLLS=/usr/$WIN_TRIPLE/lib
WINE=/usr/lib/wine/wine64
# Wine names the Unix files of Windows paths in the locale's character set: without a UTF-8
# locale (a bare Debian root sets none) every Chinese file name fails with "Input/output error".
export LC_ALL=C.UTF-8
SCRIPTS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT_DIR=$(cd "$SCRIPTS_DIR/../.." && pwd)

say() { echo "build-windows: $*"; }
die() { echo "build-windows: $*" >&2; exit 1; }

# "PACKAGE VERSION" per line: the version apt would install of each binary package (one call).
candidate_versions() {
  apt-cache policy "$@" | awk '/^[^ ].*:$/ {name = substr($1, 1, length($1) - 1)}
                               /Candidate:/ {print name " " $2}'
}

# A short key for a set of inputs: the same text gives the same folder in the cache.
cache_key() {
  sha256sum | cut -c1-16
}

# Runs `apt-get source` for the given packages into $1 with a deb-src list of our own, made
# from the machine's Debian entries and removed afterwards (also on failure).
fetch_sources() (
  dest=$1; shift
  list=/etc/apt/sources.list.d/quorvane-win-src.sources
  [[ -f /etc/apt/sources.list.d/debian.sources ]] ||
    die "no /etc/apt/sources.list.d/debian.sources: cannot make a deb-src entry"
  trap 'rm -f "$list"; apt-get update -qq >/dev/null 2>&1 || true' EXIT
  sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list"
  apt-get update -qq
  mkdir -p "$dest"
  cd "$dest" && apt-get source -qq "$@"
)
