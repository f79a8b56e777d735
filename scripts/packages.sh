# SPDX-License-Identifier: GPL-3.0-or-later
# Functions for scripts/setup and scripts/package (sourced; no side effects of
# their own): which Debian packages are missing, running as root, and what to
# do with a ser2net installed here.

# Runs a command as root: directly when root, else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Whether a package is installed.
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# The packages of the list that are not installed, one a line.
missing_packages() {
  local p
  for p; do installed "$p" || echo "$p"; done
}

# Whether PACKAGE was just installed by us: it is among the packages that
# were missing before (the other arguments), and is installed now.
just_installed() {
  local package=$1 m
  shift
  for m; do
    if [ "$m" = "$package" ]; then installed "$package" && return 0; fi
  done
  return 1
}

systemd_running() {
  [ -d /run/systemd/system ]
}

# Debian's ser2net starts a system service whose sample configuration lets
# any local user reach /dev/ttyS0 and /dev/ttyS1 on localhost ports 2000 to
# 3001; the tests run ser2net in the foreground with their own configuration.
# So a ser2net installed just now (the arguments: what was missing) is left
# disabled and stopped; one the user already had stays as it was. Without a
# running systemd (a container) it is only disabled. Never fails.
quiet_new_ser2net() {
  just_installed ser2net "$@" || return 0
  if systemd_running; then
    as_root systemctl disable --now ser2net.service >/dev/null 2>&1 || true
  else
    as_root systemctl disable ser2net.service >/dev/null 2>&1 ||
      as_root update-rc.d ser2net disable >/dev/null 2>&1 || true
  fi
  echo "ser2net was installed for the tests: its system service is left disabled and stopped."
}
