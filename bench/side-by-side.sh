#!/usr/bin/env bash
# Two builds measured in one run, one after the other for each figure, on the example project
# on tmpfs: the batch modes against `gcc -E -dM` on the same header, the start of the editor
# to its main window mapped on Xvfb, the first HTML page of a session, and bench_forms.
# Usage: bench/side-by-side.sh <build before> <build after> [runs]
# Needs hyperfine, Xvfb, xwininfo and python3; map_wait is taken from the "after" build.
# Times include starting each process from python (the same for every command).
set -euo pipefail
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
runs=${3:-20}
here=$(cd "$(dirname "$0")/.." && pwd)
for b in "$before" "$after"; do
  [ -x "$b/bin/ormixcfg" ] || { echo "no $b/bin/ormixcfg; build first" >&2; exit 1; }
done
mapwait="$after/bin/map_wait"
[ -x "$mapwait" ] || { echo "no $mapwait (needs libx11-dev when configuring)" >&2; exit 1; }

tmpfs=/dev/shm
[ -d "$tmpfs" ] && [ -w "$tmpfs" ] || tmpfs=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$tmpfs/ormix-sbs.XXXXXX")
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
for side in before after; do
  cp -r "$here/examples/fennick" "$scratch/$side"
done
header=ApplicationConfig/appconfig.h
# Private settings and runtime folders: nothing of the user's is read or written.
export XDG_CONFIG_HOME="$scratch/config" HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_CONFIG_HOME" "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_LOGGING_RULES='*.debug=false;qt.qpa.*=false'

median() { # hyperfine JSON -> "name: median ms" lines
  python3 - "$1" <<'EOF'
import json, statistics, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(f'{r["command"]}: median {statistics.median(r["times"]) * 1000:.1f} ms, '
          f'min {min(r["times"]) * 1000:.1f} ms, {len(r["times"])} runs')
EOF
}

echo "== machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $(date -u '+%F %H:%M') UTC"

echo "== --check and /reprocess against gcc -E -dM (tmpfs; rounds of one run of each, in turn)"
# Interleaved, so that the load of a shared machine falls on every command alike; the ratio is
# taken within each round, then its median.
python3 - "$runs" "$before" "$after" "$scratch" "$header" <<'PY'
import statistics, subprocess, sys, time
runs, before, after, scratch, header = int(sys.argv[1]), *sys.argv[2:]
cmds = {
    "gcc -E -dM": ["gcc", "-E", "-dM", "-x", "c", f"{scratch}/before/{header}", "-o", "/dev/null"],
    "before --check": [f"{before}/bin/ormixcfg", "--check", f"{scratch}/before"],
    "after --check": [f"{after}/bin/ormixcfg", "--check", f"{scratch}/after"],
    "before /reprocess": [f"{before}/bin/ormixcfg", "/reprocess", f"{scratch}/before"],
    "after /reprocess": [f"{after}/bin/ormixcfg", "/reprocess", f"{scratch}/after"],
}
times = {k: [] for k in cmds}
for i in range(runs + 3):
    for name, cmd in cmds.items():
        t = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if i >= 3:  # three warm-up rounds
            times[name].append((time.perf_counter() - t) * 1000)
for name, v in times.items():
    ratio = "" if name.startswith("gcc") else \
        f", {statistics.median(a / b for a, b in zip(v, times['gcc -E -dM'])):.2f}x gcc (median of the rounds' ratios)"
    print(f"{name}: median {statistics.median(v):.1f} ms, min {min(v):.1f} ms{ratio}, {len(v)} rounds")
PY

echo "== start to main window mapped (Xvfb, no window manager)"
for n in $(seq 90 130); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do xwininfo -root -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display
hyperfine -N --warmup 2 --runs "$runs" --export-json "$scratch/start.json" \
  -n "before start" "$mapwait $before/bin/ormixcfg $scratch/before" \
  -n "after start" "$mapwait $after/bin/ormixcfg $scratch/after" >/dev/null
median "$scratch/start.json"

echo "== first HTML page of a session (bench_first_page, alternating, medians)"
if [ -x "$before/bin/bench_first_page" ] && [ -x "$after/bin/bench_first_page" ]; then
  for _ in $(seq "$runs"); do
    for side in before after; do
      b=$before
      [ "$side" = after ] && b=$after
      echo "$side $("$b/bin/bench_first_page" 2>/dev/null | sed -n 's/^first page: \([0-9.]*\) ms$/\1/p')"
    done
  done | python3 -c '
import statistics, sys
t = {}
for line in sys.stdin:
    side, *ms = line.split()
    if ms:
        t.setdefault(side, []).append(float(ms[0]))
for side in ("before", "after"):
    v = t.get(side, [])
    if v:
        print(f"{side} first page: median {statistics.median(v):.1f} ms, min {min(v):.1f} ms, {len(v)} runs")'
else
  echo "(no bench_first_page in both builds)"
fi
unset DISPLAY

echo "== bench_forms (offscreen; wall and CPU time, medians of 10)"
for side in before after; do
  b=$before
  [ "$side" = after ] && b=$after
  [ -x "$b/bin/bench_forms" ] || { echo "$side: no bench_forms"; continue; }
  "$b/bin/bench_forms" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true 2>/dev/null \
    | awk -v side="$side" '/_median/ { printf "%s %s: %s %s wall, %s %s CPU\n", side, $1, $2, $3, $4, $5 }'
done
