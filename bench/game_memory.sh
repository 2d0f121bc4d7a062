#!/usr/bin/env bash
# Resident memory of the real game over many levels, as a player who stands
# still would see it: Enter on the title, then each level lost to the
# monster's shots and each ending left with Enter, driven by real key events
# (xdotool) on a 1280x720 Xvfb screen of its own, with two llvmpipe threads
# and silent audio. Prints the game's resident memory two seconds into each
# level. Builds nothing: script/build first. A level lasts until four shots
# hit, one per ten seconds of frame time at most: at a few frames a second,
# as llvmpipe draws the level on a busy machine, that is many minutes.
#   bench/game_memory.sh [levels] [game binary]
# The binary runs from the run/ folder beside its build folder, so that
# ../assets/ is found.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
levels="${1:-10}"
[ "$levels" -ge 2 ] || { echo "levels: 2 or more" >&2; exit 1; }
bin="$(realpath "${2:-$root/build/game}")"
[ -x "$bin" ] || { echo "no $bin: run script/build first" >&2; exit 1; }
if [ -z "${KEL_GAME_MEMORY_SCREEN:-}" ]; then
    exec xvfb-run -a -s '-screen 0 1280x720x24 -noreset' env KEL_GAME_MEMORY_SCREEN=1 "$0" "$levels" "$bin"
fi

run="$(dirname "$bin")/../run"
mkdir -p "$run"
cd "$run"
out="$(mktemp)"
LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy "$bin" >"$out" 2>/dev/null &
game=$!
# A plain kill may not end it: SDL can take SIGTERM for itself.
trap 'kill -KILL "$game" 2>/dev/null || true; rm -f "$out"' EXIT

# Every scene's destructor ends with "test7": the title's, then a level's
# and its ending's in turn.
ended() { grep -o test7 "$out" | wc -l; }
waitEnded() {
    local n=0
    while [ "$(ended)" -lt "$1" ]; do
        kill -0 "$game" 2>/dev/null || { echo "the game ended early" >&2; exit 1; }
        sleep 0.5; n=$((n + 1))
        [ $n -lt 7200 ] || { echo "no end of scene $1 in an hour" >&2; exit 1; }
    done
}
enter() { xdotool keydown Return; sleep 0.3; xdotool keyup Return; }
residentMiB() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$game/status"; }

until grep -q ' FPS' "$out"; do sleep 0.2; done
wid=$(xdotool search --name '^KEL$' | tail -n 1)
xdotool windowfocus --sync "$wid"
first=""
for level in $(seq 1 "$levels"); do
    enter
    waitEnded $((2 * level - 1))
    sleep 2
    rss=$(residentMiB)
    first=${first:-$rss}
    echo "level $level: $rss MiB resident"
    if [ "$level" -lt "$levels" ]; then
        waitEnded $((2 * level))
    fi
done
awk -v a="$first" -v b="$rss" -v n="$levels" \
    'BEGIN { printf "first to last level: %+.1f MiB, %.1f MiB a level\n", b - a, (b - a) / (n - 1) }'
xdotool keydown Escape; sleep 0.5; xdotool keyup Escape
wait "$game"
