#!/usr/bin/env python3
"""An idle level must not grow the game: level 5 left alone for two simulated
hours (it logs a line every frame) may take at most 2 MB more memory at its
peak than the same level left for ten minutes.

    idle_memory.py BINARY
"""
import resource
import subprocess
import sys

FPS = 60
LIMIT_MB = 2.0


def peak_rss_mb(binary, minutes):
    """Peak resident memory of one headless run, from the kernel's own count."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    subprocess.run([binary, "--headless", "--quiet", "--level", "5", "--frames", str(minutes * 60 * FPS)],
                   check=True, stdout=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    # ru_maxrss of the children is the largest of them: run the shorter one first.
    return max(before, after) / 1024.0


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip())
        return 2
    short = peak_rss_mb(sys.argv[1], 10)
    long = peak_rss_mb(sys.argv[1], 120)
    growth = long - short
    print(f"idle level 5: peak {short:.1f} MB after 10 minutes, {long:.1f} MB after 2 hours: +{growth:.2f} MB")
    return 0 if growth < LIMIT_MB else 1


if __name__ == "__main__":
    sys.exit(main())
