#!/usr/bin/env bash
# The game for the browser (WebGL 2): builds build/web/ (index.html, index.js, index.wasm, index.data),
# or with --ad the playable advert, one self-contained HTML file, build/web-ad/index.html, whose end card
# opens the store page given with --store-url (required for the advert). Both link the same objects, so
# --all costs little more than one. Everything comes from
# Debian's packages (emscripten, chromium, the SDL2, SDL2_mixer and Bullet sources) and npm; emscripten's
# own ports download from the internet and are never used.
#
#   scripts/build-web.sh [--ad|--all] [--store-url URL] [-j N] [-l LOAD]
#
# SDL2, SDL2_mixer and Bullet are built for the browser once a machine, into a cache outside the clone
# (WALKERS_WEB_DEPS, default ${XDG_CACHE_HOME:-~/.cache}/walkers/web-deps/<key>).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

targets_wanted=(walkers)
store_url=
jobs=8
load=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --ad) targets_wanted=(walkers_ad_html) ;;
    --all) targets_wanted=(walkers walkers_ad_html) ;;
    --store-url) store_url=${2-}; shift ;;
    -j) jobs=$2; shift ;;
    -j*) jobs=${1#-j} ;;
    -l) load=(-- -l "$2"); shift ;;
    *) echo "build-web.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done

# The address lands in the advert's page and settings: a plain http(s) address only, nothing that could
# close a string or a tag.
url_re='^https?://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~+,=:@%/?&#-]*)?$'
if [[ " ${targets_wanted[*]} " == *" walkers_ad_html "* ]]; then
  if [[ -z $store_url ]]; then
    echo "build-web.sh: the advert needs its store page: --store-url https://..." >&2; exit 2
  fi
  if ! [[ $store_url =~ $url_re ]]; then
    echo "build-web.sh: --store-url '$store_url' is not a plain http(s) address" >&2; exit 2
  fi
fi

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
command -v sox >/dev/null || need+=(sox)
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
# Debian's python (not another one first on PATH) subsets the advert's fonts; its recommends are large.
if ! /usr/bin/python3 -c 'import fontTools.subset' 2>/dev/null; then
  echo "== installing python3-fonttools"
  sudo_ apt-get update -q
  sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends python3 python3-fonttools
fi

# ---- SDL2, SDL2_mixer and Bullet for the browser, from Debian's source packages ----
# Built once a machine into a cache outside the clone, keyed by what decides the result: the compiler, the
# packages' versions and the options below. A machine without the cache builds them from nothing.
# Only what the game uses: video, events, audio, timers and SDL_OpenURL; no joystick, haptic, sensor,
# power, renderer, locale or filesystem code.
sdl2_options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF
  -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_RENDER=OFF -DSDL_LOCALE=OFF
  -DSDL_FILESYSTEM=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF)
# Only the three libraries the game links (BulletDynamics, BulletCollision, LinearMath), installed by hand:
# Bullet's own install wants everything else built too.
bullet_options=(-DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET3=OFF
  -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF)
bullet_targets=(BulletDynamics BulletCollision LinearMath)
# The game hands the mixer raw PCM only: no codec is needed.
mixer_options=(-DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=OFF -DSDL2MIXER_DEPS_SHARED=OFF)

candidate() { apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p'; }
deps_key() {
  {
    emcc --version 2>/dev/null | head -1
    for p in libsdl2-dev libsdl2-mixer-dev libbullet-dev; do echo "$p $(candidate "$p")"; done
    echo "${sdl2_options[*]} | ${bullet_options[*]} ${bullet_targets[*]} | ${mixer_options[*]}"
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

build_dep() {  # name, source package, cmake options...; with targets=(...) set, only those, installed by hand
  local name=$1 pkg=$2; shift 2
  [[ -f $deps/$name.done ]] && return
  local src
  src=$(source_dir "$pkg")
  echo "== building $name for the browser from $(basename "$src")"
  rm -rf "$deps/build-$name"
  # Configuring runs hundreds of checks, each a compile and link with emcc: most of SDL2's time. Their
  # results are a function of the compiler, the source and the options, so web/deps/ keeps them for the
  # versions Debian ships; with any other, the checks run (and their results land beside the cache, to be
  # copied into web/deps/).
  local seed=$root/web/deps/$name-checks.cmake stamp seeded=()
  stamp="# $(emcc --version 2>/dev/null | head -1) | $(basename "$src") | $*"
  if [[ -f $seed && $(head -1 "$seed") == "$stamp" ]]; then seeded=(-C "$seed"); fi
  emcmake cmake "${seeded[@]}" -S "$src" -B "$deps/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$deps/$name.log"
  { echo "$stamp"
    grep ':INTERNAL=' "$deps/build-$name/CMakeCache.txt" |
      grep -v '^CMAKE_\|^_\|^FIND_PACKAGE\|-ADVANCED:\|^GIT_\|^PKG_' |
      sed -E 's/^([^:]+):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/' || true
  } >"$deps/$name-checks.cmake"
  if [[ ${#targets[@]} -gt 0 ]]; then
    cmake --build "$deps/build-$name" -j "$jobs" --target "${targets[@]}" "${load[@]}" >>"$deps/$name.log"
    mkdir -p "$prefix/lib" "$prefix/include/$name"
    for t in "${targets[@]}"; do cp "$(find "$deps/build-$name" -name "lib$t.a" | head -1)" "$prefix/lib/"; done
    (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/$name/" \;)
  else
    cmake --build "$deps/build-$name" -j "$jobs" "${load[@]}" >>"$deps/$name.log"
    cmake --install "$deps/build-$name" >>"$deps/$name.log"
  fi
  rm -rf "$deps/build-$name"
  touch "$deps/$name.done"
}

# Two builds at once on one machine take turns over the shared cache.
exec 9>"$deps/.lock"
flock 9
targets=()
build_dep sdl2 libsdl2 "${sdl2_options[@]}"
build_dep sdl2_mixer libsdl2-mixer "${mixer_options[@]}"
targets=("${bullet_targets[@]}")
build_dep bullet bullet "${bullet_options[@]}"
flock -u 9

# ---- the game: the page and the advert from one build ----
echo "== web: configure and build ${targets_wanted[*]}"
configure=(-DWALKERS_WEB_DEPS="$prefix")
[[ -n $store_url ]] && configure+=(-DWALKERS_STORE_URL="$store_url")
cmake --preset web "${configure[@]}" >/dev/null
cmake --build --preset web -j "$jobs" --target "${targets_wanted[@]}" "${load[@]}"

sizes() {  # files...: each one's size and gzip size, and the sum
  local raw=0 packed=0 r g f
  for f in "$@"; do
    [[ -f $f ]] || continue
    r=$(stat -c %s "$f") g=$(gzip -9c "$f" | wc -c)
    raw=$((raw + r)) packed=$((packed + g))
    printf '  %-14s %9d bytes, %9d gzip\n' "$(basename "$f")" "$r" "$g"
  done
  printf '  %-14s %9d bytes, %9d gzip\n' "in all" "$raw" "$packed"
}
if [[ " ${targets_wanted[*]} " == *" walkers "* ]]; then
  echo "== the page's download"
  sizes "$root"/build/web/index.{html,js,wasm,data} "$root"/build/web/sw.js
  # Gzip copies beside the files, which scripts/serve-web.py sends to browsers that take them.
  for f in "$root"/build/web/{index.html,index.js,index.wasm,index.data,sw.js,manifest.webmanifest}; do
    gzip -9kfn "$f"
  done
fi
if [[ " ${targets_wanted[*]} " == *" walkers_ad_html "* ]]; then
  ad=$root/build/web-ad/index.html
  echo "== the advert's file"
  sizes "$ad"
  # Advert networks measure the file as delivered, not its gzip: the strictest takes 2 MB.
  limit=2000000 size=$(stat -c %s "$ad")
  if [[ $size -gt $limit ]]; then
    echo "build-web.sh: the playable advert is $size bytes, over the $limit it may weigh" >&2
    rm -f "$ad"
    exit 1
  fi
fi

# ---- the browser test's driver (puppeteer-core; it never downloads a browser) ----
if [[ ! -d tests/web/node_modules ]] || [[ tests/web/package-lock.json -nt tests/web/node_modules ]]; then
  echo "== npm ci in tests/web"
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null && touch node_modules)
fi
echo "== done: serve build/web with scripts/serve-web.py (gzip), then open http://127.0.0.1:8080/"
