#!/bin/sh
# A real Zope of one test run: `start DIR SCRIPT` starts a stock Zope with
# the workplace's real-zope script (instance in DIR/instance; the version
# and XML-RPC switch as REAL_ZOPE and REAL_ZOPE_XMLRPC say, unset: 5.13 with
# XML-RPC on) and writes its address, "127.0.0.1:PORT", to DIR/address for
# the tests; `stop DIR SCRIPT` stops it again by its pid file.  When
# QUILLET_REAL_ZOPE names a running server (host:port), that one is used
# and nothing is started.
set -eu
cmd=$1 dir=$2 script=$3
case $cmd in
start)
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ -n "${QUILLET_REAL_ZOPE:-}" ]; then
    echo "$QUILLET_REAL_ZOPE" >"$dir/address"
    echo "using the real Zope at $QUILLET_REAL_ZOPE"
    exit 0
  fi
  out=$("$script" start "$dir/instance" 0 2>&1) || { echo "$out"; exit 1; }
  port=$(printf '%s\n' "$out" | sed -n 's/^PORT \([0-9][0-9]*\)$/\1/p' | tail -n 1)
  [ -n "$port" ] || { echo "real-zope gave no port: $out"; exit 1; }
  echo "127.0.0.1:$port" >"$dir/address"
  echo "a real Zope ${REAL_ZOPE:-5.13} (XML-RPC ${REAL_ZOPE_XMLRPC:-as the version has it}) on 127.0.0.1:$port"
  ;;
stop)
  if [ -d "$dir/instance" ]; then
    "$script" stop "$dir/instance"
  fi
  rm -f "$dir/address"
  ;;
*)
  echo "usage: $0 start|stop DIR SCRIPT" >&2
  exit 2
  ;;
esac
