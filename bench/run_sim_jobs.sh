#!/bin/sh
# `ragblade sim` on one worker and on every core, the same seed: the two outputs must be the
# same byte for byte (the script fails otherwise), and the wall-time ratio one core / all
# cores is the figure. The two alternate; medians of REPEATS each.
#   bench/run_sim_jobs.sh [BINARY] [FIGHTS] [SEED] [REPEATS] [A] [B]
set -eu
BIN=${1:-build/rel/ragblade}
FIGHTS=${2:-200}
SEED=${3:-1}
REPEATS=${4:-3}
A=${5:-5}
B=${6:-8}
python3 - "$BIN" "$FIGHTS" "$SEED" "$REPEATS" "$A" "$B" <<'PY'
import os, statistics, subprocess, sys, time
binary, fights, seed, repeats, a, b = sys.argv[1:7]
cores = os.cpu_count()

def sim(jobs):
    t0 = time.perf_counter()
    out = subprocess.run([binary, "sim", "--a", a, "--b", b, "--fights", fights, "--seed", seed,
                          "--jobs", str(jobs)], capture_output=True, text=True, check=True).stdout
    return time.perf_counter() - t0, out

one, many, outputs = [], [], set()
for _ in range(int(repeats)):
    t, out = sim(1)
    one.append(t)
    outputs.add(out)
    t, out = sim(cores)
    many.append(t)
    outputs.add(out)
if len(outputs) != 1:
    sys.exit("sim printed different results for the same seed:\n" + "\n----\n".join(sorted(outputs)))
m1, mn = statistics.median(one), statistics.median(many)
print(outputs.pop().rstrip())
print(f"{fights} fights {a} v {b}, seed {seed}; medians of {repeats}; load average {os.getloadavg()[0]:.1f}")
print(f"--jobs 1: {m1:.2f} s   --jobs {cores}: {mn:.2f} s   ratio 1 / {cores}: {m1 / mn:.2f}   (every output the same)")
PY
