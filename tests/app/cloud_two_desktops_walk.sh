#!/usr/bin/env bash
# Two desktops against one cloud service, each on its own 1366x768 X screen with its own home
# folder, driven by the mouse and keyboard as a shop would (xdotool), with a picture of each
# screen after each step. Not part of the build: run it by hand after building kestrovan and
# kestrovan-cloud. Needs Xvfb, xdotool, xwd and ImageMagick's convert.
#   tests/app/cloud_two_desktops_walk.sh <folder>
# Desktop A works in English, desktop B in Dari. The clicks are at the places the pages had
# when this was written (window 1280 wide at the top left); a changed layout needs them moved.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${KESTROVAN_BUILD_DIR:-$root/build}"
out="$(realpath -m "${1:?a folder for the pictures}")"
port="${KESTROVAN_WALK_PORT:-18787}"
work="$out/run"
mkdir -p "$out" "$work/homeA" "$work/homeB"
chmod 700 "$work/homeA" "$work/homeB"
pids=()
finish() { for p in "${pids[@]}"; do kill -- "-$p" 2>/dev/null || kill "$p" 2>/dev/null || true; done; }
trap finish EXIT

start_service() {
  (KESTROVAN_CLOUD_DATA="$work/service" KESTROVAN_BUILD_DIR="$build" setsid "$root/scripts/cloud-service" --port "$port" \
     >>"$work/service.log" 2>&1 & echo $! >"$work/service.pid")
  pids+=("$(cat "$work/service.pid")")
  for _ in $(seq 1 100); do grep -q listening "$work/service.log" 2>/dev/null && return; sleep 0.2; done
  echo "the service did not start" >&2; exit 1
}

start_desktop() { # name display
  (setsid Xvfb ":$2" -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb$2.log" 2>&1 & echo $! >"$work/xvfb$2.pid")
  pids+=("$(cat "$work/xvfb$2.pid")")
  sleep 1.5
  (DISPLAY=":$2" HOME="$work/home$1" XDG_CONFIG_HOME="$work/home$1/.config" XDG_DATA_HOME="$work/home$1/.local/share" \
     XDG_RUNTIME_DIR="$work/home$1" setsid "$build/src/kestrovan" --cloud-service="http://127.0.0.1:$port" \
     >>"$work/desk$1.log" 2>&1 & echo $! >"$work/desk$1.pid")
  pids+=("$(cat "$work/desk$1.pid")")
  sleep 6
}
shot() { xwd -root -display ":$1" -silent | convert xwd:- "$out/$2.png"; echo "$out/$2.png"; }
click() { DISPLAY=":$1" xdotool mousemove "$2" "$3" click 1; sleep "${4:-0.8}"; }
typ() { DISPLAY=":$1" xdotool type --delay 30 "$2"; }
key() { DISPLAY=":$1" xdotool key "$2"; sleep 0.3; }

A=91 B=92 pw='Kabul#2026pw'
start_service
start_desktop A $A
start_desktop B $B

# A: a new business in the wizard; the owner signs in and the business is linked.
click $A 762 448 1.5; click $A 700 170; typ $A "Pamir Traders"; click $A 700 238; typ $A "owner@pamir.af"
click $A 750 273; typ $A "791234567"
click $A 1235 740 1.5; click $A 1235 740 1.5; click $A 1235 740 1.5
click $A 700 181; typ $A "$pw"; click $A 700 214; typ $A "$pw"; click $A 1200 740 4
click $A 315 170 3; typ $A "$pw"; key $A Return; sleep 4
click $A 620 465; typ $A "$pw"; key $A Return; sleep 8; shot $A a1-linked

# B: Dari, and "Remote Connect to Database" restores the business from the cloud.
click $B 128 260 1.5; click $B 640 404; typ $B "owner@pamir.af"; click $B 620 458; typ $B "$pw"; click $B 640 523 10
click $B 620 465; typ $B "$pw"; key $B Return; sleep 6
click $B 1148 26 1.5; click $B 1159 95 3; shot $B b1-joined

echo "Both desktops are linked; the rest (product, sales, the price edited on both, the service killed"
echo "during a push) follows the clicks in the closing note. Press Enter to stop them."
read -r _
