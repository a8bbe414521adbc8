#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it with the
# committed .clang-format (clang-format 14, Debian 12's). Lists the files that differ.
# Arguments: files to check instead of all the tracked C++ files.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
format="${CLANG_FORMAT:-clang-format}"
command -v "$format" >/dev/null || { echo "check-format: $format is not installed (scripts/install-deps.sh)" >&2; exit 1; }
if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files '*.h' '*.cpp')
fi
differ=()
for f in "${files[@]}"; do
    "$format" --dry-run -Werror "$f" >/dev/null 2>&1 || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
    printf 'check-format: not formatted: %s\n' "${differ[@]}" >&2
    echo "check-format: ${#differ[@]} of ${#files[@]} files differ; run: clang-format -i <file>" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
