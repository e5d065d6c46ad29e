#!/usr/bin/env bash
# The configure-time dependency checks of cmake/packages.cmake on made-up pkg-config
# modules and libraries: what a link line names but the machine lacks stops a required
# dependency with the package to install, and leaves an optional one out with a message,
# before anything compiles; installing it and configuring again finds it.
#
#   packages_test.sh source-dir cmake
#
# It works in a folder of its own in the temporary folder, which goes when it ends.
set -euo pipefail

source=$1
cmake=$2
fail() { echo "packages test: $*" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavelin-packages-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/pc" "$scratch/lib" "$scratch/include/present" "$scratch/project"
touch "$scratch/lib/libtvpresent.so"

# pc <module> <libs> [cflags]
pc() {
  cat >"$scratch/pc/$1.pc" <<PC
Name: $1
Description: a module made up for the test
Version: 1.0
Libs: -L$scratch/lib $2
Cflags: ${3:-}
PC
}
pc tvgood "-ltvpresent" "-I$scratch/include/present"
pc tvunlisted "-ltvpresent -ltvunlisted"
pc tvlisted "-ltvpresent -ltvlisted"
pc tvnoinclude "-ltvpresent" "-I$scratch/include/tvgone"

cat >"$scratch/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(packages_test NONE)
include("$source/cmake/packages.cmake")
list(APPEND TV_DEBIAN_PACKAGES tvlisted tv-listed-dev tvgone tv-gone-dev tvnomodule tv-nomodule-dev)
if(FIND_LIBRARY)
  tv_find_package(TvNothing PACKAGES tv-find-dev LIBRARIES \${FIND_LIBRARY})
elseif(PROGRAM)
  tv_find_program(TV_PROGRAM \${PROGRAM} PACKAGE tv-program WITHOUT "the pictures are frames")
elseif(LINK_FLAG)
  enable_language(CXX)
  tv_require_link_flags("runtime" tv-runtime-dev "int main() { return 0; }" \${LINK_FLAG})
  message(STATUS "links with \${LINK_FLAG}")
else()
  tv_pkg(TVT \${MODULES} \${KIND} WITHOUT "the feature is left out")
  if(TVT_FOUND)
    get_target_property(libraries PkgConfig::TVT INTERFACE_LINK_LIBRARIES)
    message(STATUS "linked: \${libraries}")
  else()
    message(STATUS "not linked")
  endif()
endif()
CMAKE

# configure <build folder> <options...>: the configure's output; its status in $status.
configure() {
  local build=$1
  shift
  set +e
  output=$(PKG_CONFIG_LIBDIR="$scratch/pc" CMAKE_LIBRARY_PATH="$scratch/lib" \
    "$cmake" -S "$scratch/project" -B "$scratch/$build" "$@" 2>&1)
  status=$?
  set -e
}

# name | modules | kind | configure status | text the output holds
cases=(
  "found|tvgood||0|linked: $scratch/lib/libtvpresent.so"
  "required library missing|tvunlisted||1|the package with libtvunlisted.so (-ltvunlisted)"
  "optional library missing|tvunlisted|OPTIONAL|0|tvunlisted left out, missing the package with libtvunlisted.so (-ltvunlisted): the feature is left out"
  "optional library missing, not linked|tvunlisted|OPTIONAL|0|not linked"
  "library named by its package|tvlisted||1|apt-get install --no-install-recommends tv-listed-dev"
  "include folder missing|tvnoinclude|OPTIONAL|0|missing tv-gone-dev ($scratch/include/tvgone)"
  "module missing|tvgood;tvnomodule||1|tv-nomodule-dev (pkg-config module tvnomodule)"
)
n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name modules kind expected text <<<"$entry"
  n=$((n + 1))
  configure "case$n" "-DMODULES=$modules" "-DKIND=$kind"
  [ "$status" = "$expected" ] || fail "$name: the configure ended with $status, not $expected:"$'\n'"$output"
  grep -qF -- "$text" <<<"$output" || fail "$name: no '$text' in:"$'\n'"$output"
done

# Installing the missing library and configuring the same tree again finds it: a failed
# search is not kept.
configure required-then-installed -DMODULES=tvunlisted -DKIND=
[ "$status" = 1 ] || fail "a missing library did not stop the configure"
touch "$scratch/lib/libtvunlisted.so"
configure required-then-installed -DMODULES=tvunlisted -DKIND=
[ "$status" = 0 ] || fail "the installed library was not found on the second configure:"$'\n'"$output"
grep -qF "$scratch/lib/libtvunlisted.so" <<<"$output" || fail "the second configure links no libtvunlisted.so:"$'\n'"$output"

# A CMake package whose library is missing names its package.
configure find-package -DFIND_LIBRARY=tvfindabsent
[ "$status" = 1 ] || fail "a CMake package without its library configured"
grep -qF "apt-get install --no-install-recommends tv-find-dev" <<<"$output" || fail "no package named in:"$'\n'"$output"

# A compiler that cannot link with a runtime's flag names the runtime's package; one that
# can goes on.
configure link-flag-missing -DLINK_FLAG=-ltvabsentruntime
[ "$status" = 1 ] || fail "a program that cannot link configured"
grep -qF "apt-get install --no-install-recommends tv-runtime-dev" <<<"$output" || fail "no runtime package named in:"$'\n'"$output"
configure link-flag-present -DLINK_FLAG=-lm
[ "$status" = 0 ] || fail "a program that links did not configure:"$'\n'"$output"

# A program run rather than linked: a missing one names its package and what is left out
# without stopping the configure; once installed it is found.
mkdir -p "$scratch/bin"
configure program-missing -DPROGRAM=tvprogram "-DCMAKE_PROGRAM_PATH=$scratch/bin"
[ "$status" = 0 ] || fail "a missing program stopped the configure:"$'\n'"$output"
grep -qF "tvprogram missing: the pictures are frames until the package tv-program is installed" <<<"$output" ||
  fail "no package named for the missing program in:"$'\n'"$output"
printf '#!/bin/sh\n' >"$scratch/bin/tvprogram"
chmod +x "$scratch/bin/tvprogram"
configure program-missing -DPROGRAM=tvprogram "-DCMAKE_PROGRAM_PATH=$scratch/bin"
grep -qF "Found tvprogram: $scratch/bin/tvprogram" <<<"$output" || fail "the installed program was not found:"$'\n'"$output"

echo "packages test: passed"
