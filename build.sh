#!/usr/bin/env bash
# Set-up and build script of the Quorvane editors.
#   ./build.sh run    install what is missing, build, start vexmere on the demo data
#   ./build.sh test   install what is missing, build with ASan+UBSan, run every test,
#                     then build the fuzz harnesses and replay their seed corpora
#   ./build.sh bench  release build of the benchmarks, and run them
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

packages=(cmake ninja-build g++ clang libclang-rt-14-dev ccache zlib1g-dev libfmt-dev
          libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev xvfb xauth imagemagick gzip
          locales-all)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=; [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

jobs=$(nproc)
werror=OFF; [ -n "${CI:-}" ] && werror=ON
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}

configure_build() { # dir, cmake args...
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "${1:-}" in
  run)
    install_missing
    configure_build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF -DQV_BENCH=OFF
    if [ -x build/release/bin/vexmere ]; then
      cd build/release/bin && if [ "${2:-}" = coldrin ]; then exec ./coldrin "${@:3}"; else exec ./vexmere "${@:2}"; fi
    else
      echo "Built. vexmere itself is not part of the build yet."
    fi
    ;;
  test)
    install_missing
    configure_build build/asan -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_WERROR=$werror -DQV_BENCH=ON
    export UBSAN_OPTIONS=print_stacktrace=1
    ctest --test-dir build/asan --output-on-failure -j "$jobs"
    configure_build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DQV_FUZZ=ON -DQV_TESTS=OFF -DQV_WERROR=$werror
    ctest --test-dir build/fuzz --output-on-failure -j "$jobs"
    ;;
  bench)
    install_missing
    configure_build build/bench -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF
    for b in build/bench/bin/bench_*; do echo "== $b"; "$b" "${@:2}"; done
    ;;
  *)
    echo "usage: $0 run|test|bench" >&2; exit 2 ;;
esac
