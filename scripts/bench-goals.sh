#!/bin/sh
# The engine's speed goals as ratios of this checkout's cost to an older build's, measured side by
# side: both benchmarks run pinned to one core, alternately, and each ratio is the median over the
# runs of new / old in the same run pair ("least": the ratio of each side's least cost over the
# runs, which the machine's interference does not raise).
#   ./scripts/bench-goals.sh [OLD-REV | PATH-TO-OLD-vesk_bench] [runs]
# OLD-REV (default e835947) is exported from the history and built in build-goals/<rev>/; a path
# is used as it stands. CORE picks the core (default 7), JOBS the build's jobs (default 4).
set -eu
cd "$(dirname "$0")/.."
OLD="${1:-e835947}"
RUNS="${2:-3}"
CORE="${CORE:-7}"
JOBS="${JOBS:-4}"

if [ -x "$OLD" ] && [ -f "$OLD" ]; then
    old_bench="$OLD"
else
    rev="$(git rev-parse --short "$OLD^{commit}")"
    dir="build-goals/$rev"
    if [ ! -f "$dir/src/CMakeLists.txt" ]; then
        mkdir -p "$dir/src"
        git archive "$rev" | tar -x -C "$dir/src"
    fi
    cmake -S "$dir/src" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$dir/build" -j "$JOBS" --target vesk_bench >/dev/null
    old_bench="$dir/build/bench/vesk_bench"
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$JOBS" --target vesk_bench >/dev/null
new_bench="build/bench/vesk_bench"

log="$(mktemp -d)"
trap 'rm -rf "$log"' EXIT
i=1
while [ "$i" -le "$RUNS" ]; do
    # The filter "/" takes every voice and engine case and leaves out the unit tables.
    taskset -c "$CORE" "$old_bench" / 3 >"$log/old.$i"
    taskset -c "$CORE" "$new_bench" / 3 >"$log/new.$i"
    echo "run $i of $RUNS done" >&2
    i=$((i + 1))
done

# Rows: side, run, case name (the first 44 columns), x real time, x reference, output hash.
for f in "$log"/old.* "$log"/new.*; do
    side="${f##*/}"
    awk -v side="${side%%.*}" -v run="${side##*.}" '
        /^(voice|engine)\// {
            name = substr ($0, 1, 44); sub (/ +$/, "", name)
            printf "%s\t%s\t%s\t%s\t%s\t%s\n", side, run, name, $(NF - 3), $(NF - 2), $NF }' "$f"
done | awk -F '\t' -v runs="$RUNS" '
    function median (a, n,    i, j, t) {
        for (i = 2; i <= n; ++i)
            for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    function ratio (name,    r, n, k) {
        n = 0
        perRun = ""
        for (k = 1; k <= runs; ++k)
            if ((name, k) in old && (name, k) in new) {
                r[++n] = new[name, k] / old[name, k]
                perRun = perRun sprintf (" %.3f", r[n])
            }
        return n ? median (r, n) : -1
    }
    function cost (side, name,    r, n, k) {
        n = 0
        for (k = 1; k <= runs; ++k)
            if (side == "old" && (name, k) in old) r[++n] = old[name, k]
            else if (side == "new" && (name, k) in new) r[++n] = new[name, k]
        return n ? median (r, n) : -1
    }
    # The least cost of a side over the runs: interference from the machine only ever adds time.
    function least (side, name,    k, m, v) {
        m = -1
        for (k = 1; k <= runs; ++k) {
            if (side == "old" && (name, k) in old) v = old[name, k]
            else if (side == "new" && (name, k) in new) v = new[name, k]
            else continue
            if (m < 0 || v < m) m = v
        }
        return m
    }
    function goal (label, name, limit,    q, verdict, lo, ln) {
        q = ratio (name)
        verdict = q < 0 ? "missing" : (q <= limit ? "holds" : "misses")
        lo = least("old", name); ln = least("new", name)
        printf "%-44s %8.4f %8.4f %7.3f %7.2f  %-7s %7.3f  runs:%s\n", label, cost("old", name), cost("new", name), q, limit, verdict,
               (lo > 0 ? ln / lo : -1), perRun
    }
    $1 == "old" { old[$3, $2] = $4; oldHash[$3] = $6 }
    $1 == "new" { new[$3, $2] = $4; newHash[$3] = $6; names[$3] = 1 }
    END {
        printf "median of %d pinned runs, old and new alternately; costs as fractions of one core\n", runs
        printf "%-44s %8s %8s %7s %7s  %-7s %7s\n", "goal", "old", "new", "new/old", "limit", "", "least"
        goal("16 voices, default patch (voice)", "voice/16 default", 0.50)
        goal("16 voices, default patch (engine)", "engine/16 voices, 48 kHz", 0.50)
        goal("chaos+orbit+FM+shimmer (voice)", "voice/16 chaos+orbit+fm+shimmer", 0.60)
        goal("chaos+orbit+FM+shimmer (engine)", "engine/16 chaos+orbit+fm+shimmer, 48 kHz", 0.60)
        goal("dearest patch, 48 kHz", "engine/dearest patch, 12 notes, 48 kHz", 0.55)
        goal("dearest patch, 96 kHz", "engine/dearest patch, 12 notes, 96 kHz", 0.50)
        goal("idle engine, 48 kHz", "engine/idle, 48 kHz", 0.50)
        goal("idle engine, 96 kHz", "engine/idle, 96 kHz", 0.50)

        # Linear sweep: the new cost per voice above idle at 16 voices against that at 1.
        idle = cost("new", "engine/idle, 48 kHz")
        one = cost("new", "engine/sweep, 1 voice, 48 kHz") - idle
        line = ""
        split ("1 2 4 8 16", counts, " ")
        for (k = 1; k <= 5; ++k) {
            c = counts[k]
            label = "engine/sweep, " c (c == 1 ? " voice" : " voices") ", 48 kHz"
            per[k] = (cost("new", label) - idle) / c
            line = line sprintf (" %d: %.4f", c, per[k])
        }
        printf "sweep, new cost per voice above idle:%s  (16 against 1: %.2f, linear if <= 1.10)\n", line, per[5] / per[1]
        tail = cost("new", "engine/16 released, tail 26-30 s, 48 kHz")
        printf "long tail 26-30 s against idle, new: %.4f / %.4f = %.2f (back to idle if <= 1.10)\n", tail, idle, tail / idle

        changed = ""
        for (n in names)
            if (n in oldHash && oldHash[n] != newHash[n]) changed = changed "\n  " n
        printf "cases whose output hash differs from the old build:%s\n", changed == "" ? " none" : changed
    }'

# The dearest factory programs at 96 kHz through the processor, this checkout's build only (the old
# one may not have the case): each worst block is to stay within 0.70 of the block's duration.
taskset -c "$CORE" "$new_bench" programs | awk '
    /^program\// { printf "%-44s average %.4f  worst block %.4f  %s\n", $1 " " $2 " " $3 " " $4 " " $5, $(NF - 1), $NF, $NF <= 0.70 ? "holds" : "misses" }'
