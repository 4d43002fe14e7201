#!/usr/bin/env python3
"""Checks that the game's shared library exports JNI_OnLoad and the activity's native methods.

usage: check_exports.py LIBRARY
"""
import subprocess
import sys

NAMES = ["JNI_OnLoad"] + ["Java_com_brenmoorinteractive_AppActivity_" + n for n in (
    "nativeExecute", "nativeExecuteWithString", "nativeDeleteFunction", "nativeRelease",
    "nativeSetIntegerValue", "nativeSetUserDefaultBoolForKey", "nativeSavePaylogCache",
    "nativeRemovePaylogCache")]


def main():
    out = subprocess.run(["nm", "-D", "--defined-only", sys.argv[1]], check=True, capture_output=True, text=True).stdout
    exported = {line.split()[-1] for line in out.splitlines() if line.strip()}
    missing = [n for n in NAMES if n not in exported]
    for name in missing:
        print("not exported: " + name)
    sys.exit(1 if missing else 0)


if __name__ == "__main__":
    main()
