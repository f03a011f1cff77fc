#!/bin/sh
# Runs a test program in a D-Bus session of its own with a private Secret
# Service: gnome-keyring (secrets only) keeping its keyrings in a scratch
# home, the login keyring made and unlocked with a throwaway password.
# Nothing of the user's own session or keyrings is seen or touched.
#
#   keyring_session.sh PROGRAM [ARGUMENTS...]
#
# The program finds in its environment:
#   KEYRING_DAEMON_PID  the keyring daemon, to stop or end it
#   KEYRING_PROMPT_LOG  a file that gets a line each time the keyring asks
#                       for a prompt; it does not exist while none was asked
set -eu

# The process that owns org.freedesktop.secrets on the session bus.
daemon_pid() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.secrets 2>/dev/null |
        sed -n 's/^(uint32 \([0-9]*\),)$/\1/p'
}

if [ "${1:-}" = "--in-session" ]; then
    shift
    printf %s quillet-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    gdbus wait --session --timeout 20 org.freedesktop.secrets
    KEYRING_DAEMON_PID=$(daemon_pid)
    export KEYRING_DAEMON_PID
    status=0
    "$@" || status=$?
    # A daemon the program stopped, or started in the first one's place,
    # would outlive the bus.
    for pid in "$KEYRING_DAEMON_PID" $(daemon_pid); do
        kill -CONT "$pid" 2>/dev/null || :
        kill "$pid" 2>/dev/null || :
    done
    exit $status
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillet-keyring.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/home" "$scratch/run" "$scratch/services"

# The bus activates nothing but the prompters, and those only note that
# they were wanted: the desktop's (gcr-prompter) would open a window.
for name in org.gnome.keyring.SystemPrompter org.gnome.keyring.PrivatePrompter; do
    cat >"$scratch/services/$name.service" <<SERVICE
[D-BUS Service]
Name=$name
Exec=/bin/sh -c 'echo $name >>$scratch/prompts; exit 1'
SERVICE
done
cat >"$scratch/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$scratch/run</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$scratch/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
export KEYRING_PROMPT_LOG="$scratch/prompts"
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL

dbus-run-session --config-file="$scratch/bus.conf" -- sh "$0" --in-session "$@"
