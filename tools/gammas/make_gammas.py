#!/usr/bin/env python3
"""Writes the provisional gamma table of the standard feature set.

The gammas of the twelve small features ("Pass" .. "ShichoAtari", table
entries 0..85) are the values below; the trained data/Gammas.bin keeps them
unchanged. The pattern features and "LPF-Pattern" (entries 86..78441) get
1.0, which leaves a move's strength unchanged: the table of an engine that
knows no shape, the baseline against which `kairo train evaluate --data`
measures the trained one (see data/README.md). The last entry (78442) is
not read by the feature set and is 0.0.

    python3 tools/gammas/make_gammas.py OUTPUT
"""
import struct
import sys

GAMMA_COUNT = 78443
USED_GAMMAS = 78442

# Gammas of levels 1, 2, ... of each small feature, in the order of the set.
SMALL_FEATURES = [
    ("Pass", [0.254269, 187.566]),
    ("Capture", [37.438, 5.45236, 4.87691, 2.99544, 0.45431, 4.6213, 3.54982]),
    ("BorderDist", [0.859135, 1.65947, 1.32147, 1.07937]),
    ("MinDist", [1, 1.45441, 1.25787, 1.31678, 0.947088, 0.894647, 0.797805, 0.764859,
                 0.711987, 0.636369, 0.593949, 0.560315, 0.550909, 0.545841, 0.561071,
                 0.487124]),
    ("PreviousDist", [2.66183, 2.11314, 1.18342, 1.5082, 1.20154, 1.14628, 0.936077,
                      0.803417, 0.736876, 0.669018, 0.607121, 0.547819, 0.494215,
                      0.446383, 0.442858, 0.281386]),
    ("PPDist", [1, 1.67248, 1.72675, 1.3613, 1.50113, 1.34296, 1.34332, 1.1687, 1.15116,
                1.13186, 1.08692, 1.06721, 1.01677, 0.993416, 0.938156, 0.805128]),
    ("Eye", [0.077127]),
    ("Ko", [4.94864, 4.93672, 0.000990281, 107.034, 1.74391]),
    ("FormalTerritory", [0.092098]),
    ("Extension", [5.84067, 0.0392401, 1.30115, 0.146781]),
    ("SelfAtari", [0.0131557, 2.8709, 0.0753403, 0.0561217]),
    ("ShichoAtari", [23.4081, 27.2182, 6.97344, 2.85914, 3.08013, 138.323, 2.91102,
                     7.53792, 10.8536, 13.4525]),
]
LEVELS = [2, 7, 4, 16, 16, 16, 1, 5, 1, 4, 4, 10]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_gammas.py OUTPUT  (data/Gammas.bin holds the trained table)")
    out = sys.argv[1]
    gammas = []
    for (name, values), levels in zip(SMALL_FEATURES, LEVELS):
        if len(values) != levels:
            sys.exit(f"{name}: {len(values)} gammas for {levels} levels")
        gammas.extend(values)
    assert len(gammas) == 86
    gammas.extend([1.0] * (USED_GAMMAS - len(gammas)))
    gammas.append(0.0)
    assert len(gammas) == GAMMA_COUNT
    with open(out, "wb") as f:
        f.write(struct.pack(f"<{GAMMA_COUNT}f", *gammas))


if __name__ == "__main__":
    main()
