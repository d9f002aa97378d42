#!/usr/bin/env bash
# Checks what `cmake --install` and `cpack -G DEB` make of a finished build:
# every file in its place, the desktop entry, AppStream data and MIME type
# valid, the help pages' links whole, the installed program opening its help
# from the installed data folder, and the Debian package's fields and
# contents. Usage: scripts/check-package.sh [BUILD_DIR] (default build/test).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
work=$(mktemp -d)
program_pid=
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

desktop_id=org.example.Pelinor
help_pages=("General Help.html" "Quick Start.html" "Recommendations.html" "Update history.html"
            "What Is A Pocket.html" "About Pelinor!.html" "About Tarvik.html" "pelinor.css")
expected=(bin/pelinor-cli
          "share/applications/$desktop_id.desktop"
          "share/metainfo/$desktop_id.metainfo.xml"
          share/mime/packages/pelinor.xml
          share/icons/hicolor/scalable/apps/pelinor.svg
          share/doc/pelinor/copyright)
for page in "${help_pages[@]}"; do expected+=("share/pelinor/help/$page"); done
has_program=false
if [ -f src/app/CMakeLists.txt ]; then
  has_program=true
  expected+=(bin/pelinor)
fi
if [ -f data/splash.jpg ]; then expected+=(share/pelinor/splash.jpg); fi

# --- the install tree
prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
pass "install tree: ${#expected[@]} files checked"

desktop=$prefix/share/applications/$desktop_id.desktop
if desktop-file-validate "$desktop"; then pass "desktop-file-validate"; else fail "desktop-file-validate"; fi
if appstreamcli validate --no-net "$prefix/share/metainfo/$desktop_id.metainfo.xml"; then
  pass "appstreamcli validate"
else
  fail "appstreamcli validate"
fi
# The web site is the build's one setting, also the AppStream homepage.
web_site=$(sed -n 's/^PELINOR_WEB_SITE:STRING=//p' "$build/CMakeCache.txt")
if $has_program; then
  if grep -qF "<url type=\"homepage\">$web_site</url>" \
    "$prefix/share/metainfo/$desktop_id.metainfo.xml"; then
    pass "AppStream homepage $web_site"
  else
    fail "the AppStream homepage is not the build's web site $web_site"
  fi
fi

# The MIME type the desktop entry claims is the one the MIME package defines.
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
mime_type=$(sed -n 's/^MimeType=\([^;]*\);.*/\1/p' "$desktop")
if [ -f "$prefix/share/mime/$mime_type.xml" ] &&
   grep -q 'glob pattern="\*\.esf"' "$prefix/share/mime/$mime_type.xml"; then
  pass "MIME type $mime_type for *.esf"
else
  fail "MIME type '$mime_type' not defined for *.esf"
fi

# Every link between the help pages leads to a page that is there.
help=$prefix/share/pelinor/help
for page in "$help"/*.html; do
  grep -q '<meta charset="utf-8">' "$page" || fail "no UTF-8 meta charset: ${page##*/}"
  while IFS= read -r target; do
    file=${target%%#*}
    file=${file//%20/ }
    [ -z "$file" ] || [ -f "$help/$file" ] || fail "${page##*/} links to missing '$file'"
  done < <(grep -o 'href="[^":]*"' "$page" | sed 's/^href="//; s/"$//')
done
pass "help page links"

# The installed program finds its data beside its bin folder: on a first
# start it opens "Quick Start.html" from there. A stand-in xdg-open records
# what the desktop is asked to open; the program is stopped afterwards.
if $has_program; then
  home=$work/home
  mkdir -p "$home/bin" "$home/runtime"
  chmod 700 "$home/runtime"
  opened=$work/opened.txt
  printf '#!/bin/sh\necho "$1" >> "%s"\n' "$opened" > "$home/bin/xdg-open"
  chmod +x "$home/bin/xdg-open"
  display_fd=$work/display
  Xvfb -displayfd 3 -noreset -nolisten tcp 3>"$display_fd" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$display_fd" ] && break; sleep 0.1; done
  env -u PELINOR_DATA_DIR -u WAYLAND_DISPLAY HOME="$home" PATH="$home/bin:$PATH" \
    DISPLAY=":$(cat "$display_fd")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$home/runtime" \
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    "$prefix/bin/pelinor" >"$work/program.log" 2>&1 &
  program_pid=$!
  for _ in $(seq 150); do [ -s "$opened" ] && break; sleep 0.1; done
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  want="file://$help/Quick%20Start.html"
  if [ -s "$opened" ] && [ "$(head -1 "$opened")" = "$want" ]; then
    pass "installed pelinor opened its help from share/pelinor"
  else
    fail "installed pelinor did not open $want (opened: $(cat "$opened" 2>/dev/null))"
    tail -5 "$work/program.log"
  fi
else
  echo "skipped: the desktop program is not built here, its start-up check waits for it"
fi

# --- the Debian package
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb=$(find "$work/package" -maxdepth 1 -name 'pelinor_*.deb' | head -1)
if [ -z "$deb" ]; then
  fail "no pelinor_*.deb was built"
else
  pass "built ${deb##*/}"
  field() { dpkg-deb --field "$deb" "$1"; }
  [ "$(field Package)" = pelinor ] || fail "package name: $(field Package)"
  [ "$(field Section)" = utils ] || fail "section: $(field Section)"
  [ -n "$(field Maintainer)" ] || fail "no maintainer"
  depends=$(field Depends)
  wanted_depends=(libc6 libstdc++6)
  if $has_program; then wanted_depends+=(libqt6widgets6 libqt6svg6 qt6-translations-l10n); fi
  for package in "${wanted_depends[@]}"; do
    [[ $depends == *"$package"* ]] || fail "Depends lacks $package: $depends"
  done
  pass "fields: Package pelinor, Section utils, Depends: $depends"
  if $has_program; then
    [ "$(field Homepage)" = "$web_site" ] || fail "Homepage $(field Homepage), not $web_site"
  fi
  # Lines are "mode owner size date time ./path"; paths may hold blanks.
  dpkg-deb --contents "$deb" | sed -E 's/^([^ ]+ +){5}\.\///' > "$work/contents.txt"
  for file in "${expected[@]}"; do
    grep -qxF "usr/$file" "$work/contents.txt" || fail "not in the package: usr/$file"
  done
  pass "dpkg-deb --contents lists the ${#expected[@]} files"
fi

if ((failures)); then
  echo "package check: $failures failure(s)"
  exit 1
fi
echo "package check: all passed"
