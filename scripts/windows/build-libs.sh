#!/usr/bin/env bash
# Builds the Windows (static) libraries of the engine, the workbook writer and the tests from
# Debian's sources into PREFIX: zlib (packaged), uchardet, gumbo (the copy in ruby-nokogiri),
# libxlsxwriter, curl (Schannel TLS), ICU, SQLite, googletest and the cpp-httplib header.
# Usage: build-libs.sh PREFIX
# Resumable: sources and build folders stay in PREFIX.work, and each finished library leaves a
# mark in PREFIX, so a run that was stopped goes on where it was (the caller removes PREFIX.work).
set -euo pipefail
source "$(dirname "$0")/common.sh"
prefix=${1:?prefix}
patches="$SCRIPTS_DIR/patches"
toolchain="$ROOT_DIR/cmake/windows-mingw64.cmake"

work=$prefix.work
src_of() { find "$work" -maxdepth 1 -type d -name "$1-*" | head -1; }
if [[ ! -f $work/.fetched ]]; then
  rm -rf "$work"
  fetch_sources "$work" uchardet ruby-nokogiri libxlsxwriter curl icu sqlite3 googletest \
    cpp-httplib
  # Same interface as Debian's libgumbo (two-argument destroy) and no depth or attribute limit
  # (the engine bounds nesting itself); libxlsxwriter: see the patches' own notes.
  patch -s -p1 -d "$(src_of ruby-nokogiri)/gumbo-parser" <"$patches/gumbo-debian-interface.patch"
  patch -s -p1 -d "$(src_of libxlsxwriter)" <"$patches/libxlsxwriter-close-empty-sheet-file.patch"
  patch -s -p1 -d "$(src_of libxlsxwriter)" <"$patches/libxlsxwriter-utf8-file-names.patch"
  touch "$work/.fetched"
fi
mkdir -p "$prefix"/{include,lib/pkgconfig,licenses}
export QUORVANE_WIN_PREFIXES=$prefix

# CMake project $1 (source folder), built and installed with the Windows toolchain.
cmake_install() {
  local src=$1; shift
  cmake -S "$src" -B "$src/win-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR="" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$src/win-build" --parallel "$WIN_JOBS" >/dev/null
  cmake --install "$src/win-build" >/dev/null
}
licence() { cp "$2" "$prefix/licenses/$1.txt"; }

build_zlib() {   # the static library of Debian's libz-mingw-w64-dev, never its import library
  local sys=/usr/$WIN_TRIPLE
  cp "$sys/lib/libz.a" "$prefix/lib/"
  cp "$sys/include/zlib.h" "$sys/include/zconf.h" "$prefix/include/"
  licence zlib /usr/share/doc/libz-mingw-w64-dev/copyright
}

build_uchardet() {
  local src; src=$(src_of uchardet)
  cmake_install "$src" -DBUILD_BINARY=OFF -DBUILD_STATIC=ON
  licence uchardet "$src/COPYING"
}

build_gumbo() {   # Debian's gumbo-parser source lacks its tarballs; nokogiri bundles gumbo
  local src; src=$(src_of ruby-nokogiri)/gumbo-parser
  (cd "$src/src" && for f in *.c; do "$WIN_TRIPLE-gcc-posix" -O2 -std=c99 -c "$f"; done &&
    "$WIN_TRIPLE-gcc-ar-posix" rcs "$prefix/lib/libgumbo.a" ./*.o)
  cp "$src/src/gumbo.h" "$prefix/include/"
  printf 'prefix=%s\nName: gumbo\nDescription: HTML5 parser\nVersion: 0.10.1\n%s\n%s\n' \
    "$prefix" 'Cflags: -I${prefix}/include' 'Libs: -L${prefix}/lib -lgumbo' \
    >"$prefix/lib/pkgconfig/gumbo.pc"
  licence gumbo "$(src_of ruby-nokogiri)/debian/copyright"
}

build_libxlsxwriter() {
  local src; src=$(src_of libxlsxwriter)
  cmake_install "$src" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  licence libxlsxwriter "$src/License.txt"
}

build_curl() {   # Windows' own TLS (Schannel) and IDN; every scheme known, so file:// is refused
  local src; src=$(src_of curl)
  cmake_install "$src" -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DUSE_WIN32_IDN=ON -DCURL_ZLIB=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DCURL_USE_LIBSSH2=OFF \
    -DCURL_USE_LIBPSL=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON
  licence curl "$src/COPYING"
}

build_icu() {   # a native build first: its tools make the data library of the Windows build
  local src; src=$(src_of icu)/source
  local common=(--disable-tests --disable-samples --disable-extras --disable-layoutex)
  mkdir -p "$src/../host" "$src/../win"
  # Configured once, so that a resumed build keeps what it compiled.
  (cd "$src/../host" && { [[ -f Makefile ]] || "$src/configure" "${common[@]}" >/dev/null; } &&
    make -j"$WIN_JOBS" >/dev/null)
  (cd "$src/../win" && { [[ -f Makefile ]] ||
    "$src/configure" --host="$WIN_TRIPLE" --with-cross-build="$(cd "$src/../host" && pwd)" \
      --prefix="$prefix" --enable-static --disable-shared --disable-tools \
      --with-data-packaging=static "${common[@]}" \
      CC="$WIN_TRIPLE-gcc-posix" CXX="$WIN_TRIPLE-g++-posix" \
      AR="$WIN_TRIPLE-gcc-ar-posix" RANLIB="$WIN_TRIPLE-gcc-ranlib-posix" >/dev/null; } &&
    make -j"$WIN_JOBS" >/dev/null && make install prefix="$prefix" >/dev/null)
  # `make install` puts a stub in place of the data library: copy the real one, which the
  # static data packaging names without the usual "lib" prefix.
  cp "$src/../win/lib/sicudt.a" "$prefix/lib/libsicudt.a"
  licence icu "$src/../LICENSE"
}

# Debian's source is SQLite's full tree: a native configure makes its one-file form (with
# tclsh), which is compiled for Windows.
build_sqlite3() {
  local src; src=$(src_of sqlite3)
  mkdir -p "$src/host"
  (cd "$src/host" && { [[ -f Makefile ]] || ../configure >/dev/null; } &&
    make sqlite3.c >/dev/null &&
    "$WIN_TRIPLE-gcc-posix" -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c &&
    "$WIN_TRIPLE-gcc-ar-posix" rcs "$prefix/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h sqlite3ext.h "$prefix/include/")
  licence sqlite3 "$src/LICENSE.md"
}

build_googletest() {
  local src; src=$(src_of googletest)
  cmake_install "$src" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

build_httplib() {   # the upstream single header (Debian's library splits it in two)
  local src; src=$(src_of cpp-httplib)
  cp "$src/httplib.h" "$prefix/include/"
  printf 'prefix=%s\nName: cpp-httplib\nDescription: HTTP server for tests\nVersion: 0.11.4\n%s\n%s\n' \
    "$prefix" 'Cflags: -I${prefix}/include' 'Libs: -lws2_32' \
    >"$prefix/lib/pkgconfig/cpp-httplib.pc"
}

for lib in zlib uchardet gumbo libxlsxwriter curl icu sqlite3 googletest httplib; do
  if [[ -f $prefix/.built-$lib ]]; then
    say "$lib: built before"
    continue
  fi
  start=$SECONDS
  build_"$lib"
  touch "$prefix/.built-$lib"
  say "$lib built in $((SECONDS - start)) s"
done

# The caller renames PREFIX to its final name (without .partial): the package files must name
# that folder. They may also name the folder of an older key, when a build (stopped or done) was
# moved to the key of a changed recipe to go on there (ICU's configure keeps the prefix of its
# first run, so its install above is told the current one).
final=${prefix%.partial}
built_in="$(dirname "$prefix")/libs-[0-9a-f]+(\.partial)?"
{ grep -rlE "$built_in" "$prefix/lib/pkgconfig" "$prefix/lib/cmake" "$prefix/bin" || true; } |
  xargs -r sed -i -E "s#$built_in#$final#g"
