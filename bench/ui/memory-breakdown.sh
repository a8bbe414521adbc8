#!/usr/bin/env bash
# What the resident memory of the idle app is made of, under Xvfb with the offline cache of a given
# size: the real velkin binary is started as users start it, left idle, and its /proc smaps read.
# Prints, per run: RSS, anonymous memory (the main heap, the threads' malloc arenas, other anonymous
# maps such as large images and the JS heap), file-backed memory (the binary, Qt, other libraries,
# fonts) and the largest mappings; then the start-up probe's heap figures (live, free but held).
#   bash bench/ui/memory-breakdown.sh [build dir] [tasks: signin|10000|100000 ...]
# VELKIN_MEM_RUNS (1) runs each case that many times; VELKIN_MEM_TOP (12) mappings listed;
# QT_QUICK_BACKEND / QSG_RHI_BACKEND pass through to choose the renderer (software by default here).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
shift || true
sizes="${*:-10000}"
runs="${VELKIN_MEM_RUNS:-1}"
top="${VELKIN_MEM_TOP:-12}"

source "$here/bench/ui/bench-session.sh"
bench_session_start velkin-membench

for n in $sizes; do
    [[ "$n" == signin ]] || "$build/bench/ui/ui_cache_writer" "$work/cache-$n/Velkin" "$n" 4 >/dev/null
done

# Sums an smaps file into the groups above; $2: the binary's path.
summarize() {
    python3 - "$1" "$2" "$top" <<'PY'
import collections, re, sys
path, binary, top = sys.argv[1], sys.argv[2], int(sys.argv[3])
rss, byname, anon, kind, label = collections.Counter(), collections.Counter(), 0, None, None
for line in open(path):
    head = re.match(r"^([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ \S+\s*(.*)$", line)
    if head:
        start, end, name = int(head[1], 16), int(head[2], 16), head[3].strip()
        # Thread arenas are 64 MB-aligned anonymous heaps (glibc); the main heap is [heap].
        kind = ("heap" if name == "[heap]" else ("arena" if start % (64 << 20) == 0 else "anon") if not name
                else "other" if name.startswith("[") else "memfd" if name.startswith("/memfd:")
                else "binary" if name == binary else "qt" if "libQt6" in name
                else "fonts" if re.search(r"\.(ttf|otf|ttc|pcf)", name) else "libs")
        label = name or "[anon %d kB]" % ((end - start) >> 10)
        continue
    field = re.match(r"^(Rss|Anonymous):\s+(\d+) kB", line)
    if field and field[1] == "Rss":
        rss[kind] += int(field[2])
        byname[label] += int(field[2])
    elif field:
        anon += int(field[2])
mb = lambda k: rss[k] / 1024
print("  rss %.1f MB (anonymous %.1f): heap %.1f, arenas %.1f, other anon %.1f, memfd %.1f | binary %.1f, "
      "Qt %.1f, other libs %.1f, fonts %.1f, other %.1f" % (sum(rss.values()) / 1024, anon / 1024, mb("heap"),
      mb("arena"), mb("anon"), mb("memfd"), mb("binary"), mb("qt"), mb("libs"), mb("fonts"), mb("other")))
for name, kb in byname.most_common(top):
    print("    %7d kB  %s" % (kb, name))
PY
}

for n in $sizes; do
    for run in $(seq "$runs"); do
        data="$(mktemp -d "$work/data.XXXXXX")"
        [[ "$n" == signin ]] || cp -r "$work/cache-$n/Velkin" "$data/Velkin"
        XDG_DATA_HOME="$data" "$build/src/velkin" >/dev/null 2>&1 &
        pid=$!
        timeout 30 xdotool search --sync --limit 1 --pid "$pid" --name '^Velkin$' >/dev/null 2>&1 || true
        sleep "${VELKIN_MEM_IDLE_S:-5}"
        cp "/proc/$pid/smaps" "$work/smaps"
        threads=$(ls "/proc/$pid/task" | wc -l)
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        echo "== $n, run $run ($threads threads)"
        summarize "$work/smaps" "$build/src/velkin"
        # The same screen through the start-up probe: the heap as malloc sees it at idle.
        [[ "$n" == signin ]] && expect=signin || expect=home
        rm -rf "$data/Velkin"
        [[ "$n" == signin ]] || cp -r "$work/cache-$n/Velkin" "$data/Velkin"
        XDG_DATA_HOME="$data" VELKIN_BENCH_EXPECT="$expect" "$build/bench/ui/ui_launch" \
            "$build/bench/ui/ui_startup_probe" 2>/dev/null | grep '^ui_startup' |
            grep -o 'rss_idle_kb=[0-9]*\|heap_[a-z]*_kb=[0-9]*' | tr '\n' ' ' | sed 's/^/  probe: /;s/$/\n/'
        rm -rf "$data"
    done
done
