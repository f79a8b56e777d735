#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Both manual pages render without a warning, and each describes every option
# its program's --help lists. ft757(1) has the synopsis --help has, a KEYS
# section for every screen and every Ctrl key of the menus (MENU_KEYS lists
# them from the layout the program is built with), the device map's files, a
# TROUBLESHOOTING section for every message the program can leave on the
# terminal, and names the documentation's directory (not a file in it, whose
# name compression may change) under the prefix the build was configured
# for. --help sends its reader to the page.
set -euo pipefail
export LC_ALL=C.UTF-8 MANWIDTH=80
status=0
for program in "$FT757" "$FT757_RADIO"; do
  name=$(basename "$program")
  page="$BUILD_DIR/man/$name.1"
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null) || true
  if [ -n "$warnings" ]; then
    echo "$name.1: $warnings" >&2
    status=1
  fi
  text=$(man -l "$page" 2>/dev/null)
  for option in $("$program" --help | grep -oE '^ +--[a-z]+' || true); do
    if ! grep -qE -- "^ +$option( |$)" <<<"$text"; then
      echo "$name.1 does not describe $option" >&2
      status=1
    fi
  done
done

page_text=$(man -l "$BUILD_DIR/man/ft757.1" 2>/dev/null)
# The text of one section of ft757(1), its heading left out.
section() {
  awk -v name="$1" '/^[A-Z]/ { on = ($0 == name); next } on' <<<"$page_text"
}
fail() {
  echo "ft757.1: $*" >&2
  status=1
}
squeeze() { sed -E 's/^ *(usage:)? *//; s/ +/ /g; /^$/d'; }

synopsis=$(section SYNOPSIS | squeeze)
usage=$("$FT757" --help | sed '/^$/q' | squeeze)
[ "$synopsis" = "$usage" ] || fail "the synopsis \"$synopsis\" is not --help's \"$usage\""

keys=$(section KEYS)
[ -n "$keys" ] || fail "no KEYS section"
for screen in 'Main window and memory window' 'Input boxes' 'Signal meter' 'Band scan' 'Mouse'; do
  grep -qx "   $screen" <<<"$keys" || fail "KEYS has no part for $screen"
done
# Every Ctrl key the menus show and answer to, as the layout the program is
# built with has them.
shortcuts=$("$MENU_KEYS") || fail "the menus' keys are not the ones their captions show"
[ -n "$shortcuts" ] || fail "no Ctrl keys in the main window's menus"
for key in $shortcuts; do
  grep -qE "^ +${key/+/\\+}( |$)" <<<"$keys" || fail "KEYS does not describe $key"
done

for file in '~/.config/ft757/devices' '/etc/ft757/devices'; do
  grep -qF -- "$file" <<<"$(section FILES)" || fail "FILES does not name $file"
done
"$FT757" --help | grep -qF -- 'see man ft757.' || fail "--help does not send its reader to man ft757"

# Every message the program can leave on the terminal: the standard ones
# (failure.h), the start's own (main.cpp, up to what it fills in), the notes
# at the end (program.cpp's, a failure's own, and that a port went without
# its lock); read from the sources, so that a new one cannot go undocumented.
# Unhyphenated and unjustified, so that none is broken.
troubleshooting=$(man --nh --nj -l "$BUILD_DIR/man/ft757.1" 2>/dev/null |
  awk '/^[A-Z]/ { on = ($0 == "TROUBLESHOOTING"); next } on' | tr -s ' \n' '  ')
[ -n "$troubleshooting" ] || fail "no TROUBLESHOOTING section"
messages=$(tr '\n' ' ' <"$SOURCE_DIR/src/platform/failures/failure.h" |
  grep -oE 'const char\* k[A-Za-z]+ += +"[^"]+"' | sed -E 's/.*"([^"]+)"/\1/'
  grep -ohE '"ft757: [^"%\\]+' "$SOURCE_DIR/src/main.cpp" "$SOURCE_DIR/src/program/program.cpp" |
    sed 's/^"//'
  grep -rhoE 'withNote\("[^"]+' "$SOURCE_DIR/src" | sed 's/^withNote("//'
  grep -oE '" was not locked[^":]*' "$SOURCE_DIR/src/platform/line/port_lock.cpp" | sed 's/^" //')
[ "$(wc -l <<<"$messages")" -ge 20 ] || fail "the messages were not found in the sources"
while IFS= read -r message; do
  grep -qF -- "$message" <<<"$troubleshooting" || fail "TROUBLESHOOTING does not list \"$message\""
done <<<"$messages"

see_also=$(section 'SEE ALSO' | tr -s ' \n' '  ')
grep -qF -- " $DOC_DIR." <<<"$see_also" || fail "SEE ALSO does not name the directory $DOC_DIR"
if grep -qF -- "$DOC_DIR/" <<<"$page_text"; then fail "it names a file in $DOC_DIR"; fi
exit "$status"
