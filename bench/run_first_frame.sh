#!/bin/sh
# Process start to the first frame drawn in a window under Xvfb: from starting
# `ragblade --drive --window --scene S --screen WxH` until it answers `frames 1` (the scene
# loaded, one frame drawn and presented), with the raster cache under $XDG_CACHE_HOME/ragblade/
# empty (cold: a fresh cache folder every run) and filled (warm: a folder a first run filled),
# beside the same binary's `--help` (loading its shared libraries and exiting), all three
# alternating in the same run. Medians of N runs each.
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
python3 - "$BIN" "$N" "$SCENE" "$SIZES" "$WORK" "${BEFORE:-}" <<'PY'
import os, shutil, statistics, subprocess, sys, time
binary, n, scene, sizes, work = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4].split(","), sys.argv[5]
builds = [("", binary)] + ([("before", sys.argv[6])] if sys.argv[6] else [])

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

def help_ms():
    t0 = time.perf_counter()
    subprocess.run([binary, "--help"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return (time.perf_counter() - t0) * 1000

def rasters(cache):
    folder = os.path.join(cache, "ragblade")
    return sum(len(files) for _, _, files in os.walk(folder)) if os.path.isdir(folder) else 0

print(f"scene {scene}; medians of {n}; load average {os.getloadavg()[0]:.1f}")
print(f"{'size':10} {'build':7} {'cold ms':>8} {'cold, GL warm':>13} {'warm ms':>8} {'--help':>7} {'warm/cold':>9} {'cold/help':>9} {'warm/help':>9}  files cached")
for size in sizes:
    cold = {name: [] for name, _ in builds}
    glwarm = {name: [] for name, _ in builds}
    warm = {name: [] for name, _ in builds}
    shaders = os.path.join(work, f"shaders-{size}")
    bare = []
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
        bare.append(help_ms())
    bm = statistics.median(bare)
    for name, _ in builds:
        c, w = statistics.median(cold[name]), statistics.median(warm[name])
        g = statistics.median(glwarm[name])
        print(f"{size:10} {name or 'this':7} {c:8.1f} {g:13.1f} {w:8.1f} {bm:7.1f} {w / c:9.2f} {c / bm:9.2f} {w / bm:9.2f}  {rasters(warm_cache[name])}", flush=True)
PY
