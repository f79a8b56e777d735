# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages of the build and of the tests, and functions for
# scripts/setup, scripts/package and .ci/pi (sourced; no side effects of their
# own): which packages are missing and installing them, running as root, and
# what to do with a ser2net or a speech-dispatcher installed here.

# What the build and the program need: the compiler, CMake, ncursesw and
# libtelnet.
build_packages=(cmake g++ make libncurses-dev libtelnet-dev)

# What the tests, the benchmarks and the fuzz targets need as well:
# GoogleTest, Google Benchmark, tmux, a JSON reader; the real peers the
# network tests run (ser2net, Hamlib's rigctl); the station programs and an
# X server for them (WSJT-X, fldigi, Xvfb, xprop, xdotool); clang with its
# fuzzer and sanitizer runtimes (libclang-rt-dev: the runtimes of the
# release's own clang, whatever its version) and llvm, whose llvm-symbolizer
# names the frames of a sanitizer's report (clang does not bring it); the
# locales' sources and charmaps, from which the tests build 8-bit locales of
# their own.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev tmux nlohmann-json3-dev
  ser2net libhamlib-utils
  wsjtx fldigi xvfb x11-utils xdotool
  clang libclang-rt-dev llvm
  locales)
# The Debian package and its checks: dpkg-buildpackage (with build-essential,
# which it requires), debhelper, lintian, desktop-file-validate and man.
test_packages+=(build-essential dpkg-dev debhelper lintian desktop-file-utils man-db)
# The screen reader test's desktop, besides the X server above: Orca, its
# speech (speech-dispatcher's server, its espeak-ng module and its ALSA
# output), the session bus and the accessibility bus, openbox, and
# xfce4-terminal with xfconf (its settings on Debian 13) and gsettings. Not
# BRLTTY, whose service comes enabled. The Raspberry Pi legs of CI leave the
# test out and do not install these (.ci/pi).
screen_reader_packages=(orca speech-dispatcher speech-dispatcher-espeak-ng
  speech-dispatcher-audio-plugins dbus at-spi2-core openbox xfce4-terminal xfconf libglib2.0-bin)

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

# Installs the packages of the list that are missing (none: nothing to do).
install_missing() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  as_root apt-get update -q
  # Through env, which sudo keeps: no question is asked of a terminal.
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
  quiet_new_ser2net "${missing[@]}"
  quiet_new_speech_dispatcher "${missing[@]}"
}

# Disables a system service (UNIT, whose init script is NAME), and stops it
# where systemd runs. Never fails.
disable_service() {
  local unit=$1 name=$2
  if systemd_running; then
    as_root systemctl disable --now "$unit" >/dev/null 2>&1 || true
  else
    as_root systemctl disable "$unit" >/dev/null 2>&1 ||
      as_root update-rc.d "$name" disable >/dev/null 2>&1 || true
  fi
}

# Debian's ser2net starts a system service whose sample configuration lets
# any local user reach /dev/ttyS0 and /dev/ttyS1 on localhost ports 2000 to
# 3001; the tests run ser2net in the foreground with their own configuration.
# So a ser2net installed just now (the arguments: what was missing) is left
# disabled and stopped; one the user already had stays as it was. Without a
# running systemd (a container) it is only disabled. Never fails.
quiet_new_ser2net() {
  just_installed ser2net "$@" || return 0
  disable_service ser2net.service ser2net
  echo "ser2net was installed for the tests: its system service is left disabled and stopped."
}

# Debian's speech-dispatcher comes with a system service and, from Debian 13
# on, a socket that starts a speech server for every user who logs in; the
# screen reader test runs a speech server of its own. So a speech-dispatcher installed just now is left
# with both disabled, the service stopped; one the user already had stays as
# it was. Never fails.
quiet_new_speech_dispatcher() {
  just_installed speech-dispatcher "$@" || return 0
  disable_service speech-dispatcherd.service speech-dispatcher
  as_root systemctl --global disable speech-dispatcher.socket >/dev/null 2>&1 || true
  echo "speech-dispatcher was installed for the tests: its system service and its users'" \
    "socket are left disabled and stopped."
}
