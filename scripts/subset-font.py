#!/usr/bin/env python3
"""Cuts the CJK font down to the characters the game can show, for the browser
build's download: every character of the string tables, the scenes' texts and
the game's source (texts it builds itself), plus printable ASCII.

  scripts/subset-font.py FONT OUT [ROOT]
"""
import pathlib
import subprocess
import sys


def shown_characters(root: pathlib.Path) -> str:
    chars = {chr(c) for c in range(0x20, 0x7F)}
    files = list((root / "assets" / "My" / "lang").iterdir())
    files += (root / "assets" / "scenes").rglob("*.json")
    files += (root / "src").rglob("*.cpp")
    files += (root / "src").rglob("*.h")
    for path in sorted(files):
        chars.update(ch for ch in path.read_text(encoding="utf-8") if ord(ch) >= 0x80 and ch.isprintable())
    return "".join(sorted(chars))


def main() -> int:
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    font, out = sys.argv[1], pathlib.Path(sys.argv[2])
    root = pathlib.Path(sys.argv[3] if len(sys.argv) == 4 else pathlib.Path(__file__).resolve().parent.parent)
    out.parent.mkdir(parents=True, exist_ok=True)
    text = out.with_suffix(".chars.txt")
    text.write_text(shown_characters(root), encoding="utf-8")
    # The first face of a collection is the one the desktop build draws with.
    subprocess.run(["pyftsubset", font, "--font-number=0", f"--text-file={text}", f"--output-file={out}",
                    "--layout-features=", "--no-hinting", "--desubroutinize"], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
