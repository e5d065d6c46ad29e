#!/usr/bin/env bash
# Installs every Debian 12 package the project needs (only the missing ones), then
# configures and builds. Safe to run again: apt-get is skipped when nothing is missing.
# Installing needs root or sudo and the network (apt-get reaches the Debian mirrors).
#
#   scripts/setup.sh [build-dir] [cmake options...]
#
# Packages are installed without their recommendations, so every library a pkg-config
# module's link line names is listed here with its development package, even where Debian
# leaves it out of the module's dependencies (libwmf-dev does not pull in expat or jpeg).
# scripts/fresh-root-check.sh checks the list on a freshly made Debian 12 root.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config git lld
  # the sanitizer and fuzzing build (clang with its sanitizer and libFuzzer runtimes)
  clang libclang-rt-14-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the interface
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-noto-cjk fonts-dejavu-core
  # Qt's own dialogs and buttons in Chinese
  qt6-translations-l10n
  # opening help, addresses and files, and mail, with the desktop's programs
  xdg-utils
  # tool bar images: the freedesktop action icons
  adwaita-icon-theme
  # a real X server for the paste tests (xvfb-run needs xauth)
  xvfb xauth
  # the install test: launchers checked, the document type read from the MIME database
  desktop-file-utils shared-mime-info libfile-mimeinfo-perl python3
  # archives of files kept in a database (minizip's link line: -lminizip; zlib: -lz)
  zlib1g-dev libminizip-dev
  # database access: SQLite embedded, ODBC through unixODBC, PostgreSQL for the ODBC tests
  libsqlite3-dev unixodbc-dev unixodbc odbc-postgresql libsqliteodbc postgresql
  # password hashes; workbook export (xlsxwriter's link line: -lxlsxwriter -lz)
  libsodium-dev libxlsxwriter-dev
  # independent dBASE readers for the export tests
  shapelib python3-dbfread
  # an independent workbook reader for the export tests
  python3-openpyxl
  # the reference JPEG encoder and decoder for the picture decoder's tests and benchmark
  libjpeg-turbo-progs
  # an independent PDF reader (pdfinfo, pdftotext) for the printing tests
  poppler-utils
  # enhanced metafile pictures drawn in documents: the converter program, run as a
  # process of its own (optional: without it they show as a frame), and Qt's SVG renderer
  # that draws what it makes
  emf2svg qt6-svg-dev
  # Windows metafile pictures drawn in documents (optional: without it they show as a
  # frame), with every library libwmf's link line names: -lwmf -lwmflite -lfreetype -lX11
  # -lexpat -ljpeg -lpng -lz -lm
  libwmf-dev libfreetype-dev libx11-dev libexpat1-dev libjpeg-dev libpng-dev
  # another program's X11 clipboard read on a connection of the program's own
  libxcb1-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  # sudo drops the environment, so the setting that keeps apt-get from asking questions
  # goes through env.
  as_root=(env DEBIAN_FRONTEND=noninteractive)
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup: these packages are missing and installing them needs root; run as root, or install" >&2
      echo "sudo, or install them yourself: apt-get install --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo "${as_root[@]}")
  fi
  if ! "${as_root[@]}" apt-get update -q; then
    echo "setup: apt-get could not read the package lists (is the network or a Debian mirror reachable?)" >&2
    exit 1
  fi
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build=${1:-"$here/build"}
shift || true
launcher=()
# Paths inside the tree hash relative to it, so a fresh clone elsewhere reuses the cache.
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=1
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Unity batches make a cold build much faster; TAVELIN_UNITY=OFF in the environment keeps
# one unit per file.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVELIN_UNITY="${TAVELIN_UNITY:-ON}" "${launcher[@]}" "$@"
cmake --build "$build"
