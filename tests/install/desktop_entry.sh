#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry passes desktop-file-validate, opens a terminal for the
# program, files it among the radio programs and shows the program's icon
# (contrib/ft757.svg, installed in the hicolor theme: installed_files.sh).
set -euo pipefail
entry="$SOURCE_DIR/contrib/ft757.desktop"
out=$(desktop-file-validate "$entry" 2>&1) || true
if [ -n "$out" ]; then
  echo "desktop-file-validate: $out" >&2
  exit 1
fi
status=0
for line in 'Exec=ft757' 'Terminal=true' 'Icon=ft757'; do
  grep -qx "$line" "$entry" || { echo "the desktop entry lacks $line" >&2; status=1; }
done
grep -qE '^Categories=(.*;)?HamRadio;' "$entry" || {
  echo "the desktop entry is not in the HamRadio category" >&2
  status=1
}
exit "$status"
