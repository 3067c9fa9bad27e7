#!/bin/sh
# The drawn frame in a window, beside the floor of a drawn frame on this machine (the floor
# program: one full-screen opaque texture presented per frame, the renderer chosen as the game
# chooses it), both measured in the same minute under the same conditions:
#   - "xvfb":  a window under Xvfb (OpenGL on Mesa's software rasteriser);
#   - "dummy": SDL's software renderer under the dummy video driver;
#   - "offscreen": the screenshot path, timed by bench_frame_bench (FRAME_BENCH, default beside
#     BINARY), beside the floor under the dummy video driver (the same software renderer).
# The game runs `--drive --window` so that every frame is drawn and presented as fast as it
# goes (no pacing); its frame CPU is the process's (every thread, /proc/PID/stat) over FRAMES
# frames after 60 warm-up frames. Game and floor alternate; medians of REPEATS pairs.
#   bench/run_frames.sh [BINARY] [REPEATS] [FRAMES] [SCENES] [SIZES] [DRIVERS]
# BINARY may name several builds, comma-separated (a build from before a change, then after it):
# each repeat then runs every one of them in turn, each beside a floor run of its own, and each
# row is given for every build. Each build keeps a profile of its own, so that all of them meet
# the same game from run to run (a fight offers a prize every third time).
# SCENES, SIZES and DRIVERS are comma-separated (default TrainingRoom,3  1280x720,2340x1080
# xvfb,dummy,offscreen). The floor's source is FLOOR_SRC (default
# /work/shared/tools/sdl_floor.c); it is built into a temporary folder, never kept here.
# Without a display the script runs itself under xvfb-run.
set -eu
if [ -z "${DISPLAY:-}" ] && [ -z "${RAGBLADE_UNDER_XVFB:-}" ] && command -v xvfb-run >/dev/null; then
  RAGBLADE_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 2400x1200x24" "$0" "$@"
fi
BIN=${1:-build/rel/ragblade}
REPEATS=${2:-5}
FRAMES=${3:-240}
SCENES=${4:-TrainingRoom,3}
SIZES=${5:-1280x720,2340x1080}
DRIVERS=${6:-xvfb,dummy,offscreen}
FRAME_BENCH=${FRAME_BENCH:-$(dirname "$BIN")/bench_frame_bench}
FLOOR_SRC=${FLOOR_SRC:-/work/shared/tools/sdl_floor.c}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# shellcheck disable=SC2046
gcc -O2 "$FLOOR_SRC" -o "$WORK/sdl_floor" $(pkg-config --cflags --libs sdl2)
python3 - "$BIN" "$REPEATS" "$FRAMES" "$SCENES" "$SIZES" "$DRIVERS" "$WORK" "$FRAME_BENCH" <<'PY'
import json, os, statistics, subprocess, sys
binaries, repeats, frames = sys.argv[1].split(","), int(sys.argv[2]), int(sys.argv[3])
scenes, sizes, drivers = (a.split(",") for a in sys.argv[4:7])
work, frame_bench = sys.argv[7], sys.argv[8]
floor = os.path.join(work, "sdl_floor")
tick = os.sysconf("SC_CLK_TCK")

def environment(driver):
    env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"), XDG_DATA_HOME=os.path.join(work, "data"))
    env.pop("SDL_VIDEODRIVER", None)
    if driver == "dummy":
        env["SDL_VIDEODRIVER"] = "dummy"
    return env

def process_cpu_ms(pid):
    # utime + stime of the whole process: every thread, those gone included.
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000.0 / tick

def game_frame_ms(binary, scene, size, driver):
    log = os.path.join(work, "ragblade.log")
    p = subprocess.Popen([binary, "--drive", "--window", "--scene", scene, "--screen", size,
                          "--profile", os.path.join(work, f"profile{binaries.index(binary)}.db")],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(log, "w"),
                         text=True, env=environment(driver))
    def ask(cmd):
        p.stdin.write(json.dumps(cmd) + "\n")
        p.stdin.flush()
        line = p.stdout.readline()
        answer = json.loads(line) if line else {"ok": False, "error": f"no answer, exit status {p.wait()}"}
        if not answer.get("ok"):
            with open(log) as f:
                sys.exit(f"ragblade ({scene} {size} {driver}): {answer}\n" + "".join(f.readlines()[-10:]))
        return answer
    ask({"cmd": "frames", "n": 60})
    c0 = process_cpu_ms(p.pid)
    ask({"cmd": "frames", "n": frames})
    c1 = process_cpu_ms(p.pid)
    ask({"cmd": "quit"})
    p.wait()
    return (c1 - c0) / frames

def offscreen_frame_ms(binary, scene, size, driver):
    bench = frame_bench if len(binaries) == 1 else os.path.join(os.path.dirname(binary), "bench_frame_bench")
    out = subprocess.run([bench, f"--benchmark_filter=BM_OffscreenFrame/{scene}/{size}/",
                          "--benchmark_format=json"], capture_output=True, text=True, check=True,
                         env=environment("dummy")).stdout
    runs = json.loads(out)["benchmarks"]
    if not runs or "frame_cpu_ms" not in runs[0]:
        sys.exit(f"bench_frame_bench ({scene} {size}): {runs}")
    return runs[0]["frame_cpu_ms"]

def floor_frame_ms(size, driver):
    w, h = size.split("x")
    out = subprocess.run([floor, w, h, str(frames)], capture_output=True, text=True, check=True,
                         env=environment(driver)).stdout.split()
    return float(out[out.index("cpu_ms_per_frame") + 1]), out[out.index("renderer") + 1], out[out.index("output") + 1]

print(f"{frames} frames after 60 warm-up; medians of {repeats}; load average {os.getloadavg()[0]:.1f}")
build = "  build" if len(binaries) > 1 else ""
print(f"{'driver':6} {'size':10} {'scene':13} {'game ms':>8} {'floor ms':>9} {'ratio':>6}  floor renderer, output{build}")
for driver in drivers:
    for size in sizes:
        for scene in scenes:
            game = {b: [] for b in binaries}
            base = {b: [] for b in binaries}
            for _ in range(repeats):
                for binary in binaries:
                    measure = offscreen_frame_ms if driver == "offscreen" else game_frame_ms
                    game[binary].append(measure(binary, scene, size, driver))
                    ms, renderer, output = floor_frame_ms(size, "dummy" if driver == "offscreen" else driver)
                    base[binary].append(ms)
            for binary in binaries:
                g, b = statistics.median(game[binary]), statistics.median(base[binary])
                name = f"  {binary}" if build else ""
                print(f"{driver:6} {size:10} {scene:13} {g:8.2f} {b:9.3f} {g / b:6.2f}  {renderer}, {output}{name}",
                      flush=True)
PY
