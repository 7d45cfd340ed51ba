#!/usr/bin/python3
"""Checks that includes point only down the layers of the source tree.

binding <- core <- kernels <- elementary, gamma, integrals, bessel <- plugin;
binding <- host <- web <- cli: a file may include headers of its own folder
and of the folders below it, never of a folder above it or beside it. The
four families are siblings: none includes another's headers. host/ is the
runtime both hosts share (loading the plug-in, the session, the entry
tracker); cli/ holds the program, which starts the prompt, --each or the web
host. Prints each offending include and exits 1 when there is one.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Each folder with the folders it may include from.
BELOW = {
    "binding": set(),
    "core": {"binding"},
    "kernels": {"binding", "core"},
    "elementary": {"binding", "core", "kernels"},
    "gamma": {"binding", "core", "kernels"},
    "integrals": {"binding", "core", "kernels"},
    "bessel": {"binding", "core", "kernels"},
    "plugin": {"binding", "core", "kernels", "elementary", "gamma", "integrals", "bessel"},
    "host": {"binding"},
    "web": {"binding", "host"},
    "cli": {"binding", "host", "web"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.M)


def offences():
    found = []
    for folder, allowed in sorted(BELOW.items()):
        path = os.path.join(ROOT, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp", ".cc")):
                continue
            with open(os.path.join(path, name)) as f:
                for target in INCLUDE.findall(f.read()):
                    if target != folder and target not in allowed:
                        found.append("%s/%s includes from %s/" % (folder, name, target))
    return found


def main():
    found = offences()
    for line in found:
        print(line)
    print("include layers: %d offending includes" % len(found))
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
