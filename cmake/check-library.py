#!/usr/bin/env python3
"""Checks a built deliverable against its declaration, after it is linked.

  links:   its DT_NEEDED entries are exactly its declared links (the deliverables it names, and the sonames of
           the package libraries it names), apart from the C and C++ runtime;
  exports: every name its dynamic symbol table defines is declared in its public headers (or in the project
           headers they include), apart from its version stamp.

A failure names the extra and the missing entries and fails the build.

  check-library.py --lib FILE --readelf PROG --cc PROG [--cflag F]... --source-dir DIR
                   [--link SONAME]... [--package FILE]... [--header FILE]... [--include DIR]...
"""
import argparse
import os
import re
import subprocess
import sys

# What the compiler's own runtime brings in; never part of a declaration.
RUNTIME = {"libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1", "ld-linux.so.2",
           "ld-linux-x86-64.so.2"}

IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


def readelf(prog, *args):
    return subprocess.run([prog, "-W", *args], check=True, capture_output=True, text=True).stdout


def needed(prog, lib):
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", readelf(prog, "-d", lib))


def soname(prog, lib):
    found = re.search(r"\(SONAME\)\s+Library soname: \[([^\]]+)\]", readelf(prog, "-d", lib))
    return found.group(1) if found else os.path.basename(lib)


def defined_symbols(prog, lib):
    names = set()
    for line in readelf(prog, "--dyn-syms", lib).splitlines():
        fields = line.split()
        # Num: Value Size Type Bind Vis Ndx Name
        if len(fields) < 8 or not fields[0].endswith(":") or fields[6] == "UND":
            continue
        if fields[4] in ("GLOBAL", "WEAK", "UNIQUE") and fields[3] != "SECTION":
            names.add(" ".join(fields[7:]).split("@")[0])
    return names


def declared_names(cc, cflags, headers, includes, source_dir):
    """Every identifier that the public headers, and the project's headers they include, put in a C unit."""
    unit = "".join('#include "%s"\n' % os.path.abspath(h) for h in headers)
    command = [cc, *cflags, "-E", "-x", "c", "-", *("-I" + d for d in includes)]
    text = subprocess.run(command, input=unit, check=True, capture_output=True, text=True).stdout
    root = os.path.abspath(source_dir) + os.sep
    names, ours = set(), False
    for line in text.splitlines():
        marker = re.match(r'# \d+ "([^"]+)"', line)
        if marker:
            ours = os.path.abspath(marker.group(1)).startswith(root)
        elif ours:
            names.update(IDENTIFIER.findall(re.sub(r'"(\\.|[^"\\])*"', "", line)))
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lib", required=True)
    parser.add_argument("--readelf", required=True)
    parser.add_argument("--cc", required=True)
    parser.add_argument("--cflag", action="append", default=[])
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--link", action="append", default=[])
    parser.add_argument("--package", action="append", default=[])
    parser.add_argument("--header", action="append", default=[])
    parser.add_argument("--include", action="append", default=[])
    args = parser.parse_args()

    name = os.path.basename(args.lib)
    faults = []

    expected = set(args.link) | {soname(args.readelf, p) for p in args.package}
    actual = set(needed(args.readelf, args.lib)) - RUNTIME
    if actual - expected:
        faults.append("links it does not declare: " + ", ".join(sorted(actual - expected)))
    if expected - actual:
        faults.append("declared links it lacks: " + ", ".join(sorted(expected - actual)))

    exported = {s for s in defined_symbols(args.readelf, args.lib) if not s.startswith("Morvath: ")}
    declared = declared_names(args.cc, args.cflag, args.header, args.include, args.source_dir)
    extra = exported - declared
    if extra:
        shown = sorted(extra)
        more = " (and %d more)" % (len(shown) - 20) if len(shown) > 20 else ""
        faults.append("exports not declared in %s: %s%s" % (
            ", ".join(os.path.basename(h) for h in args.header), ", ".join(shown[:20]), more))

    for fault in faults:
        print("%s: %s" % (name, fault), file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
