#!/usr/bin/env bash
# Runs bench_game_timings as the figures are meant: from run/, on a 1280x720
# Xvfb screen, two llvmpipe rasteriser threads, silent audio. Builds nothing:
# script/build first. Arguments go to the program (--runs, --frames, --hold).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$root/build/bench/bench_game_timings"
[ -x "$bin" ] || { echo "no $bin: run script/build first" >&2; exit 1; }
cd "$root/run"
exec xvfb-run -a -s '-screen 0 1280x720x24 -noreset' env LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy "$bin" "$@"
