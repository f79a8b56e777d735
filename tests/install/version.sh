#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The version is defined once, in CMake's project(): debian/changelog must name
# the same, and both programs and their manual pages carry it.
set -euo pipefail
changelog=$(dpkg-parsechangelog -l "$SOURCE_DIR/debian/changelog" -S Version)
status=0
if [ "$changelog" != "$PROJECT_VERSION" ]; then
  echo "debian/changelog is at $changelog, the project at $PROJECT_VERSION" >&2
  status=1
fi
for program in "$FT757" "$FT757_RADIO"; do
  name=$(basename "$program")
  expected="$name $changelog"
  got=$("$program" --version) || {
    echo "$name --version failed" >&2
    status=1
    continue
  }
  if [ "$got" != "$expected" ]; then
    echo "$name --version printed \"$got\", not \"$expected\"" >&2
    status=1
  fi
done
for page in "$BUILD_DIR"/man/*.1; do
  if ! head -1 "$page" | grep -qF "\"ft757 $changelog\""; then
    echo "$(basename "$page") is not headed with version $changelog" >&2
    status=1
  fi
done
exit "$status"
