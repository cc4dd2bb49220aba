#!/usr/bin/env python3
"""Checks the compiled Android shell against the API levels of what it calls, the way Android
Lint's NewApi check reads the source: every reference to a class or member newer than the
minimum SDK must sit in a method that compares Build.VERSION.SDK_INT with that level or a higher
one, in an override of a callback of that level or newer, or in a class named ...ApiN with N at
least that level.

    check_api_levels.py JAVAP MIN_SDK LEVELS_FILE CLASS_DIR
"""
import pathlib
import re
import subprocess
import sys


def read_levels(path):
    members, callbacks = {}, {}
    for line in pathlib.Path(path).read_text().splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        words = line.split()
        table = callbacks if words[0] == "callback" else members
        table[words[-2]] = int(words[-1])
        if table is callbacks:
            members[words[-2]] = int(words[-1])
    return members, callbacks


REFERENCE = re.compile(r"//\s*(?:Method|InterfaceMethod|Field|class)\s+(\S+)")
HEADER = re.compile(r"^  \S.*\(.*\).*;$|^  static \{\};$")
SDK_INT = "android/os/Build$VERSION.SDK_INT:I"
CONSTANT = re.compile(r"\b(?:bipush|sipush)\s+(\d+)|\biconst_(\d)")


def methods(text):
    """(name and descriptor, lines of code) of each method in javap's text of one class."""
    name, descriptor, code = None, None, []
    for line in text.splitlines():
        if HEADER.match(line):
            if name:
                yield name + descriptor, code
            head = line.split("(")[0].split()
            name, descriptor, code = head[-1] if head else "<clinit>", "", []
        elif line.strip().startswith("descriptor:") and name and not descriptor:
            descriptor = line.split(":", 1)[1].strip()
        elif name:
            code.append(line)
    if name:
        yield name + descriptor, code


def disassemble(javap, class_files):
    """javap's text of each class file, in one run of javap."""
    text = subprocess.run([javap, "-c", "-p", "-s"] + [str(f) for f in class_files], check=True,
                          capture_output=True, text=True).stdout
    return re.split(r"^Compiled from .*$", text, flags=re.MULTILINE)[1:]


def level_of(reference, members):
    owner, _, member = reference.partition(".")
    member = member.replace(":", "")
    if reference in members:
        return members[reference]
    if owner + "." + member in members:
        return members[owner + "." + member]
    if owner in members:
        return members[owner]
    if owner.startswith("com/vantoquell/") and member:
        # A member inherited from an Android class, called through the shell's own class.
        return max((lvl for key, lvl in members.items() if key.endswith("." + member)), default=0)
    return 0


def main():
    javap, min_sdk = sys.argv[1], int(sys.argv[2])
    members, callbacks = read_levels(sys.argv[3])
    faults = []
    class_files = sorted(pathlib.Path(sys.argv[4]).rglob("com/vantoquell/*/*.class"))
    for class_file, text in zip(class_files, disassemble(javap, class_files)):
        named = re.search(r"Api(\d+)(?:\$|$)", class_file.stem)
        class_level = int(named.group(1)) if named else min_sdk
        for method, code in methods(text):
            allowed = class_level
            for key, level in callbacks.items():
                if key.split(".", 1)[1] == method:
                    allowed = max(allowed, level)
            # The level compared with right after each read of SDK_INT.
            for i, line in enumerate(code):
                if SDK_INT in line and i + 1 < len(code):
                    found = CONSTANT.search(code[i + 1])
                    if found:
                        allowed = max(allowed, int(found.group(1) or found.group(2)))
            for line in code:
                found = REFERENCE.search(line)
                if not found:
                    continue
                level = level_of(found.group(1).replace('"', ""), members)
                if level > allowed:
                    faults.append(f"{class_file.name} {method}: {found.group(1)} needs API {level}"
                                  f", reachable at {allowed}")
    for fault in faults:
        print(fault)
    print(f"API levels: {len(faults)} unguarded references")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
