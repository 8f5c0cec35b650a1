#!/usr/bin/env python3
"""Checks that every #include "..." under src/ runs downward.

Each folder of src/ is a layer and may include only itself and the layers
listed for it below (see ARCHITECTURE.md). Private headers are for their
own folder only: a "*_internal.h" for the files under its folder, a header
of one operating system's code (platform/posix/, platform/win32/) for the
files beside it. An include that runs up or sideways or reaches into
another folder's private header is reported as file:line and the check
fails.

    scripts/check-layers.py [SOURCE_ROOT]
"""
import os
import re
import sys

# Layer -> the layers it may include besides itself. A file belongs to the
# longest layer folder that holds it (src/tables/ntx/ntx.h is tables/ntx).
ALLOWED = {
    "platform": [],
    "base": ["platform"],
    "tables/dbf": ["base", "platform"],
    "tables/keyexpr": ["tables/dbf", "base", "platform"],
    "tables/ntx": ["base", "platform"],
    "tables": ["tables/dbf", "tables/keyexpr", "tables/ntx", "base", "platform"],
    "console": ["base", "platform"],
    "recovery": ["base", "platform"],
    "run": ["tables", "tables/dbf", "tables/keyexpr", "tables/ntx", "console", "recovery", "base", "platform"],
}
_APPLICATION = ["conversion", "discovery", "definitions", "driver"]
for i, layer in enumerate(_APPLICATION):
    ALLOWED[layer] = _APPLICATION[:i][::-1] + ["run"] + ALLOWED["run"]

# Folders whose headers only the files in the same folder may include.
PRIVATE_FOLDERS = ["platform/posix", "platform/win32"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """The layer of a path relative to src/, or None when it has none."""
    best = None
    for layer in ALLOWED:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def private_fault(own_path, target):
    """Why `own_path` may not include the private header `target`, or None."""
    target_folder = os.path.dirname(target)
    own_folder = os.path.dirname(own_path)
    if os.path.basename(target).endswith("_internal.h"):
        if own_folder != target_folder and not own_folder.startswith(target_folder + "/"):
            return f"\"{target}\" is private to {target_folder}/"
    if target_folder in PRIVATE_FOLDERS and own_folder != target_folder:
        return f"\"{target}\" is private to {target_folder}/"
    return None


def check(src):
    faults = []
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            own = layer_of(rel)
            if own is None:
                faults.append(f"{full}:1: folder belongs to no layer")
                continue
            with open(full, encoding="latin-1") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = layer_of(m.group(1))
                    if target is None:
                        faults.append(f"{full}:{number}: \"{m.group(1)}\" is in no layer")
                    elif target != own and target not in ALLOWED[own]:
                        faults.append(f"{full}:{number}: {own} may not include {target} (\"{m.group(1)}\")")
                    else:
                        why = private_fault(rel, m.group(1))
                        if why:
                            faults.append(f"{full}:{number}: {why}")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    src = os.path.join(root, "src")
    if not os.path.isdir(src):
        print(f"no src folder under {root}", file=sys.stderr)
        return 2
    faults = check(src)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layering", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
