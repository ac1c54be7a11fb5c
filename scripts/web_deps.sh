#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, SDL2_ttf with FreeType, SDL2_mixer, SDL2_image on its
# stb decoders, SQLite, PCRE2) for WebAssembly from Debian's own source packages, into a cache that later
# runs reuse:
#   ${ZORVEX_WEB_CACHE:-${XDG_CACHE_HOME:-~/.cache}/zorvex-web}/<versions>/prefix
# Debian's emscripten has no ports of these and cannot download any; the sources come through apt with a
# private source list, so the machine's own apt configuration is left alone. Prints the prefix on its last
# line; `eval "$(bash scripts/web_deps.sh --env)"` sets the compiler's environment.
set -euo pipefail

# What is built; a new version (or a change to how it is built) makes a new cache entry.
recipe=8
packages=(libsdl2=2.26.5 libsdl2-ttf=2.20.1 freetype=2.12.1 libsdl2-mixer=2.6.2 libsdl2-image=2.6.3
  sqlite3=3.40.1 pcre2=10.42)

root=${ZORVEX_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvex-web}
emver=$(sed 's/"//g' /usr/share/emscripten/emscripten-version.txt 2>/dev/null || echo none)
key="r${recipe}-em${emver}"
for p in "${packages[@]}"; do key+="-${p#*=}"; done
dir=$root/$key
prefix=$dir/prefix
jobs=${ZORVEX_JOBS:-$(($(nproc) < 6 ? $(nproc) : 6))}

# emcc needs a writable copy of its cache, and Debian's node modules (acorn, for its optimiser).
web_env() {
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  export EM_CACHE=$root/emcache-$emver
  if [ ! -f "$EM_CACHE/.copied" ]; then
    rm -rf "$EM_CACHE"
    mkdir -p "$root"
    cp -r /usr/share/emscripten/cache "$EM_CACHE"
    rm -f "$EM_CACHE/cache.lock"
    touch "$EM_CACHE/.copied"
  fi
}

# eval "$(bash scripts/web_deps.sh --env)": the compiler's environment in the caller's shell.
if [ "${1:-}" = "--env" ]; then
  web_env
  echo "export NODE_PATH='$NODE_PATH' EM_CACHE='$EM_CACHE' ZORVEX_WEB_PREFIX='$prefix'"
  exit 0
fi

web_env
if [ -f "$prefix/.done" ]; then
  echo "web deps: cached in $dir"
  echo "$prefix"
  exit 0
fi

log() { echo "web deps: $*" >&2; }
rm -rf "$dir"
mkdir -p "$dir/src" "$dir/lists/partial" "$prefix"
cd "$dir/src"

# Debian's sources, with their patches applied, through a source list of our own.
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
  >"$dir/sources.list"
apt_src=(apt-get -q -o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o Dir::State::Lists="$dir/lists" -o APT::Sandbox::User="$(id -un)")
log "fetching the source index"
"${apt_src[@]}" update >/dev/null
for p in "${packages[@]}"; do
  name=${p%%=*}
  log "fetching $name"
  "${apt_src[@]}" source --download-only "$name" >/dev/null 2>&1 || "${apt_src[@]}" source --download-only "$name"
  dsc=$(ls "$name"_*.dsc | head -n1)
  dpkg-source --no-check -x "$dsc" "$name" >/dev/null
done

cmake_web() {
  local src=$1 build=$2
  shift 2
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="-O2" "$@" >"$build.log" 2>&1 || {
    tail -n 30 "$build.log"
    return 1
  }
  cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 && cmake --install "$build" >>"$build.log" 2>&1 || {
    tail -n 30 "$build.log"
    return 1
  }
}

log "building SDL2"
cmake_web libsdl2 b-sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
log "building FreeType"
cmake_web freetype b-freetype -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
log "building SDL2_ttf"
cmake_web libsdl2-ttf b-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -Dfreetype_DIR="$prefix/lib/cmake/freetype"
# The clips are synthesised raw: no decoder of any format is needed.
log "building SDL2_mixer"
cmake_web libsdl2-mixer b-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_GME=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2"
# The Earth is a JPEG: stb's decoder, which the source carries.
log "building SDL2_image"
cmake_web libsdl2-image b-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
log "building PCRE2"
cmake_web pcre2 b-pcre2 -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF \
  -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_SUPPORT_UNICODE=ON

# SQLite: the amalgamation is generated on this machine (tclsh), then compiled once for the browser.
# No threads in the page, and no memory-mapped files on its file system.
log "building SQLite"
mkdir -p b-sqlite
(cd b-sqlite && ../sqlite3/configure --disable-tcl >"../b-sqlite.log" 2>&1 && make sqlite3.c >>"../b-sqlite.log" 2>&1) || {
  tail -n 30 b-sqlite.log
  exit 1
}
emcc -O2 -c b-sqlite/sqlite3.c -o b-sqlite/sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
  -DSQLITE_DEFAULT_MMAP_SIZE=0 -DSQLITE_MAX_MMAP_SIZE=0
emar rcs "$prefix/lib/libsqlite3.a" b-sqlite/sqlite3.o
cp b-sqlite/sqlite3.h b-sqlite/sqlite3ext.h "$prefix/include/"

rm -rf "$dir/src"
touch "$prefix/.done"
log "built in $dir"
echo "$prefix"
