#!/usr/bin/env python3
"""Prints the third-party parts of Qt that a Qt build used, with their licences.

usage: qt-attributions.py SOURCE BUILD

Qt's source names the parts of other projects it holds in qt_attribution.json
files, an entry for each part, most with the files it is in. A file counts as
used when the build in BUILD compiled or included it (ninja's dependency log)
or named it as an input (build.ninja, for resources). An entry is printed when
one of its files, or its folder where it names none, was used; an entry of a
folder under src/3rdparty is printed whenever that folder was used, so as not
to miss a part whose files are named loosely. Qt Test is left out: the
programs do not contain it.

The files are not strict JSON (line breaks inside strings, repeated keys, of
which the last counts), which the standard parser reads when told to.
"""

import json
import os
import subprocess
import sys


def used_paths(source, build):
    """Every file the build used, and every folder above one."""
    deps = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True,
                          capture_output=True, text=True).stdout
    paths = [line.strip() for line in deps.splitlines() if line.startswith("    ")]
    with open(os.path.join(build, "build.ninja"), encoding="utf-8", errors="replace") as f:
        for line in f:
            paths += [word for word in line.split() if word.startswith(source + "/")]
    used = set()
    for path in paths:
        path = os.path.normpath(os.path.join(build, path))
        while path not in used and path != os.path.dirname(path):
            used.add(path)
            path = os.path.dirname(path)
    return used


def words(value):
    """A field that is a text of names, or a list of them."""
    if isinstance(value, list):
        return [str(item) for item in value]
    return str(value or "").replace(",", " ").split()


def lines(value):
    if isinstance(value, list):
        return [str(item) for item in value]
    return str(value or "").splitlines()


def licence_files(entry, folder, source):
    """The entry's licence texts as (name to show, path): its own files, or
    else, as newer Qt has them, those of its SPDX identifiers in LICENSES/."""
    names = words(entry.get("LicenseFile")) + words(entry.get("LicenseFiles"))
    if names:
        return [(name, os.path.normpath(os.path.join(folder, name))) for name in names]
    found = []
    for spdx in str(entry.get("LicenseId", "")).replace("(", " ").replace(")", " ").split():
        name = os.path.join("LICENSES", spdx + ".txt")
        if spdx not in ("AND", "OR", "WITH") and os.path.isfile(os.path.join(source, name)):
            found.append((name, os.path.join(source, name)))
    return found


def wanted(entry, folder, source, used):
    names = words(entry.get("Files") or entry.get("Path"))
    if not names:
        return folder in used
    if any(os.path.normpath(os.path.join(folder, name)) in used for name in names):
        return True
    return folder.startswith(os.path.join(source, "src", "3rdparty") + os.sep) and folder in used


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.splitlines()[2])
    source = os.path.abspath(sys.argv[1])
    build = os.path.abspath(sys.argv[2])
    used = used_paths(source, build)

    files = []
    for folder, subfolders, names in os.walk(os.path.join(source, "src")):
        subfolders.sort()
        if "qt_attribution.json" in names and "testlib" not in os.path.relpath(
                folder, source).split(os.sep):
            files.append(os.path.join(folder, "qt_attribution.json"))

    out = sys.stdout
    out.write("Third-party parts of Qt in vantorel.exe\n"
              "=======================================\n\n"
              "The source of Qt @QT_VERSION@ names these parts of other projects, with their\n"
              "licences, in the modules that vantorel.exe is linked with (Qt Core, Qt Gui,\n"
              "Qt Widgets and their plugins). Each is listed with the folder of Qt's source\n"
              "it is in.\n\n\n")
    shown = set()
    count = 0
    for path in sorted(files):
        folder = os.path.dirname(path)
        with open(path, encoding="utf-8") as f:
            data = json.loads(f.read(), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            if not entry.get("Name") or not wanted(entry, folder, source, used):
                continue
            count += 1
            out.write(f"{entry['Name']} ({os.path.relpath(folder, source)})\n")
            if entry.get("QtUsage"):
                out.write(f"  {' '.join(lines(entry['QtUsage']))}\n")
            if entry.get("License"):
                out.write(f"  Licence: {entry['License']}\n")
            for line in lines(entry.get("Copyright")):
                out.write(f"    {line.strip()}\n" if line.strip() else "\n")
            for name, licence in licence_files(entry, folder, source):
                if licence in shown:
                    continue
                shown.add(licence)
                out.write(f"\n  --- {name} ---\n")
                with open(licence, encoding="utf-8", errors="replace") as f:
                    for line in f.read().splitlines():
                        out.write(f"  {line}".rstrip() + "\n")
            out.write("\n\n")
    if count == 0:
        sys.exit(f"qt-attributions.py: no third-party part of Qt is used in {build}")


if __name__ == "__main__":
    main()
