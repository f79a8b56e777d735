# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages of the build and of the tests, and functions for
# scripts/setup, scripts/package and .ci/pi (sourced; no side effects of their
# own): which packages are missing and installing them, running as root, and
# what to do with a ser2net installed here.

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
