#!/bin/sh
# The demo Zope (scripts/demo.py) set up offline from a folder of wheels in a
# cache directory of its own: its sample site answers over HTTP to the login
# it made, the settings file is private and names that server and login and
# holds the only copy of the password, the run with Quillet (here a stand-in
# that asks the server) stops the server when it ends, and --demo-remove
# leaves nothing behind.  Skipped (77) without the wheels.
# Usage: demo_test.sh SOURCE_DIR WHEELS_DIR
set -u
top=$1
wheels=$2
if [ ! -d "$wheels" ]; then
    echo "No Zope wheels in $wheels: the demo's offline set-up was not tried"
    exit 77
fi
wheels=$(cd "$wheels" && pwd)
work=$(mktemp -d)
export XDG_CACHE_HOME="$work/cache" QUILLET_ZOPE_WHEELS="$wheels"
demo=$XDG_CACHE_HOME/quillet/demo
settings=$demo/settings.ini
trap 'python3 "$top/scripts/demo.py" stop >/dev/null 2>&1; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
expect_text() {  # FILE TEXT
    grep -qF -- "$2" "$1" || fail "$(basename "$1") lacks '$2': $(cat "$1")"
}
value() {  # KEY: its value in the demo's settings file
    sed -n "s/^$1=//p" "$settings"
}

if ! python3 "$top/scripts/demo.py" start >"$work/start.out" 2>&1; then
    cat "$work/start.out" >&2
    echo "FAIL: demo.py start" >&2
    exit 1
fi
cat "$work/start.out"
# what it installs and where, and how to remove it
expect_text "$work/start.out" "from the wheels in $wheels (offline)"
expect_text "$work/start.out" "$demo/venv"
expect_text "$work/start.out" "$settings"
expect_text "$work/start.out" "sh $top/scripts/run.sh --demo-remove"
expect_text "$work/start.out" "rm -rf '$demo'"

# The settings file: private, the server on loopback, the demo's login.
[ "$(stat -c %a "$settings")" = 600 ] || fail "settings.ini has mode $(stat -c %a "$settings"), not 600"
[ "$(stat -c %a "$demo")" = 700 ] || fail "$demo has mode $(stat -c %a "$demo"), not 700"
host=$(value Hostname)
port=$(value Port)
user=$(value Username)
password=$(value Password)
[ "$host" = 127.0.0.1 ] || fail "Hostname=$host"
case $port in ''|*[!0-9]*) fail "Port=$port" ;; esac
[ "$user" = demo ] || fail "Username=$user"
[ "$(value TheObject)" = / ] || fail "TheObject=$(value TheObject)"
[ "$(value SavePassword)" = 1 ] || fail "SavePassword=$(value SavePassword)"
[ "${#password}" -ge 20 ] || fail "the password '$password' is short"
# made for this instance: neither the project's files nor any other file of
# the demo (the database, the instance's first-user file) hold it in clear
held=$(grep -rlF -- "$password" "$demo" "$top/scripts" "$top/data")
[ "$held" = "$settings" ] || fail "the password is in: $held"
url=http://$host:$port

# The login: the demo's answers, a wrong password and Anonymous do not.
status() {  # LOGIN PATH: the HTTP status of GET PATH with LOGIN (user:password, or - for none)
    if [ "$1" = - ]; then
        curl -s -o /dev/null -m 20 -w '%{http_code}' "$url$2"
    else
        curl -s -o /dev/null -m 20 -w '%{http_code}' -u "$1" "$url$2"
    fi
}
for case in "$user:$password 200" "$user:wrong 401" "- 401"; do
    # shellcheck disable=SC2086 # login and status, split
    set -- $case
    got=$(status "$1" /manage_main)
    [ "$got" = "$2" ] || fail "manage_main with login ${1%%:*}: HTTP $got, expected $2"
done

# The sample site, each kind rendered by Zope: path | what the answer holds.
while IFS='|' read -r path holds; do
    curl -s -m 20 -u "$user:$password" -D "$work/headers" -o "$work/body" "$url$path" ||
        fail "GET $path failed"
    grep -q '^HTTP/1.1 200' "$work/headers" || fail "GET $path: $(head -n 1 "$work/headers")"
    cat "$work/headers" "$work/body" | grep -qF -- "$holds" || fail "GET $path lacks '$holds': $(cat "$work/body")"
done <<'EOF'
/|<span class="site">Quillet demo site</span>
/news|<p>Written by The Quillet demo.</p>
/about|<strong>Hello, Page Template! This is Zope at
/hello?name=Quillet|Hello, Quillet! This is Zope at
/docs/|<li>Keywords: zope, dtml, quillet</li>
/style.css|Content-Type: text/css
/clock.js|Content-Type: application/javascript
/logo.svg|Content-Type: image/svg+xml
EOF
# The front page lists the site's objects with their meta types.
curl -s -m 20 -u "$user:$password" -o "$work/front" "$url/"
while IFS='|' read -r id kind; do
    expect_text "$work/front" ">$id</a> <span class=\"kind\">$kind</span>"
done <<'EOF'
standard_html_header|DTML Method
standard_html_footer|DTML Method
index_html|DTML Method
news|DTML Document
about|Page Template
hello|Script (Python)
style.css|File
clock.js|File
logo.svg|Image
docs|Folder
EOF

# Stopped, then run with a stand-in for Quillet: it gets --connect --settings and the
# server answers it; when it ends, with its exit code, the server stops.
python3 "$top/scripts/demo.py" stop >/dev/null
[ "$(status - /)" = 000 ] || fail "the server still answers after demo.py stop"
cat >"$work/quillet" <<'EOF'
#!/bin/sh
echo "$*" >"$WORK/args"
port=$(sed -n 's/^Port=//p' "$3")
password=$(sed -n 's/^Password=//p' "$3")
curl -s -o /dev/null -m 20 -w '%{http_code}' -u "demo:$password" "http://127.0.0.1:$port/manage_main" >"$WORK/answer"
exit 3
EOF
WORK=$work python3 "$top/scripts/demo.py" run sh "$work/quillet" >"$work/run.out" 2>&1
rc=$?
cat "$work/run.out"
[ "$rc" = 3 ] || fail "demo.py run ended with $rc, not the stand-in's 3"
[ "$(cat "$work/args" 2>/dev/null)" = "--connect --settings $settings" ] || fail "the stand-in got: $(cat "$work/args" 2>/dev/null)"
[ "$(cat "$work/answer" 2>/dev/null)" = 200 ] || fail "the stand-in's login got HTTP $(cat "$work/answer" 2>/dev/null)"
[ "$(value Password)" = "$password" ] || fail "the second start made a new password"
port=$(value Port)
url=http://$host:$port
[ "$(status - /)" = 000 ] || fail "the server still answers after the stand-in ended"
[ ! -e "$demo/instance/var/zope.pid" ] || fail "the pid file is left"

sh "$top/scripts/run.sh" --demo-remove >"$work/remove.out" 2>&1 || fail "run.sh --demo-remove: $(cat "$work/remove.out")"
expect_text "$work/remove.out" "removed $demo"
[ ! -e "$XDG_CACHE_HOME/quillet" ] || fail "left: $(find "$XDG_CACHE_HOME/quillet" | head)"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "demo: set up offline, its site answers the generated login, stopped with Quillet, removed"
