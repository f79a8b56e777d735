#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The set-up's rules for Debian's ser2net and speech-dispatcher services,
# against stand-ins for dpkg-query, systemctl, update-rc.d and sudo on PATH
# that record what they are asked: a ser2net that the set-up installed just
# now is disabled (and stopped where systemd runs), a speech-dispatcher the
# same and its users' socket disabled too, one that was there before is left
# alone, and nothing ever fails. Usage: ser2net_rule_test.sh scripts/packages.sh
set -uo pipefail
packages_sh=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
# The last argument is the package; installed ones are listed in $STUB_INSTALLED.
for p; do :; done
grep -qx "$p" "$STUB_INSTALLED" && printf 'install ok installed'
exit 0
STUB
for tool in systemctl update-rc.d; do
  cat >"$work/bin/$tool" <<STUB
#!/bin/sh
echo "$tool \$*" >>"\$STUB_CALLS"
[ -z "\${STUB_FAIL:-}" ] || [ "\$STUB_FAIL" != "$tool" ]
STUB
done
cat >"$work/bin/sudo" <<'STUB'
#!/bin/sh
exec "$@"
STUB
chmod +x "$work/bin/"*

# One case: what is installed after the set-up's install, what was missing
# before it, whether systemd runs, which tool fails; then the calls and the
# line expected; and the rule, ser2net's unless named.
check() {
  local name=$1 installed=$2 missing=$3 systemd=$4 fail=$5 calls=$6 line=$7
  local rule=${8:-quiet_new_ser2net}
  printf '%s\n' $installed >"$work/installed"
  : >"$work/calls"
  local said status
  said=$(
    export PATH="$work/bin:$PATH" STUB_INSTALLED="$work/installed" STUB_CALLS="$work/calls"
    export STUB_FAIL="$fail"
    source "$packages_sh"
    systemd_running() { [ "$systemd" = yes ]; }
    $rule $missing
  )
  status=$?
  local got
  got=$(cat "$work/calls")
  if [ "$status" -ne 0 ] || [ "$got" != "$calls" ] || [ "$said" != "$line" ]; then
    echo "FAIL $name: exit $status"
    echo "  calls:    '$got'"
    echo "  expected: '$calls'"
    echo "  said:     '$said'"
    echo "  expected: '$line'"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

told="ser2net was installed for the tests: its system service is left disabled and stopped."

check "installed just now, systemd running: disabled and stopped" \
  "tmux ser2net" "tmux ser2net" yes "" "systemctl disable --now ser2net.service" "$told"
check "installed just now, no systemd: only disabled" \
  "tmux ser2net" "ser2net" no "" "systemctl disable ser2net.service" "$told"
check "installed just now, systemctl refusing: disabled through update-rc.d" \
  "ser2net" "ser2net" no systemctl \
  "systemctl disable ser2net.service
update-rc.d ser2net disable" "$told"
check "installed just now, systemctl failing where systemd runs: still no failure" \
  "ser2net" "ser2net" yes systemctl "systemctl disable --now ser2net.service" "$told"
check "there before: left as the user had it" \
  "tmux ser2net" "tmux" yes "" "" ""
check "nothing was missing: left alone" \
  "ser2net" "" yes "" "" ""
check "missing but its install failed: nothing to quiet" \
  "tmux" "tmux ser2net" yes "" "" ""
check "a package whose name holds ser2net: not ser2net" \
  "ser2net ser2net-doc" "ser2net-doc" yes "" "" ""

spoken="speech-dispatcher was installed for the tests: its system service and its users' socket are left disabled and stopped."
speech=quiet_new_speech_dispatcher

check "speech-dispatcher installed just now, systemd running: service stopped, both disabled" \
  "orca speech-dispatcher" "orca speech-dispatcher" yes "" \
  "systemctl disable --now speech-dispatcherd.service
systemctl --global disable speech-dispatcher.socket" "$spoken" $speech
check "speech-dispatcher installed just now, no systemd: both disabled" \
  "speech-dispatcher" "speech-dispatcher" no "" \
  "systemctl disable speech-dispatcherd.service
systemctl --global disable speech-dispatcher.socket" "$spoken" $speech
check "speech-dispatcher installed just now, systemctl refusing: update-rc.d, still no failure" \
  "speech-dispatcher" "speech-dispatcher" no systemctl \
  "systemctl disable speech-dispatcherd.service
update-rc.d speech-dispatcher disable
systemctl --global disable speech-dispatcher.socket" "$spoken" $speech
check "speech-dispatcher there before: left as the user had it" \
  "orca speech-dispatcher" "orca" yes "" "" "" $speech
check "speech-dispatcher missing but its install failed: nothing to quiet" \
  "orca" "orca speech-dispatcher" yes "" "" "" $speech

# The real lists: missing_packages names exactly those not installed.
printf '%s\n' cmake tmux >"$work/installed"
got=$(
  export PATH="$work/bin:$PATH" STUB_INSTALLED="$work/installed"
  source "$packages_sh"
  missing_packages cmake ser2net tmux wsjtx | tr '\n' ' '
)
if [ "$got" = "ser2net wsjtx " ]; then
  echo "ok   missing_packages"
else
  echo "FAIL missing_packages: '$got'"
  failures=$((failures + 1))
fi

exit $((failures > 0))
