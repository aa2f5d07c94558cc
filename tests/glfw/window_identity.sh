#!/usr/bin/env bash
# The game's window as a desktop sees it, under a virtual X server: its class is the desktop
# entry's StartupWMClass and it carries the game's own icon.
# Usage: window_identity.sh TIPTOE DESKTOP_ENTRY   (run inside xvfb-run)
set -euo pipefail
tiptoe=$1
entry=$2
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$class" ] || { echo "no StartupWMClass in $entry"; exit 1; }
store=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$store"' EXIT
"$tiptoe" --seconds 60 --store "$store/progress" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 300); do
  id=$(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*' | head -1 || true)
  [ -n "$id" ] || id=$(xwininfo -root -tree 2>/dev/null | awk '/"Tiptoe"/ {print $1; exit}')
  if [ -n "$id" ] && xprop -id "$id" _NET_WM_ICON 2>/dev/null | grep -q 'CARDINAL) ='; then
    got=$(xprop -id "$id" WM_CLASS)
    icons=$(xprop -id "$id" _NET_WM_ICON | grep -ao 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
    echo "$got; $icons"
    case "$got" in
      *"\"$class\""*) ;;
      *) echo "window class is not $class"; exit 1 ;;
    esac
    [ "$icons" = "Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) " ] || { echo "not the game's icon sizes"; exit 1; }
    exit 0
  fi
  sleep 0.1
done
echo "no Tiptoe window with an icon within 30 s"
exit 1
