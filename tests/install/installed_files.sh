#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install puts exactly these files under the prefix (what a user
# reads among them, not what a developer does), the installed programs run
# from there, and the directory the installed manual page sends its reader to
# (under the prefix the build was configured for) is where the README, the
# guides the page names and the ser2net example are.
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null

expected='bin/ft757
bin/ft757-radio
share/applications/ft757.desktop
share/doc/ft757/README.md
share/doc/ft757/docs/remote-radio.md
share/doc/ft757/docs/station-software.md
share/doc/ft757/ser2net.yaml
share/icons/hicolor/scalable/apps/ft757.svg
share/man/man1/ft757-radio.1
share/man/man1/ft757.1'
got=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [ "$got" != "$expected" ]; then
  echo "installed files differ from the expected list:" >&2
  diff <(echo "$expected") <(echo "$got") >&2 || true
  exit 1
fi
# EMULATOR: what runs a program built for another machine (empty: nothing).
${EMULATOR:-} "$prefix/bin/ft757" --help >/dev/null
${EMULATOR:-} "$prefix/bin/ft757-radio" --help >/dev/null

page="$prefix/share/man/man1/ft757.1"
grep -qF -- "$DOC_DIR" "$page" || {
  echo "the installed ft757.1 does not name $DOC_DIR" >&2
  exit 1
}
docs="$prefix/${DOC_DIR#"$INSTALL_PREFIX"/}"
guides=$(grep -oE 'docs/[a-z]+(\\-[a-z]+)*\.md' "$page" | sed 's/\\-/-/g' | sort -u)
[ -n "$guides" ] || {
  echo "the installed ft757.1 names none of the guides in docs/" >&2
  exit 1
}
for file in README.md ser2net.yaml $guides; do
  [ -f "$docs/$file" ] || {
    echo "ft757.1 sends its reader to $DOC_DIR, but $file is not installed there" >&2
    exit 1
  }
done
