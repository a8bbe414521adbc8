#!/usr/bin/env bash
# Runs clang-tidy with the committed .clang-tidy over the project's C++ files in build/ (or
# $VELKIN_BUILD_DIR), which scripts/build.sh must have configured and built (the moc output is
# part of what clang-tidy reads). Arguments: path fragments to limit the files (default: all).
# g++'s -fcoroutines is dropped from the compile commands: clang has coroutines in C++20.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELKIN_BUILD_DIR:-$root/build}"
db="$(mktemp -d)"
trap 'rm -rf "$db"' EXIT
python3 - "$build/compile_commands.json" "$db/compile_commands.json" "$root" <<'PY'
import json, sys
entries, root = json.load(open(sys.argv[1])), sys.argv[3] + '/'
kept = []
for e in entries:
    # The project's own files, not what the build generates (moc, qmlcache, resources).
    if not e['file'].startswith(root) or e['file'][len(root):].startswith('build'):
        continue
    e['command'] = (e['command'].replace(' -fcoroutines', ' ').replace('ccache ', '')
                    .replace('/usr/bin/c++ ', '/usr/bin/clang++ '))
    kept.append(e)
json.dump(kept, open(sys.argv[2], 'w'))
PY
cd "$root"
run-clang-tidy -quiet -p "$db" -j "${VELKIN_JOBS:-$(nproc)}" "$@"
