#!/usr/bin/env bash
# Installs a build into a staging folder and checks what lands there, then
# builds the Debian package from a copy of the checkout as Debian builds it,
# has lintian check the package and its source, installs it, runs the smoke
# test and the example against the installed program, and removes it again.
#   check-package.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
jobs=${RTFQDOC_JOBS:-$(nproc 2>/dev/null || echo 2)}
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

# The release number is written in three places; the package carries it.
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
grep -q "^project(rtfqdoc VERSION $version " "$root/CMakeLists.txt" \
  || fail "debian/changelog says $version, CMakeLists.txt's project() does not"
grep -q "^\.TH RTFQDOC 1 .* \"rtfqdoc $version\"" "$root/man/rtfqdoc.1" \
  || fail "debian/changelog says $version, the manual page does not"
# The installed page is dated by the changelog's latest entry.
released=$(date -u -d "$(dpkg-parsechangelog -l "$root/debian/changelog" -S Date)" +%F)
grep -q "^\.TH RTFQDOC 1 $released \"rtfqdoc $version\"" "$page" \
  || fail "the installed manual page is not dated $released, the changelog's date"

# The smoke test catches a program that does nothing.
if RTFQDOC=/bin/true "$root/debian/tests/smoke" >/dev/null 2>&1; then
  fail "the smoke test passes a program that writes nothing"
fi

# dpkg-buildpackage writes into the tree it builds and puts the packages in
# its parent folder: it works on a copy of the checkout, uncommitted changes
# included, so the checkout and the folder around it stay clean.
packaging=$build/package
source_copy=$packaging/rtfqdoc-$version
rm -rf "$packaging"
mkdir -p "$source_copy"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$root" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$root/$file" ] && printf '%s\0' "$file"; done |
    tar -C "$root" --null -T - -cf - | tar -C "$source_copy" -xf -
else
  tar -C "$root" --exclude=./.git --exclude='./build*' --exclude=./out -cf - . | tar -C "$source_copy" -xf -
fi
# The source package first, before the build adds its own files to the tree.
(cd "$packaging" && dpkg-source -b "$(basename "$source_copy")" >/dev/null)
started=$SECONDS
(cd "$source_copy" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) \
  >"$packaging/build.log" 2>&1 || { tail -n 40 "$packaging/build.log" >&2; fail "dpkg-buildpackage failed"; }
package=$packaging/rtfqdoc_${version}_$(dpkg --print-architecture).deb
[ -f "$package" ] || fail "dpkg-buildpackage made no $(basename "$package")"
echo "dpkg-buildpackage -us -uc -b: $(basename "$package") in $((SECONDS - started)) s"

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
grep -q "libstdc++6" <<< "$depends" || fail "Depends was not computed from the linked libraries: '$depends'"
contents=$(dpkg-deb --contents "$package")
grep -q "./usr/bin/rtfqdoc$" <<< "$contents" || fail "package lacks usr/bin/rtfqdoc"
grep -q "./usr/share/man/man1/rtfqdoc.1.gz$" <<< "$contents" || fail "package lacks the compressed manual page"

# Errors and warnings fail; informational tags are shown. The source is
# checked too, as the archive would check it.
for checked in "$packaging"/rtfqdoc_"$version"_*.changes "$packaging/rtfqdoc_$version.dsc"; do
  lintian --info --fail-on error,warning "$checked" || fail "lintian finds fault with $(basename "$checked")"
done
echo "lintian: no error or warning on the package or its source (Depends: $depends)"

if [ "$(id -u)" != 0 ]; then
  echo "SKIP: installing and removing the package needs root"
  exit 0
fi
# Several checkouts on one machine may run this at the same time: the
# install, the tests of the installed program and the removal happen under
# one lock.
(
  flock 9
  trap 'dpkg --purge rtfqdoc >/dev/null 2>&1 || true' EXIT
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=600 "$package" \
    >"$packaging/install.log" 2>&1 || { cat "$packaging/install.log" >&2; fail "apt-get install of the package failed"; }
  [ "$(command -v rtfqdoc)" = /usr/bin/rtfqdoc ] || fail "rtfqdoc is not on the PATH after the install"
  man -w rtfqdoc >/dev/null || fail "man does not find the installed page"
  "$root/debian/tests/smoke"
  OUT=$packaging/example "$root/examples/run-example.sh" /usr/bin/rtfqdoc >/dev/null
  installed=$(dpkg-query -L rtfqdoc)
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -q -o DPkg::Lock::Timeout=600 rtfqdoc \
    >"$packaging/remove.log" 2>&1 || { cat "$packaging/remove.log" >&2; fail "apt-get remove failed"; }
  state=$(dpkg-query -W -f '${db:Status-Status}' rtfqdoc 2>/dev/null || echo not-installed)
  [ "$state" = not-installed ] || fail "after apt-get remove the package is '$state', not gone"
  while IFS= read -r path; do
    [ -d "$path" ] || [ ! -e "$path" ] || fail "apt-get remove left $path behind"
  done <<< "$installed"
) 9>/tmp/rtfqdoc-package.lock
echo "package installs, runs its smoke test and the example, and removes cleanly"
