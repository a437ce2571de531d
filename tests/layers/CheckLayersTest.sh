#!/usr/bin/env bash
# The layer check passes on this checkout and fails on a copy with an include planted across
# the layers (a lower subsystem reaching up) and one of a platform module its subsystem does
# not list, naming both.
set -euo pipefail
root="$1"
check="$root/scripts/check-layers"
"$check" --root "$root" || { echo "FAIL: the layer check fails on the checkout itself"; exit 1; }

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
mkdir -p "$copy/src" "$copy/platform"
cp -r "$root/src/." "$copy/src/"
cp -r "$root/platform/." "$copy/platform/"
"$check" --root "$copy" || { echo "FAIL: an unchanged copy fails"; exit 1; }

echo '#include "pricing/TalvexPricingManager.h"' >>"$copy/src/data/TalvexDataManager.cpp"
echo '#include "Java/Jvm.h"' >>"$copy/src/rules/TalvexRule.cpp"
set +e
out=$("$check" --root "$copy")
rc=$?
set -e
[ "$rc" -eq 1 ] || { echo "FAIL: planted includes passed (exit $rc)"; exit 1; }
grep -q '^src/data/TalvexDataManager.cpp:[0-9]* includes pricing/' <<<"$out" || { echo "FAIL: upward include not named: $out"; exit 1; }
grep -q '^src/rules/TalvexRule.cpp:[0-9]* includes Java/' <<<"$out" || { echo "FAIL: platform include not named: $out"; exit 1; }
[ "$(wc -l <<<"$out")" -eq 2 ] || { echo "FAIL: expected two findings: $out"; exit 1; }

# A new folder of code with no subsystem of its own is reported too.
mkdir -p "$copy/src/stray" && echo 'int x;' >"$copy/src/stray/Stray.cpp"
out=$("$check" --root "$copy" || true)
grep -q 'src/stray/ has no talvex_subsystem' <<<"$out" || { echo "FAIL: a folder outside the layers was not reported"; exit 1; }
echo "layer check: ok"
