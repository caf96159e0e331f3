#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, only those still missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-mixer-dev libbullet-dev nlohmann-json3-dev libglm-dev libepoxy-dev libstb-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth time
  # repeated builds on one machine (CI's clones) compile each unchanged file once
  ccache
  # shaders checked for desktop GL and phones' GLSL ES
  glslang-tools
  # scripts/make-sprites.sh
  librsvg2-bin
  # scripts/make-sounds.sh and scripts/make-test-sounds.sh
  sox
  # scripts/crash-saves.sh
  python3
  # the fuzz preset (scripts/fuzz.sh): clang with libFuzzer and the sanitizer runtimes, symbolised stacks
  clang-14 libclang-rt-14-dev llvm-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
