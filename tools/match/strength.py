#!/usr/bin/env python3
"""Measures Kairo's strength against a fixed opponent as a function of the
playouts per move, for one or more builds of the engine, and plots it.

For every board size, build ("variant") and playout count it plays a match
with match.py (alternating colours, GNU Go as referee, games seeded by their
index), keeps the match's JSON in the output folder and reuses it on the next
run when it already holds enough games, so an interrupted report resumes
where it stopped. Then it writes strength.md (the table of the matches) and
strength.png (win rate against playouts with 95% intervals, one panel per
size; needs gnuplot).

Example (what tools/strength.sh runs):
  tools/match/strength.py --variant shipped=build/release/tools/kairo \\
      --variant provisional=build/provisional/tools/kairo \\
      --points 9:250,1000,4000,10000 --points 19:500,2000 --games 9:60 --games 19:16 \\
      --games-at 9:10000:100 -j 4 --out build/strength
"""
import argparse
import json
import os
import shlex
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def parse_points(items):
    points = {}
    for item in items:
        size, _, counts = item.partition(":")
        points[int(size)] = [int(c) for c in counts.split(",") if c]
    return points


def parse_games(items):
    games = {}
    for item in items:
        size, _, count = item.partition(":")
        games[int(size)] = int(count)
    return games


def parse_games_at(items):
    games = {}
    for item in items:
        size, playouts, count = item.split(":")
        games[(int(size), int(playouts))] = int(count)
    return games


def match_file(out, size, variant, playouts):
    return os.path.join(out, f"size{size}-{variant}-{playouts}.json")


def load(path):
    try:
        with open(path) as f:
            return json.load(f)["summary"]
    except (OSError, ValueError, KeyError):
        return None


def play(args, size, variant, binary, playouts, games, path):
    summary = load(path)
    if summary is not None and summary["games"] >= games:
        return summary
    komi = 7.0 if size == 9 else 7.5
    engine = f"{shlex.quote(binary)} gtp --playouts {playouts} --seed {{game}}"
    command = [sys.executable, os.path.join(HERE, "match.py"), "--engine1", engine, "--engine2", args.opponent,
               "--name1", variant, "--name2", args.opponent_name, "--size", str(size), "--komi", str(komi),
               "--games", str(games), "-j", str(args.jobs), "--json", path,
               "--sgf-dir", os.path.join(args.out, "sgf", f"size{size}-{variant}-{playouts}")]
    print(f"== {size}x{size}, {variant}, {playouts} playouts a move: {games} games", flush=True)
    subprocess.run(command, check=True)
    return load(path)


def table(rows):
    lines = ["| size | data | playouts a move | games | wins | win rate | 95% interval | Elo (95%) |",
             "|---|---|---|---|---|---|---|---|"]
    for size, variant, playouts, s in rows:
        low, high = s["interval95"]
        elo_low, elo_high = s["elo95"]
        lines.append(f"| {size}x{size} | {variant} | {playouts} | {s['games']} | {s['wins']} | "
                     f"{s['score']:.3f} | {low:.3f} to {high:.3f} | {s['elo']:+.0f} ({elo_low:+.0f} to {elo_high:+.0f}) |")
    return "\n".join(lines) + "\n"


def plot(rows, sizes, variants, out, opponent_name):
    gnuplot = shutil.which("gnuplot")
    if not gnuplot:
        print("gnuplot not found: no plot (install gnuplot-nox)", file=sys.stderr)
        return None
    data_files = {}
    for size in sizes:
        for variant in variants:
            pts = sorted((p, s) for sz, v, p, s in rows if sz == size and v == variant)
            if not pts:
                continue
            path = os.path.join(out, f"plot-{size}-{variant}.dat")
            with open(path, "w") as f:
                for p, s in pts:
                    f.write(f"{p} {s['score']} {s['interval95'][0]} {s['interval95'][1]}\n")
            data_files[(size, variant)] = path
    png = os.path.join(out, "strength.png")
    script = [f"set terminal pngcairo size {560 * len(sizes)},480 font 'Sans,10'",
              f"set output '{png}'",
              f"set multiplot layout 1,{len(sizes)}",
              "set logscale x", "set yrange [0:1]", "set offsets graph 0.05, graph 0.05, 0, 0",
              "set grid", "set key top left",
              "set xlabel 'playouts per move'", f"set ylabel 'win rate against {opponent_name}'"]
    for size in sizes:
        series = [(v, data_files[(size, v)]) for v in variants if (size, v) in data_files]
        script.append(f"set title '{size}x{size}'")
        if not series:
            script.append("plot 2 notitle")
            continue
        parts = []
        for i, (v, path) in enumerate(series):
            parts.append(f"'{path}' using 1:2:3:4 with yerrorlines lt {i + 1} lw 2 pt 7 title '{v}'")
        script.append("plot " + ", ".join(parts))
    script.append("unset multiplot")
    subprocess.run([gnuplot], input="\n".join(script) + "\n", text=True, check=True)
    return png


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--variant", action="append", required=True, metavar="NAME=KAIRO",
                        help="a build of the engine: its name and its kairo program")
    parser.add_argument("--points", action="append", required=True, metavar="SIZE:N,N,...",
                        help="playouts per move to measure on a board size")
    parser.add_argument("--games", action="append", default=[], metavar="SIZE:GAMES",
                        help="games per match on a size (default 40)")
    parser.add_argument("--games-at", action="append", default=[], metavar="SIZE:PLAYOUTS:GAMES",
                        help="games for one playout count on a size")
    gnugo = shutil.which("gnugo") or "/usr/games/gnugo"
    parser.add_argument("--opponent", default=f"{gnugo} --mode gtp --level 10", help="the opponent's command")
    parser.add_argument("--opponent-name", default="gnugo-10", help="the opponent's name in the report")
    parser.add_argument("-j", "--jobs", type=int, default=4, help="games played at once")
    parser.add_argument("--out", default="build/strength", help="folder for the matches, the table and the plot")
    parser.add_argument("--report-only", action="store_true", help="play nothing; report the matches on file")
    args = parser.parse_args()
    variants = []
    binaries = {}
    for item in args.variant:
        name, _, binary = item.partition("=")
        variants.append(name)
        binaries[name] = binary
    points = parse_points(args.points)
    games = parse_games(args.games)
    games_at = parse_games_at(args.games_at)
    os.makedirs(args.out, exist_ok=True)
    sizes = sorted(points)
    rows = []
    for size in sizes:
        for playouts in points[size]:
            for variant in variants:
                path = match_file(args.out, size, variant, playouts)
                n = games_at.get((size, playouts), games.get(size, 40))
                s = load(path) if args.report_only else play(args, size, variant, binaries[variant], playouts, n, path)
                if s is not None:
                    rows.append((size, variant, playouts, s))
    text = table(rows)
    with open(os.path.join(args.out, "strength.md"), "w") as f:
        f.write(text)
    print(text, end="")
    png = plot(rows, sizes, variants, args.out, args.opponent_name)
    if png:
        print(f"plot: {png}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
