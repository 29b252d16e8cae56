#!/usr/bin/env bash
# Whole-process timing of `ormixcfg /reprocess` on a scratch copy of the example project.
# Usage: bench/reprocess-timing.sh [build folder] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-50}
here=$(cd "$(dirname "$0")/.." && pwd)
exe="$build/bin/ormixcfg"
[ -x "$exe" ] || { echo "no $exe; build first" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$here/examples/fennick" "$scratch/fennick"
export XDG_CONFIG_HOME="$scratch/config"

"$exe" /reprocess "$scratch/fennick" 2>/dev/null # warm the caches
times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$exe" /reprocess "$scratch/fennick" 2>/dev/null
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000 )))
done
printf '%s\n' "${times[@]}" | sort -n | awk -v runs="$runs" '
  { t[NR] = $1; sum += $1 }
  END { printf "ormixcfg /reprocess, %d runs: min %.2f ms, median %.2f ms, mean %.2f ms, max %.2f ms\n",
        runs, t[1] / 1000, t[int((NR + 1) / 2)] / 1000, sum / NR / 1000, t[NR] / 1000 }'
