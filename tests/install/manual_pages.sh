#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Both manual pages render without a warning, and each describes every option
# its program's --help lists.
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
exit "$status"
