#!/bin/sh
# Installs the build tree into a scratch prefix and builds a small consumer
# against it with find_package(rtfqdoc), then runs it.
#   check-install.sh BUILD_DIR CONSUMER_SOURCE [CMAKE_ARGUMENTS...]
set -e
build=$1
source=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" > "$scratch/install.log"
test -f "$scratch/prefix/include/rtfqdoc/rtfqdoc.h"
ls "$scratch"/prefix/lib*/librtfqdoc.a > /dev/null
cmake -S "$source" -B "$scratch/build" -DCMAKE_PREFIX_PATH="$scratch/prefix" "$@" > "$scratch/configure.log" ||
  { cat "$scratch/configure.log"; exit 1; }
cmake --build "$scratch/build" > "$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; exit 1; }
"$scratch/build/consumer"
