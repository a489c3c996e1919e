#!/usr/bin/env python3
"""Compiles every source file of engine/ and game/ on its own, syntax only, with the
flags a configured build tree gives it (its compile_commands.json), for the machine a
compiler targets. A unity tree's batches are taken apart into their sources, each with
its batch's flags. A source that compiles only beside its batch-mates (a header it
never includes) or only on x86 (an intrinsic without a portable path) fails here.

    compile_each.py TREE [--arm64] [--arch-dependent] [--library-pch] [--clang | --compiler CXX] [--jobs N]
                    [-- EXTRA FLAGS...]

With --arch-dependent only the sources whose own text, or a header of the project they
include (at any depth), depends on the machine (an x86 or Arm macro, an intrinsics
header, vector types, inline assembly) are compiled: every other source reads the same
project code on every machine, so a tree that compiles each source on its own for one
machine finds a header a source forgets, and the pass for another machine need only add
the code that is that machine's own (CI: the gcc tree, then this for arm64).

With --library-pch a source whose own includes reach every header of its target's
precompiled C++ library header (VANTREL_LIBRARY_PCH) is compiled with it, as the build
compiles it: it sees nothing it would not see without, and parses in about two thirds
of the time. The others, and every source without the option, compile without it.

The headers the tree generates (protobuf's messages) are made first, in a Ninja tree
(another must be built first). Exits non-zero after printing each source that failed and
the compiler's messages.
"""
import argparse
import concurrent.futures
import functools
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from include_closure import Scanner  # noqa: E402

# Options of the tree's own commands that name outputs or the precompiled header:
# the option and, where it takes one, its value are dropped.
DROP_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ", "-include"}
DROP_ALONE = {"-c", "-MD", "-MMD", "-Winvalid-pch"}
UNITY_INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)
# What code that depends on the machine mentions: its macros and intrinsics.
MACHINE_MARKERS = re.compile(r"__x86_64|__amd64|__i386|_M_X64|_M_IX86|__SSE|__AVX|__aarch64__|__ARM_NEON|__arm__"
                             r"|\b_mm_|__builtin_ia32_|__rdtsc|cpuid\.h|intrin\.h|arm_neon\.h|\b__asm__\b|\basm\s*\(|vector_size")

# arm64 with Debian's cross compiler (g++-aarch64-linux-gnu). Debian's arm64 -dev
# packages are not installed beside the x86-64 ones, so the libraries' headers are the
# x86-64 ones: their configuration headers (SDL's, curl's, the C library's multiarch
# ones) live in the x86-64 multiarch folder, searched here only after the cross
# compiler's own folders, so that its C and C++ libraries' headers win. SDL's x86-64
# configuration says immintrin.h exists; SDL's own switch turns that include off, as
# SDL's arm64 configuration would.
ARM64_COMPILER = "aarch64-linux-gnu-g++"
ARM64_FLAGS = ["-idirafter", "/usr/include/x86_64-linux-gnu", "-DSDL_DISABLE_IMMINTRIN_H"]
# clang parses a source in about three quarters of gcc's time; for arm64 it takes the
# cross compiler's C and C++ libraries' headers by the target's name. Its warnings are
# left out: the trees' builds report theirs, and these passes look only for sources
# that do not compile.
CLANG_FLAGS = ["-w"]


def make_generated_headers(tree):
    """Has Ninja make every header a custom command of the tree writes; False if that fails."""
    if not os.path.exists(os.path.join(tree, "build.ninja")):
        return True
    listed = subprocess.run(["ninja", "-C", tree, "-t", "targets", "all"],
                            capture_output=True, text=True, check=True).stdout
    headers = []
    for line in listed.splitlines():
        path, _, rule = line.rpartition(": ")
        if rule == "CUSTOM_COMMAND" and not os.path.isabs(path) and path.endswith((".h", ".hpp", ".inc")):
            headers.append(path)
    return not headers or subprocess.run(["ninja", "-C", tree] + headers).returncode == 0


def sources_of(entry):
    """The source files an entry compiles: a unity batch's included sources, or its file."""
    path = entry["file"]
    if "/Unity/unity_" not in path:
        return [path]
    with open(path, encoding="utf-8") as f:
        return UNITY_INCLUDE.findall(f.read())


def flags_of(entry):
    """The entry's compiler options less its outputs and its source, and the header it
    precompiles ("" when none)."""
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out, skip, pch = [], None, ""
    for a in args[1:]:
        if skip:
            if skip == "-include" and os.path.basename(a).startswith("cmake_pch."):
                pch = a
            skip = None
        elif a in DROP_WITH_VALUE:
            skip = a
        elif a in DROP_ALONE or a == entry["file"]:
            pass
        else:
            out.append(a)
    return args[0], out, pch


@functools.lru_cache(maxsize=None)
def pch_headers(path):
    """The headers of angle brackets a precompiled header of the tree includes."""
    with open(path, encoding="utf-8") as f:
        return set(re.findall(r"^#include <([^>]+)>", f.read(), re.M))


def machine_dependent(scanner, sources):
    """The sources whose text, or a project header they include at any depth, mentions
    the machine."""
    return {src for src in sources
            if any(MACHINE_MARKERS.search(scanner.text(f)) for f in scanner.reach(src)[1])}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("tree")
    ap.add_argument("--compiler", help="compiler to use instead of the tree's own")
    ap.add_argument("--arm64", action="store_true", help="for arm64, with Debian's cross compiler's libraries")
    ap.add_argument("--clang", action="store_true", help="parse with clang++ (for arm64 too) where it is installed")
    ap.add_argument("--arch-dependent", action="store_true",
                    help="only the sources whose code depends on the machine")
    ap.add_argument("--library-pch", action="store_true",
                    help="the precompiled C++ library header for the sources that reach all of it")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    argv = sys.argv[1:]
    extra = argv[argv.index("--") + 1:] if "--" in argv else []  # flags added after the tree's own
    opts = ap.parse_args(argv[:len(argv) - len(extra) - (1 if "--" in argv else 0)])
    compiler_args = []  # options that go with the compiler chosen here
    if opts.clang and not opts.compiler and shutil.which("clang++"):
        opts.compiler = "clang++"
        compiler_args = CLANG_FLAGS + (["--target=aarch64-linux-gnu"] if opts.arm64 else [])
    if opts.arm64:
        opts.compiler = opts.compiler or ARM64_COMPILER
        extra = ARM64_FLAGS + extra
    extra = compiler_args + extra

    if not make_generated_headers(opts.tree):
        print("compile_each: the tree's generated headers could not be made", file=sys.stderr)
        return 1
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folders = tuple(os.path.join(root, d) + os.sep for d in ("engine", "game"))
    with open(os.path.join(opts.tree, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)

    # ccache keeps a source's result (its warnings) until the source or a header changes.
    launcher = [shutil.which("ccache")] if shutil.which("ccache") else []
    scanner = Scanner([os.path.join(root, d) for d in ("engine/include", "engine/src", "game/src")])
    jobs = {}  # source -> (directory, command); the first entry naming a source wins
    for e in entries:
        compiler, flags, pch = flags_of(e)
        for src in sources_of(e):
            if src.startswith(folders) and src not in jobs:
                own = []
                if opts.library_pch and pch and pch_headers(pch) <= scanner.reach(src)[0]:
                    own = ["-include", pch]
                cmd = launcher + [opts.compiler or compiler] + flags + extra + own + ["-fsyntax-only", src]
                jobs[src] = (e["directory"], cmd)
    if not jobs:
        print(f"compile_each: no source of engine/ or game/ in {opts.tree}", file=sys.stderr)
        return 1
    if opts.arch_dependent:
        marked = machine_dependent(scanner, jobs)
        jobs = {src: job for src, job in jobs.items() if src in marked}

    # Each compile writes the headers it read to a file of its own: with ccache in
    # depend mode (CCACHE_DEPEND) a miss then costs one run of the compiler, not a run
    # of the preprocessor first.
    deps = tempfile.mkdtemp(prefix="compile_each-") if launcher else None
    number = {src: n for n, src in enumerate(sorted(jobs))}

    def run(src):
        directory, cmd = jobs[src]
        if deps:
            cmd = cmd[:-1] + ["-MD", "-MF", os.path.join(deps, f"{number[src]}.d"), cmd[-1]]
        r = subprocess.run(cmd, cwd=directory, capture_output=True, text=True)
        return src, r.returncode, r.stdout + r.stderr

    failed = 0
    start = time.monotonic()
    # The CPU of the compilers run from here on (a shell that ends by running this script
    # hands it the times of the children it ran before).
    before = os.times()
    with concurrent.futures.ThreadPoolExecutor(max_workers=opts.jobs) as pool:
        for src, rc, output in pool.map(run, sorted(jobs)):
            if rc != 0:
                failed += 1
                print(f"FAILED: {os.path.relpath(src, root)}\n{output}", flush=True)
            elif output.strip():
                print(output, end="", flush=True)  # warnings
    if deps:
        shutil.rmtree(deps, ignore_errors=True)
    name = (opts.compiler or "the tree's compiler") + (" for arm64" if opts.arm64 else "")
    what = "sources of engine/ and game/ whose code depends on the machine" if opts.arch_dependent \
        else "sources of engine/ and game/"
    with_pch = sum(1 for _, cmd in jobs.values() if "-include" in cmd)
    if with_pch:
        what += f" ({with_pch} with the precompiled C++ library header)"
    t = os.times()
    cpu = t.children_user + t.children_system - before.children_user - before.children_system
    print(f"compile_each: {len(jobs) - failed} of {len(jobs)} {what} compile on their own "
          f"with {name} ({time.monotonic() - start:.0f} s wall, {cpu:.0f} s CPU)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
