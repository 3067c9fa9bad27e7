#!/bin/sh
# Process start to the scene ready, headless: the time from starting `ragblade --drive --scene S`
# until it answers its first driver line, beside the same binary's `--help` (loading its shared
# libraries and exiting) measured in the same run. Medians of N alternating runs.
#   bench/run_startup.sh [BINARY] [SCENE] [N]
# With BEFORE=OTHER_BINARY in the environment, that binary (an earlier build) alternates with the
# first in the same loop and gets a row of its own.
set -eu
BIN=${1:-build/dev/ragblade}
SCENE=${2:-TrainingRoom}
N=${3:-21}
exec python3 - "$BIN" "$SCENE" "$N" "${BEFORE:-}" <<'PY'
import statistics, subprocess, sys, time
binary, scene, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
before = sys.argv[4]

def ready(binary=binary):
    t0 = time.perf_counter()
    p = subprocess.Popen([binary, "--drive", "--scene", scene], stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    p.stdin.write('{"cmd":"time"}\n')
    p.stdin.flush()
    line = p.stdout.readline()
    t = time.perf_counter() - t0
    p.stdin.close()
    p.wait()
    if '"ok":true' not in line.replace(" ", ""):
        sys.exit("ragblade did not answer: " + line)
    return t * 1000

def bare():
    t0 = time.perf_counter()
    subprocess.run([binary, "--help"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return (time.perf_counter() - t0) * 1000

r, b, rb = [], [], []
for _ in range(n):
    r.append(ready())
    if before:
        rb.append(ready(before))
    b.append(bare())
mr, mb = statistics.median(r), statistics.median(b)
print(f"scene ready ({scene}): median {mr:.1f} ms (min {min(r):.1f})")
print(f"--help, same binary: median {mb:.1f} ms (min {min(b):.1f})")
print(f"ratio ready / --help: {mr / mb:.2f}")
if before:
    m0 = statistics.median(rb)
    print(f"before ({before}): median {m0:.1f} ms (min {min(rb):.1f}), ratio / --help {m0 / mb:.2f}")
PY
