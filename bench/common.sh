# Sourced by the benchmark scripts.

# need COMMAND:PACKAGE...: installs from Debian's archive the package of each
# command that is missing.
need() {
  local missing=()
  for entry in "$@"; do command -v "${entry%%:*}" >/dev/null 2>&1 || missing+=("${entry#*:}"); done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "== installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null
    apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}
