#!/usr/bin/env bash
# Installs a build into a staging folder and checks what lands there, then
# builds the Debian package, installs it with dpkg and runs the example
# against the installed program.
#   check-package.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

stage=$build/stage
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
program=$stage/usr/bin/rtfqdoc
page=$stage/usr/share/man/man1/rtfqdoc.1
[ -x "$program" ] || fail "no executable in bin/"
[ -f "$page" ] || fail "no manual page in share/man/man1/"
set +e
usage=$("$program")
status=$?
set -e
[ $status = 1 ] || fail "the installed program without arguments exited with $status, not 1"
grep -q -- "-d <input file> <output file>" <<< "$usage" || fail "the installed program printed no usage text"
rendered=$(man -l "$page" 2>/dev/null)
grep -q "rtfqdoc  *- convert" <<< "$rendered" || fail "man -l does not render the installed page"
echo "staged install ok"

(cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; fail "cpack -G DEB failed"; }
package=$(ls "$build"/rtfqdoc_*.deb)
fields=$(dpkg-deb --field "$package")
for expected in "Package: rtfqdoc" "Section: text" "Maintainer: " "Description: "; do
  grep -q "^$expected" <<< "$fields" || fail "package has no '$expected'"
done
depends=$(dpkg-deb --field "$package" Depends)
for dependency in ${depends//,/ }; do
  case $dependency in
    libc6|libgcc-s1|libstdc++6|"("*|*")"|">="|"<<"|"=") ;;
    *) fail "unexpected runtime dependency $dependency in '$depends'" ;;
  esac
done
contents=$(dpkg-deb --contents "$package")
grep -q "./usr/bin/rtfqdoc$" <<< "$contents" || fail "package lacks usr/bin/rtfqdoc"
grep -q "./usr/share/man/man1/rtfqdoc.1" <<< "$contents" || fail "package lacks the manual page"
echo "package $(basename "$package") ok (Depends: $depends)"

# Several checkouts on one machine may run this at the same time: the
# install, the example and the removal happen under one lock.
(
  flock 9
  trap 'dpkg -r rtfqdoc >/dev/null 2>&1 || true' EXIT
  for attempt in $(seq 60); do
    dpkg -i "$package" >/dev/null 2>"$build/dpkg.log" && break
    grep -q "lock" "$build/dpkg.log" || { cat "$build/dpkg.log" >&2; fail "dpkg -i failed"; }
    sleep 5
  done
  [ "$(command -v rtfqdoc)" = /usr/bin/rtfqdoc ] || fail "rtfqdoc is not on the PATH after dpkg -i"
  man -w rtfqdoc >/dev/null || fail "man does not find the installed page"
  OUT=$build/example "$root/examples/run-example.sh" /usr/bin/rtfqdoc
) 9>/tmp/rtfqdoc-package.lock
echo "installed package runs the example"
