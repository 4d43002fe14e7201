#!/usr/bin/env python3
"""Writes the reduced form of the activity: the source with the named methods left out.

usage: strip_methods.py SOURCE OUTPUT NAME...
A method is the block from the line "// @method NAME" to the line "// @end NAME".
"""
import os
import re
import sys


def main():
    source, output, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    for name in names:
        pattern = re.compile(r"^[ \t]*// @method %s\n.*?^[ \t]*// @end %s\n" % (re.escape(name), re.escape(name)),
                             re.M | re.S)
        text, count = pattern.subn("", text)
        if count != 1:
            sys.exit("strip_methods.py: method %s found %d times" % (name, count))
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
