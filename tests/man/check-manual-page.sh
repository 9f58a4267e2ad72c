#!/usr/bin/env bash
# The manual page renders without a single warning under groff and mandoc,
# and documents every exit status the program can return and every flag.
#   check-manual-page.sh PAGE EXIT_STATUS_HEADER
set -uo pipefail
page=$1
status_header=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }
# Without one of the renderers the check cannot run: status 77 tells ctest
# it was skipped.
for tool in groff:groff-base mandoc:mandoc man:man-db col:bsdextrautils; do
  command -v "${tool%%:*}" >/dev/null 2>&1 ||
    { echo "skipped: needs ${tool%%:*} (Debian package ${tool#*:})"; exit 77; }
done

warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
warnings=$(mandoc -Tlint -Wall "$page" 2>&1)
[ -z "$warnings" ] || fail "mandoc warns: $warnings"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"

rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
  grep -q "^$section\$" <<< "$rendered" || fail "no section $section"
done
# Every value of the exit status enumeration.
statuses=$(sed -n 's/.*= *\([0-9][0-9]*\),.*/\1/p' "$status_header" | sort -nu)
[ "$(wc -l <<< "$statuses")" -ge 7 ] || fail "could not read the exit statuses from $status_header"
exit_section=$(sed -n '/^EXIT STATUS$/,/^[A-Z]/p' <<< "$rendered")
for status in $statuses; do
  grep -qE "^ {7}$status\b" <<< "$exit_section" || fail "exit status $status is not documented"
done
for flag in -n -ps -pp -d -c -i --help --version; do
  grep -qE "^ {7}$flag\b" <<< "$rendered" || fail "flag $flag is not documented"
done
for text in QDOC Qlon TEXt REAd "txt2pdbdoc(1)" "unrtf(1)"; do
  grep -qF -- "$text" <<< "$rendered" || fail "$text is not mentioned"
done
[ $failed = 0 ] && echo "manual page ok"
exit $failed
