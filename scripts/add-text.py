#!/usr/bin/env python3
"""Adds one interface text to both string tables (assets/My/lang/zh and en).

    scripts/add-text.py KEY "中文" "English"

The tables are one key=value per line, no empty line and no line break after
the last line; a repeated key breaks the table, so this refuses one.
"""
import fcntl
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "My", "lang")


def add(path, key, value):
    with open(path, "a+b") as f:
        fcntl.flock(f, fcntl.LOCK_EX)
        f.seek(0)
        data = f.read()
        lines = data.split(b"\n") if data else []
        keys = {line.split(b"=", 1)[0] for line in lines}
        if key.encode() in keys:
            sys.exit(f"{path}: key '{key}' is already there")
        entry = f"{key}={value}".encode()
        f.write((b"\n" if data else b"") + entry)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    key, zh, en = sys.argv[1:]
    for text in (key, zh, en):
        if "\n" in text or "\r" in text:
            sys.exit("texts are one line each")
    if "=" in key:
        sys.exit("a key cannot hold '='")
    add(os.path.join(ROOT, "zh"), key, zh)
    add(os.path.join(ROOT, "en"), key, en)


if __name__ == "__main__":
    main()
