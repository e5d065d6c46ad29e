#!/usr/bin/env python3
"""Compiles every header of the tree on its own, with the include paths, definitions and
options of the target whose sources sit beside it (read from the build's
compile_commands.json). A header that leans on what an earlier include brought in builds
inside a unity batch and fails where a source includes it first, or in a build with one
unit per file, as an IDE configures it.

    headers_alone.py [--launcher=PROGRAM] [--rotate] <build-dir> <source-dir> [jobs [header...]]

Each header is compiled from a unit of its own in <build-dir>/headers_alone/, through
--launcher (the build's compiler launcher, ccache: compile_commands.json leaves it out), so
that a header whose text and includes ccache has seen compile before is answered at once;
a failure is never cached. Headers of directories this build leaves out (the window layers
in a build without Qt, bench/ without the benchmarks) are passed over.

With --rotate (the ctest run) only a share of the headers is compiled, since each costs a
parse of its includes (mostly Qt's, seconds apiece) and all of them half an hour of
processor time on a cold cache: share k of TV_HEADER_SHARES (8 by default; 1 takes them
all), k following from the commit's id, or
TV_HEADER_SHARE; successive commits go through all of them. Besides the share, every header
the last commit or the working tree changes, and every header that includes one of those
directly, is compiled: a change is checked by the commit that makes it.

Exits 1 naming each header that does not compile alone, with the compiler's first lines; 0
when all do.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

# What a unity batch includes: the real sources behind a compile command.
UNITY_INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)


def real_sources(entry):
    path = entry["file"]
    if "/Unity/unity_" not in path:
        return [path]
    try:
        with open(path, encoding="utf-8") as f:
            return UNITY_INCLUDE.findall(f.read())
    except OSError:
        return []


def compile_command(entry):
    """The entry's launcher, compiler and flags, without its input and output."""
    args = entry.get("arguments") or shlex.split(entry["command"])
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-MD", "-MMD") or arg == entry["file"]:
            continue
        out.append(arg)
    return out


def owners(entries, source):
    """Maps each source of the tree to its command, and each folder to the command of the
    target with the most sources there (a folder may hold a small helper program beside its
    library)."""
    by_source = {}
    counts = {}
    for entry in entries:
        key = (entry["directory"], " ".join(compile_command(entry)))
        for src in real_sources(entry):
            if src.endswith((".cpp", ".cc", ".cxx")) and src.startswith(source + "/"):
                by_source[src] = entry
                counts[(os.path.dirname(src), key)] = counts.get((os.path.dirname(src), key), 0) + 1
    by_dir = {}
    best = {}
    for (folder, key), n in counts.items():
        if n > best.get(folder, 0):
            best[folder] = n
            by_dir[folder] = key
    commands = {(e["directory"], " ".join(compile_command(e))): e for e in entries}
    return by_source, {folder: commands[key] for folder, key in by_dir.items()}


def tree_headers(source):
    """The headers of the source tree, its build trees left out (a folder with a
    CMakeCache.txt: the sources' build folders sit inside the tree, with generated headers)."""
    found = []
    for folder, dirs, files in os.walk(source):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".")
                         and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        found += [os.path.relpath(os.path.join(folder, f), source) for f in sorted(files) if f.endswith(".h")]
    return found


def git_lines(source, *args):
    """The words git prints for `args` in the source tree; none when it fails (no git, not
    a clone, no previous commit)."""
    try:
        run = subprocess.run(["git", "-C", source, *args], capture_output=True, text=True)
    except OSError:
        return []
    return run.stdout.split() if run.returncode == 0 else []


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def changed_headers(source, headers):
    """The headers the last commit (against its first parent: main's previous commit for a
    merge) and the working tree change, with the headers that include one of them directly:
    a header that drops an include can break those that relied on it."""
    changed = set(git_lines(source, "diff", "--name-only", "HEAD^", "HEAD"))
    changed |= set(git_lines(source, "diff", "--name-only", "HEAD"))
    changed |= set(git_lines(source, "ls-files", "--others", "--exclude-standard"))
    changed &= set(headers)
    picked = set(changed)
    for rel in headers:
        try:
            with open(os.path.join(source, rel), encoding="utf-8", errors="replace") as f:
                if changed & set(INCLUDE.findall(f.read())):
                    picked.add(rel)
        except OSError:
            pass
    return picked


def rotated(source, headers):
    """This commit's share of `headers`, and those its change touches (see above)."""
    shares = max(1, int(os.environ.get("TV_HEADER_SHARES") or 8))
    share = os.environ.get("TV_HEADER_SHARE")
    if share:
        share = int(share)
    else:
        commit = git_lines(source, "rev-parse", "--short=8", "HEAD")
        share = int(commit[0][:8], 16) % shares + 1 if commit else 1
    if not 1 <= share <= shares:
        raise SystemExit(f"headers_alone: TV_HEADER_SHARE {share} is not between 1 and {shares}")
    picked = {h for i, h in enumerate(headers) if i % shares == share - 1}
    touched = changed_headers(source, headers)
    print(f"headers alone: share {share} of {shares} ({len(picked)} headers), and "
          f"{len(touched - picked)} more the last commit or the working tree touches")
    return sorted(picked | touched)


def main():
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--launcher", default="")
    parser.add_argument("--rotate", action="store_true")
    options, args = parser.parse_known_args()
    if len(args) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = os.path.abspath(args[0])
    source = os.path.abspath(args[1])
    jobs = int(args[2]) if len(args) > 2 else len(os.sched_getaffinity(0))
    launcher = [options.launcher] if options.launcher else []
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    by_source, by_dir = owners(entries, source)

    headers = args[3:] or tree_headers(source)
    if options.rotate and not args[3:]:
        headers = rotated(source, headers)
    work = []
    for rel in headers:
        # A header takes the command of the source of its own name, else its folder's; a
        # header-only folder takes that of the nearest folder above with sources.
        own = os.path.splitext(os.path.join(source, rel))[0] + ".cpp"
        folder = os.path.dirname(os.path.join(source, rel))
        while folder not in by_dir and folder.startswith(source + "/"):
            folder = os.path.dirname(folder)
        if own in by_source:
            work.append((rel, by_source[own]))
        elif folder in by_dir:
            work.append((rel, by_dir[folder]))

    units = os.path.join(build, "headers_alone")
    env = dict(os.environ, CCACHE_BASEDIR=source, CCACHE_NOHASHDIR="1")

    def check(item):
        rel, entry = item
        # Included by its path from the tree's top, as the sources include it, so that the
        # unit's text is the same in every clone and ccache finds it again.
        unit = os.path.join(units, rel + ".cpp")
        os.makedirs(os.path.dirname(unit), exist_ok=True)
        text = f'#include "{rel}"\n'
        try:
            with open(unit, encoding="utf-8") as f:
                same = f.read() == text
        except OSError:
            same = False
        if not same:
            with open(unit, "w", encoding="utf-8") as f:
                f.write(text)
        command = launcher + compile_command(entry) + ["-c", unit, "-o", unit + ".o"]
        run = subprocess.run(command, capture_output=True, text=True, cwd=entry["directory"], env=env)
        return rel, run.returncode, run.stderr

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for rel, code, err in pool.map(check, work):
            if code != 0:
                failed.append(rel)
                print(f"{rel} does not compile alone:")
                print("\n".join(err.splitlines()[:12]))
    print(f"headers alone: {len(work) - len(failed)} of {len(work)} compile on their own "
          f"({len(headers) - len(work)} in folders this build leaves out)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
