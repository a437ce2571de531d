#!/usr/bin/env bash
# The layer check passes on this checkout and fails on a copy with includes planted across the
# layers, naming each: a lower subsystem reaching up, a platform module its subsystem does not
# list, a platform module reaching another it does not link, and a platform module reaching into
# src/. What a module links is read from its CMakeLists.txt: declaring the link makes the include
# pass, a link named in a call over several lines counts, and one named in a comment does not.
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

# Runs the check on the copy; fails the test unless it exits 1 with exactly the expected lines
# (extended regexes, one per finding, in the check's sorted order).
expect_findings() {
  local out rc pattern count=0
  set +e
  out=$("$check" --root "$copy")
  rc=$?
  set -e
  [ "$rc" -eq 1 ] || { echo "FAIL: planted includes passed (exit $rc): $out"; exit 1; }
  for pattern in "$@"; do
    count=$((count + 1))
    sed -n "${count}p" <<<"$out" | grep -qE "$pattern" || { echo "FAIL: finding $count is not /$pattern/: $out"; exit 1; }
  done
  [ "$(wc -l <<<"$out")" -eq "$#" ] || { echo "FAIL: expected $# findings: $out"; exit 1; }
}

echo '#include "pricing/TalvexPricingManager.h"' >>"$copy/src/data/TalvexDataManager.cpp"
echo '#include "Java/Jvm.h"' >>"$copy/src/rules/TalvexRule.cpp"
echo '#include "Render/Texture2D.h"' >>"$copy/platform/input/src/Input.cpp"
echo '#include <views/TalvexView.h>' >>"$copy/platform/ui/src/Panel.cpp"
expect_findings \
  '^platform/input/src/Input\.cpp:[0-9]+ includes Render/, from platform module render, which input does not link' \
  '^platform/ui/src/Panel\.cpp:[0-9]+ includes views/, a folder of src/' \
  '^src/data/TalvexDataManager\.cpp:[0-9]+ includes pricing/, which data does not build on' \
  '^src/rules/TalvexRule\.cpp:[0-9]+ includes Java/, from platform module java, which rules does not list'

# Linking the module declares the dependency: that include passes, the others stay.
sed -i -E 's/target_link_libraries\(talvex_input /&talvex_render /' "$copy/platform/input/CMakeLists.txt"
expect_findings '^platform/ui/src/Panel\.cpp:' '^src/data/TalvexDataManager\.cpp:' '^src/rules/TalvexRule\.cpp:'

# A module of its own: what it links is read across lines, and a name in a comment declares nothing.
mkdir -p "$copy/platform/probe/include/Probe" "$copy/platform/probe/src"
cat >"$copy/platform/probe/CMakeLists.txt" <<'CMAKE'
add_library(talvex_probe STATIC src/Probe.cpp)
target_link_libraries(talvex_probe
  PUBLIC talvex_engine  # not talvex_tween: the tweens come later
  PRIVATE talvex_input)
CMAKE
printf '#include "Probe/Probe.h"\n#include "Engine/Log.h"\n#include "Input/Input.h"\n#include "Tween/Core.h"\n' \
  >"$copy/platform/probe/src/Probe.cpp"
expect_findings '^platform/probe/src/Probe\.cpp:4 includes Tween/, from platform module tween, which probe does not link' \
  '^platform/ui/src/Panel\.cpp:' '^src/data/TalvexDataManager\.cpp:' '^src/rules/TalvexRule\.cpp:'

# A new folder of code with no subsystem of its own is reported too.
mkdir -p "$copy/src/stray" && echo 'int x;' >"$copy/src/stray/Stray.cpp"
out=$("$check" --root "$copy" || true)
grep -q '^src/stray/ has no talvex_subsystem' <<<"$out" || { echo "FAIL: a folder outside the layers was not reported"; exit 1; }
echo "layer check: ok"
