#!/usr/bin/env python3
"""Checks a built deliverable against its declaration, after it is linked.

  links:   its DT_NEEDED entries are exactly its declared links (the deliverables it names, and the sonames of
           the package libraries it names), apart from the C and C++ runtime; and the deliverables among them are
           exactly those of its deliverable line (cmake/deliverable-links.txt, or --lines FILE), where the system
           and vendor libraries it declares as packages are not listed;
  exports: every name its dynamic symbol table defines is declared in its public headers (or in the project
           headers they include), apart from its version stamp.

A failure names the extra and the missing entries and fails the build.

  check-library.py --lib FILE --readelf PROG --cc PROG [--cflag F]... --source-dir DIR
                   [--link SONAME]... [--package FILE]... [--header FILE]... [--include DIR]... [--lines FILE]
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

DELIVERABLE_LINES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "deliverable-links.txt")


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


def deliverable_lines(path):
    """Each deliverable's line: its name and the set of deliverables it links against."""
    lines = {}
    with open(path, encoding="utf-8") as f:
        for raw in f:
            text = raw.split("#", 1)[0].strip()
            if text:
                name, _, links = text.partition(":")
                lines[name.strip()] = set(links.split())
    return lines


def stem(soname):
    """The library's name without its file suffix: libpvvalue.so.rh9 is libpvvalue."""
    return soname.split(".so", 1)[0]


def line_faults(name, actual, lines, path):
    """What the library links beyond or short of its deliverable line; the entries that are no deliverable
    (system and vendor libraries) are the build file's to declare."""
    own = stem(name)
    if own not in lines:
        return ["has no deliverable line in %s" % path]
    linked = {stem(n): n for n in actual if stem(n) in lines}
    faults = []
    outside = sorted(n for s, n in linked.items() if s not in lines[own])
    if outside:
        faults.append("links outside its deliverable line: " + ", ".join(outside))
    # Named as the library's own file is named (the deliverables share one suffix).
    lacking = sorted(n + name[len(own):] for n in lines[own] - set(linked))
    if lacking:
        faults.append("deliverable line links it lacks: " + ", ".join(lacking))
    return faults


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
    parser.add_argument("--lines", default=DELIVERABLE_LINES)
    args = parser.parse_args()

    name = os.path.basename(args.lib)
    faults = []

    expected = set(args.link) | {soname(args.readelf, p) for p in args.package}
    actual = set(needed(args.readelf, args.lib)) - RUNTIME
    if actual - expected:
        faults.append("links it does not declare: " + ", ".join(sorted(actual - expected)))
    if expected - actual:
        faults.append("declared links it lacks: " + ", ".join(sorted(expected - actual)))
    faults += line_faults(name, actual, deliverable_lines(args.lines), args.lines)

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
