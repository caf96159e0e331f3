#!/usr/bin/env bash
# The game for the browser (WebGL 2): builds build/web/ (index.html, index.js, index.wasm, index.data),
# or with --ad the playable advert, one self-contained HTML file in build/web-ad/. Everything comes from
# Debian's packages (emscripten, chromium, the SDL2, SDL2_mixer and Bullet sources) and npm; emscripten's
# own ports download from the internet and are never used.
#
#   scripts/build-web.sh [--ad] [--all] [-j N] [-l LOAD]
#
# SDL2, SDL2_mixer and Bullet are built for the browser once a machine, into a cache outside the clone
# (WALKERS_WEB_DEPS, default ${XDG_CACHE_HOME:-~/.cache}/walkers/web-deps/<key>).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

presets=(web)
jobs=8
load=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --ad) presets=(web-ad) ;;
    --all) presets=(web web-ad) ;;
    -j) jobs=$2; shift ;;
    -j*) jobs=${1#-j} ;;
    -l) load=(-- -l "$2"); shift ;;
    *) echo "build-web.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done

export NODE_PATH=/usr/share/nodejs  # Debian's emscripten finds its Node modules there

sudo_() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi; }

# ---- Debian packages ----
need=()
command -v emcc >/dev/null || need+=(emscripten)
command -v chromium >/dev/null || need+=(chromium)
command -v dpkg-source >/dev/null || need+=(dpkg-dev)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v gzip >/dev/null || need+=(gzip)
[[ -f /usr/include/nlohmann/json.hpp ]] || need+=(nlohmann-json3-dev)
[[ -f /usr/include/fmt/format.h ]] || need+=(libfmt-dev)
[[ -f /usr/include/glm/glm.hpp ]] || need+=(libglm-dev)
[[ -f /usr/include/stb/stb_image.h ]] || need+=(libstb-dev)
[[ -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ]] || need+=(fonts-dejavu-core)
if [[ ${#need[@]} -gt 0 ]]; then
  echo "== installing ${need[*]}"
  sudo_ apt-get update -q
  sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}"
fi

# ---- SDL2, SDL2_mixer and Bullet for the browser, from Debian's source packages ----
# Built once a machine into a cache outside the clone, keyed by what decides the result: the compiler, the
# packages' versions and the options below. A machine without the cache builds them from nothing.
sdl2_options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF)
bullet_options=(-DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF
  -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF
  -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=ON)
# The game hands the mixer raw PCM only: no codec is needed.
mixer_options=(-DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=OFF -DSDL2MIXER_DEPS_SHARED=OFF)

candidate() { apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p'; }
deps_key() {
  {
    emcc --version 2>/dev/null | head -1
    for p in libsdl2-dev libsdl2-mixer-dev libbullet-dev; do echo "$p $(candidate "$p")"; done
    echo "${sdl2_options[*]} | ${bullet_options[*]} | ${mixer_options[*]}"
  } | sha256sum | cut -c1-16
}
deps=${WALKERS_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/walkers/web-deps/$(deps_key)}
prefix=$deps/prefix
mkdir -p "$deps/src" "$prefix"
echo "== browser libraries in $deps" >&2

# Its output is captured: every message and command output goes to standard error.
source_dir() {  # the unpacked source of a Debian source package (fetched once)
  local pkg=$1 dir
  dir=$(find "$deps/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -1)
  if [[ -z $dir ]]; then
    if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
      echo "== adding deb-src lines to the apt sources (once), so apt can fetch sources" >&2
      if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        sudo_ sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
      else
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | sudo_ tee /etc/apt/sources.list.d/walkers-src.list >/dev/null
      fi
      sudo_ apt-get update -q >&2
    fi
    (cd "$deps/src" && apt-get source -q "$pkg" >&2)
    dir=$(find "$deps/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -1)
  fi
  [[ -n $dir ]] || { echo "build-web.sh: no source of $pkg was unpacked under $deps/src" >&2; exit 1; }
  echo "$dir"
}

build_dep() {  # name, source package, cmake options...
  local name=$1 pkg=$2; shift 2
  [[ -f $deps/$name.done ]] && return
  local src
  src=$(source_dir "$pkg")
  echo "== building $name for the browser from $(basename "$src")"
  rm -rf "$deps/build-$name"
  emcmake cmake -S "$src" -B "$deps/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$deps/$name.log"
  cmake --build "$deps/build-$name" -j "$jobs" "${load[@]}" >>"$deps/$name.log"
  cmake --install "$deps/build-$name" >>"$deps/$name.log"
  rm -rf "$deps/build-$name"
  touch "$deps/$name.done"
}

# Two builds at once on one machine take turns over the shared cache.
exec 9>"$deps/.lock"
flock 9
build_dep sdl2 libsdl2 "${sdl2_options[@]}"
build_dep bullet bullet "${bullet_options[@]}"
build_dep sdl2_mixer libsdl2-mixer "${mixer_options[@]}"
flock -u 9

# ---- the game ----
for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" -DWALKERS_WEB_DEPS="$prefix" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" "${load[@]}"
  out=$root/build/$preset
  echo "== $preset: download size"
  raw=0 packed=0
  for f in "$out"/index.html "$out"/index.js "$out"/index.wasm "$out"/index.data; do
    [[ -f $f ]] || continue
    r=$(stat -c %s "$f") g=$(gzip -9c "$f" | wc -c)
    raw=$((raw + r)) packed=$((packed + g))
    printf '  %-14s %9d bytes, %9d gzip\n' "$(basename "$f")" "$r" "$g"
  done
  printf '  %-14s %9d bytes, %9d gzip\n' "in all" "$raw" "$packed"
  # Ad networks take a playable advert of at most 5 MB compressed.
  if [[ $preset == web-ad && $packed -gt $((5 * 1024 * 1024)) ]]; then
    echo "build-web.sh: the playable advert is $packed bytes gzip, over the 5 MB it may weigh" >&2
    exit 1
  fi
done

# ---- the browser test's driver (puppeteer-core; it never downloads a browser) ----
if [[ ! -d tests/web/node_modules ]] || [[ tests/web/package-lock.json -nt tests/web/node_modules ]]; then
  echo "== npm ci in tests/web"
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null && touch node_modules)
fi
echo "== done: serve build/web (python3 -m http.server -d build/web -b 127.0.0.1 8080)"
