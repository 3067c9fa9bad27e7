#!/bin/sh
# Process start to the first frame drawn in a window under Xvfb: from starting
# `ragblade --drive --window --scene S --screen WxH` until it answers `frames 1` (the scene
# loaded, one frame drawn and presented), with the raster cache under $XDG_CACHE_HOME/ragblade/
# empty (cold: a fresh cache folder every run) and filled (warm: a folder a first run filled),
# beside the same binary's `--help` (loading its shared libraries and exiting) and the floor
# program bench/first_frame_floor.c (SDL, a window, the renderer as the game chooses it, one
# window-sized texture copied and presented: what any SDL program pays here), cold and warm
# too, all alternating in the same run. Medians of N runs each; the ratios are to the floor.
#   bench/run_first_frame.sh [BINARY] [N] [SCENE] [SIZES]
# Mesa keeps its compiled shaders under $XDG_CACHE_HOME too (mesa_shader_cache), so a cold run
# also compiles llvmpipe's shaders afresh; the column "cold, GL warm" is a cold raster cache
# with a Mesa shader cache an earlier run filled (MESA_SHADER_CACHE_DIR), the game's own share.
# With BEFORE=OTHER_BINARY in the environment, that binary (an earlier build) runs cold and warm
# too, alternating with the first in the same loop, with a warm cache folder of its own.
# Without a display the script runs itself under xvfb-run.
set -eu
if [ -z "${DISPLAY:-}" ] && [ -z "${RAGBLADE_UNDER_XVFB:-}" ] && command -v xvfb-run >/dev/null; then
  RAGBLADE_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 2400x1200x24" "$0" "$@"
fi
BIN=${1:-build/rel/ragblade}
N=${2:-11}
SCENE=${3:-TrainingRoom}
SIZES=${4:-1280x720,2340x1080}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# shellcheck disable=SC2046
gcc -O2 "$(dirname "$0")/first_frame_floor.c" -o "$WORK/first_frame_floor" $(pkg-config --cflags --libs sdl2)
python3 - "$BIN" "$N" "$SCENE" "$SIZES" "$WORK" "${BEFORE:-}" <<'PY'
import os, shutil, statistics, subprocess, sys, time
binary, n, scene, sizes, work = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4].split(","), sys.argv[5]
builds = [("", binary)] + ([("before", sys.argv[6])] if sys.argv[6] else [])
floor_program = os.path.join(work, "first_frame_floor")

def first_frame(size, cache, binary=binary, shaders=None):
    env = dict(os.environ, XDG_CACHE_HOME=cache, XDG_DATA_HOME=os.path.join(work, "data"))
    if shaders:
        env["MESA_SHADER_CACHE_DIR"] = shaders
    env.pop("SDL_VIDEODRIVER", None)
    t0 = time.perf_counter()
    p = subprocess.Popen([binary, "--drive", "--window", "--scene", scene, "--screen", size,
                          "--profile", os.path.join(work, "profile.db")],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True, env=env)
    p.stdin.write('{"cmd":"frames","n":1}\n')
    p.stdin.flush()
    line = p.stdout.readline()
    t = time.perf_counter() - t0
    p.stdin.close()
    p.wait()
    if '"ok":true' not in line.replace(" ", ""):
        sys.exit(f"ragblade ({size}) did not answer: {line!r}")
    return t * 1000

def floor_ms(size, cache):
    env = dict(os.environ, XDG_CACHE_HOME=cache)
    env.pop("SDL_VIDEODRIVER", None)
    t0 = time.perf_counter()
    p = subprocess.Popen([floor_program] + size.split("x"), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True, env=env)
    line = p.stdout.readline()
    t = time.perf_counter() - t0
    p.stdin.close()
    p.wait()
    if line.strip() != "presented":
        sys.exit(f"first_frame_floor ({size}) did not present: {line!r}")
    return t * 1000

def help_ms():
    t0 = time.perf_counter()
    subprocess.run([binary, "--help"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return (time.perf_counter() - t0) * 1000

def rasters(cache):
    folder = os.path.join(cache, "ragblade")
    return sum(len(files) for _, _, files in os.walk(folder)) if os.path.isdir(folder) else 0

print(f"scene {scene}; medians of {n}; load average {os.getloadavg()[0]:.1f}")
print("floor: bench/first_frame_floor.c cold (empty cache) and warm (Mesa's shader cache kept)")
print(f"{'size':10} {'build':7} {'cold ms':>8} {'cold, GL warm':>13} {'warm ms':>8} {'floor cold':>10} {'floor warm':>10} "
      f"{'--help':>7} {'cold/floor':>10} {'GL warm/floor':>13} {'warm/floor':>10}  files cached")
for size in sizes:
    cold = {name: [] for name, _ in builds}
    glwarm = {name: [] for name, _ in builds}
    warm = {name: [] for name, _ in builds}
    shaders = os.path.join(work, f"shaders-{size}")
    bare, floor_cold, floor_warm = [], [], []
    floor_cache = os.path.join(work, f"floor-{size}")
    floor_ms(size, floor_cache)  # fills the floor's shader cache
    warm_cache = {name: os.path.join(work, f"warm-{size}-{name}") for name, _ in builds}
    for name, b in builds:
        first_frame(size, warm_cache[name], b)  # fills the warm cache
        first_frame(size, os.path.join(work, "fill"), b, shaders)  # fills the shader cache
        shutil.rmtree(os.path.join(work, "fill"), ignore_errors=True)
    for i in range(n):
        for name, b in builds:
            cold_cache = os.path.join(work, f"cold-{size}-{name}-{i}")
            cold[name].append(first_frame(size, cold_cache, b))
            shutil.rmtree(cold_cache, ignore_errors=True)
            glwarm[name].append(first_frame(size, cold_cache, b, shaders))
            shutil.rmtree(cold_cache, ignore_errors=True)
            warm[name].append(first_frame(size, warm_cache[name], b))
        cold_cache = os.path.join(work, f"cold-{size}-floor-{i}")
        floor_cold.append(floor_ms(size, cold_cache))
        shutil.rmtree(cold_cache, ignore_errors=True)
        floor_warm.append(floor_ms(size, floor_cache))
        bare.append(help_ms())
    bm, fc, fw = statistics.median(bare), statistics.median(floor_cold), statistics.median(floor_warm)
    for name, _ in builds:
        c, w = statistics.median(cold[name]), statistics.median(warm[name])
        g = statistics.median(glwarm[name])
        print(f"{size:10} {name or 'this':7} {c:8.1f} {g:13.1f} {w:8.1f} {fc:10.1f} {fw:10.1f} {bm:7.1f} "
              f"{c / fc:10.2f} {g / fw:13.2f} {w / fw:10.2f}  {rasters(warm_cache[name])}", flush=True)
PY
