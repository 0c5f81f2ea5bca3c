#!/usr/bin/env python3
"""What each source file costs in Vantorel.exe, from a link map.

The shipped program is optimised across its files at the link, which leaves one object and no
per-file sizes. This links it once more from the ordinary code of the same objects (no
whole-program step), with a map, and sums the code, the constant data, the unwind tables and
the writable data each object brought. The figures are therefore a little larger than the
shipped ones, and in the same proportion file by file.

    python3 tools/size_map.py [build/windows]     # after the windows preset built Vantorel

Prints a Markdown table, largest first, and the totals by kind.
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile
from collections import defaultdict

KINDS = (".text", ".rdata", ".pdata", ".xdata", ".data")


def relink_with_map(build, map_path, exe_path):
    with open(os.path.join(build, "CMakeFiles", "Vantorel.dir", "link.txt")) as f:
        command = shlex.split(f.read().strip().splitlines()[-1])
    kept = []
    for argument in command:
        if argument in ("-flto", "-s") or argument.startswith("-Wl,@"):
            continue
        kept.append(argument)
    at = kept.index("-o")
    kept[at + 1] = exe_path
    kept += ["-fno-lto", "-Wl,-Map," + map_path]
    subprocess.run(kept, cwd=build, check=True)


def object_sizes(map_path):
    """Bytes by (object, kind) from the map's memory-map part."""
    with open(map_path) as f:
        lines = f.read().splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("Linker script and memory map"))
    sizes = defaultdict(int)
    output = None
    i = start
    while i < len(lines):
        line = lines[i]
        heading = re.match(r"^(\.\w+)\s", line)
        if heading:
            output = heading.group(1)
        # A long input-section name puts its address and size on the next line.
        if re.match(r"^ \.\S+$", line) and i + 1 < len(lines):
            line = line + " " + lines[i + 1].strip()
            i += 1
        # Counted by the input section's own kind: the unwind information is linked into the
        # read-only data section (cmake/read_only_data.ld).
        entry = re.match(r"^ (\.[^\s$]+)\S*\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S+)", line)
        if entry and output is not None and entry.group(1) in KINDS:
            sizes[(owner_of(entry.group(3)), entry.group(1))] += int(entry.group(2), 16)
        i += 1
    return sizes


def owner_of(path):
    """Our source file for our objects; the library's name for the rest."""
    member = re.search(r"\(([^)]+)\)$", path)
    name = member.group(1) if member else os.path.basename(path)
    if name.endswith(".cpp.obj"):
        return name[: -len(".obj")]
    library = re.search(r"([^/(]+\.a)\(", path)
    return library.group(1) if library else name


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/windows"
    with tempfile.TemporaryDirectory() as scratch:
        map_path = os.path.join(scratch, "Vantorel.map")
        relink_with_map(build, map_path, os.path.join(scratch, "Vantorel.exe"))
        sizes = object_sizes(map_path)
    owners = sorted({owner for owner, _ in sizes}, key=lambda o: -sum(sizes[(o, k)] for k in KINDS))
    print("| File | " + " | ".join(f"`{k}`" for k in KINDS) + " | Bytes |")
    print("|---|" + "---|" * (len(KINDS) + 1))
    totals = defaultdict(int)
    for owner in owners:
        row = [sizes[(owner, k)] for k in KINDS]
        if sum(row) == 0:
            continue
        group = "our code" if owner.endswith(".cpp") else "libraries (their code and data)"
        totals[group] += sum(row)
        print(f"| {owner} | " + " | ".join(str(v) for v in row) + f" | {sum(row)} |")
    print()
    for group, total in totals.items():
        print(f"{group}: {total} bytes")


if __name__ == "__main__":
    main()
