#!/usr/bin/env python3
"""Checks that source files compile on their own, as a build with one file per object compiles them.

A batched build (VELBOR_UNITY, docs/developers.md) compiles eight files in one translation unit: a
file that lacks an include compiles there when a file before it in its batch includes the header,
and fails on its own. This check compiles the files in question alone, for syntax only
(-fsyntax-only), with the very commands of the given build folders (their compile_commands.json;
a batch's command stands for each of its files), and fails naming each file that does not compile.

    compile-alone.py [--all | --since COMMIT] [--record FILE] FOLDER...

Which files:
  --all           every source file of the folders' builds.
  --since COMMIT  the files changed since COMMIT (in the working tree too, and those not yet
                  committed) and every file that includes a changed file, directly or through
                  other headers: what a file compiled on its own reads is the file and the headers
                  it reaches, so the others compile as they did at COMMIT. (A change of the build
                  description changes a batch and its files alone alike: the options of a file's
                  target are those of its batch, and an include the options do not find is not
                  found in the batch either.)
  (neither)       --since the commit recorded in .ci/compiled-alone, at which every file compiled
                  on its own; --all when there is none, or when it is not in this clone.
  --record FILE   once the files compiled: records HEAD in FILE (the working tree must hold no
                  change), to be committed as .ci/compiled-alone. Every file then compiles on its
                  own at HEAD: those checked did, and the others compile as they did at the commit
                  recorded before.

VELBOR_JOBS compilers run at once (default: the processors this process may use).
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RECORD = os.path.join(ROOT, ".ci", "compiled-alone")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
UNITY_MEMBER = re.compile(r'^#include "([^"]+)"$', re.M)
# What a failure shows of the compiler's messages.
SHOWN_LINES = 40


def git(*args):
    return subprocess.run(["git", "-C", ROOT, *args], check=True, capture_output=True, text=True).stdout


def recorded_commit():
    """The commit of .ci/compiled-alone, or None when there is none or this clone lacks it."""
    try:
        with open(RECORD, encoding="utf-8") as record:
            lines = [line.strip() for line in record if line.strip() and not line.startswith("#")]
    except FileNotFoundError:
        return None
    if not lines:
        return None
    known = subprocess.run(["git", "-C", ROOT, "cat-file", "-e", lines[0] + "^{commit}"], capture_output=True)
    return lines[0] if known.returncode == 0 else None


def changed_since(commit):
    """The files (relative to the top) that differ from COMMIT in the working tree, new ones too."""
    changed = set(git("diff", "--name-only", "--no-renames", commit).split("\n"))
    changed |= set(git("ls-files", "--others", "--exclude-standard").split("\n"))
    changed.discard("")
    return changed


def includes_of_sources():
    """For each source file and header of the working tree: the file names it includes."""
    files = git("ls-files", "--cached", "--others", "--exclude-standard").split("\n")
    includes = {}
    for name in files:
        if not name.endswith((".cpp", ".h", ".c", ".hpp", ".inc")):
            continue
        try:
            with open(os.path.join(ROOT, name), encoding="utf-8", errors="replace") as source:
                text = source.read()
        except FileNotFoundError:  # deleted from the working tree, not yet from the index
            continue
        includes[name] = {os.path.basename(spelled) for spelled in INCLUDE.findall(text)}
    return includes


def affected_by(changed):
    """The changed files and every file that includes one of them, directly or through others.
    An include is matched by the file's name alone, whatever folder it is found in: two headers
    of the same name make both files' includers checked, never neither."""
    includes = includes_of_sources()
    affected = set(changed)
    names = {os.path.basename(name) for name in changed}
    while names:
        reached = {name for name, included in includes.items() if name not in affected and included & names}
        affected |= reached
        names = {os.path.basename(name) for name in reached}
    return affected


class Check:
    """One file compiled for syntax with one build's command."""

    def __init__(self, build, directory, arguments, source):
        self.build, self.directory, self.arguments, self.source = build, directory, arguments, source

    def command(self):
        arguments = list(self.arguments)
        # The object is not written: syntax only (wineg++ takes -c to stop before its link step).
        if "-o" in arguments:
            index = arguments.index("-o")
            del arguments[index:index + 2]
        if "-c" not in arguments:
            arguments.append("-c")
        return arguments + ["-fsyntax-only"]


def checks_of(build):
    """Each source file of BUILD's compile commands with its own command, a batch's files each with
    the batch's."""
    path = os.path.join(build, "compile_commands.json")
    try:
        with open(path, encoding="utf-8") as commands:
            entries = json.load(commands)
    except FileNotFoundError:
        sys.exit(f"compile-alone.py: {path} is missing (configure the build first)")
    checks = []
    for entry in entries:
        arguments = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        source = os.path.abspath(os.path.join(entry["directory"], entry["file"]))
        members = [source]
        if "/Unity/unity_" in source:
            with open(source, encoding="utf-8") as unity:
                members = UNITY_MEMBER.findall(unity.read())
        for member in members:
            replaced = [member if os.path.abspath(os.path.join(entry["directory"], argument)) == source else argument
                        for argument in arguments]
            checks.append(Check(build, entry["directory"], replaced, member))
    return checks


def run(check):
    started = time.monotonic()
    result = subprocess.run(check.command(), cwd=check.directory, capture_output=True, text=True)
    return check, result.returncode, result.stdout + result.stderr, time.monotonic() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--all", action="store_true")
    parser.add_argument("--since")
    parser.add_argument("--record", metavar="FILE")
    parser.add_argument("folders", nargs="+")
    options = parser.parse_args()
    if options.all and options.since:
        parser.error("--all or --since, not both")
    if options.record and git("status", "--porcelain"):
        sys.exit("compile-alone.py: --record needs a working tree without changes (the commit recorded is HEAD)")

    since = options.since
    if not options.all and since is None:
        since = recorded_commit()
        if since is None:
            print("compile-alone.py: no commit recorded in .ci/compiled-alone is in this clone: every file is checked")
    checks = []
    seen = set()
    for folder in options.folders:
        for check in checks_of(os.path.abspath(folder)):
            key = (tuple(check.command()), check.directory)
            if key not in seen:
                seen.add(key)
                checks.append(check)
    every = len(checks)
    if since is not None:
        changed = changed_since(since)
        affected = {os.path.join(ROOT, name) for name in affected_by(changed)}
        checks = [check for check in checks if check.source in affected]
        print(f"compile-alone.py: {len(changed)} files changed since {since[:12]}; "
              f"{len(checks)} of {every} compilations check the files they reach")
    else:
        print(f"compile-alone.py: every file: {every} compilations")

    jobs = int(os.environ.get("VELBOR_JOBS") or len(os.sched_getaffinity(0)))
    started = time.monotonic()
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for check, status, output, _ in pool.map(run, checks):
            if status != 0:
                failed.append(check)
                lines = output.rstrip("\n").split("\n")
                print(f"== {os.path.relpath(check.source, ROOT)} does not compile on its own "
                      f"(build {os.path.relpath(check.build, ROOT)}):")
                print("\n".join(lines[:SHOWN_LINES]))
                if len(lines) > SHOWN_LINES:
                    print(f"   ... {len(lines) - SHOWN_LINES} more lines")
    elapsed = time.monotonic() - started
    if failed:
        print(f"compile-alone.py: {len(failed)} of {len(checks)} compilations failed in {elapsed:.0f} s:")
        for check in failed:
            print(f"  {os.path.relpath(check.source, ROOT)} (build {os.path.relpath(check.build, ROOT)})")
        return 1
    print(f"compile-alone.py: {len(checks)} compilations, each file on its own, in {elapsed:.0f} s")
    if options.record:
        head = git("rev-parse", "HEAD").strip()
        with open(options.record, "w", encoding="utf-8") as record:
            record.write("# The commit at which every source file compiled on its own, as recorded by\n"
                         "# scripts/compile-alone.py --record (continuous integration checks the files\n"
                         "# changed since, and those that include them).\n" + head + "\n")
        print(f"compile-alone.py: every file compiles on its own at {head[:12]}, recorded in "
              f"{os.path.relpath(options.record)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
