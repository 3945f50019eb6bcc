#!/usr/bin/env python3
"""GNU Go as the oracle of final scores: the counted games of a collection.

Loads the counted games (a result with a margin) of an SGF collection with one
game per line into GNU Go (`loadsgf`, then `final_score` and
`final_status_list dead`, territory scoring unless --area) and, with --engine,
into a second GTP engine (by default the `kairo` program's judge), and
compares the three counts: the record's, GNU Go's and the engine's.

Prints GNU Go's own share of games with the record's winner and exact margin,
the engine's, and a table of the engine's misses (games where its score is not
the record's) by class:

  our error            GNU Go counts as the record, the engine does not
  record or unfinished GNU Go counts as the engine, the record differs (a
                       count written otherwise than the stones say, or a game
                       stopped before it was finished)
  all differ, same dead  all three differ, GNU Go and the engine take off the
                       same stones (a boundary or dame counted otherwise)
  all differ, other dead all three differ and so do the dead stones

each split by whether the engine names the record's winner. --lines takes the
games from `kairo final-status --list` output (its "line N:" rows) instead of
the first COUNT counted games; --out writes one row per game. It also counts
the misses where one side sees a seki that the other takes off as dead.

    taskset -c 6-8 python3 tools/judge/gnugo_oracle.py -j 3 \\
        --engine "build/release/tools/kairo gtp" ../shared/data/sgf19/train-01.sgf
"""
import argparse
import concurrent.futures
import os
import re
import shlex
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "match"))
from ownership import Gtp  # noqa: E402  (the GTP client over pipes)

RESULT = re.compile(r"RE\[([BW])\+([0-9]+(?:\.[0-9]+)?)\]")


def score(text):
    """A GTP final_score in half points from Black's view, None if not one."""
    m = re.match(r"^([BW])\+([0-9]+(?:\.[0-9]+)?)$", text.strip())
    if text.strip() == "0":
        return 0
    if not m:
        return None
    half = round(2 * float(m.group(2)))
    return half if m.group(1) == "B" else -half


def counted_games(path, count, lines):
    """(line number, text, recorded half points) of the games asked for."""
    games = []
    with open(path) as f:
        for number, text in enumerate(f):
            m = RESULT.search(text)
            if not m:
                continue
            if lines is not None and number not in lines:
                continue
            half = round(2 * float(m.group(2)))
            games.append((number, text, half if m.group(1) == "B" else -half))
            if lines is None and len(games) >= count:
                break
    return games


def listed_lines(path):
    with open(path) as f:
        return {int(m.group(1)) for m in re.finditer(r"^line (\d+):", f.read(), re.M)}


class Worker(threading.local):
    engines = None


def judge(engine, sgf):
    """(score, dead stones, stones in seki) of the engine on the game."""
    ok, answer = engine.send("loadsgf " + sgf)
    if not ok:
        return None, None, None
    ok, text = engine.send("final_score")
    total = score(text) if ok else None
    ok, text = engine.send("final_status_list dead")
    dead = frozenset(text.split()) if ok else None
    ok, text = engine.send("final_status_list seki")
    seki = frozenset(text.split()) if ok else frozenset()
    return total, dead, seki


def classify(row):
    """The class of a game where the engine's score is not the record's."""
    recorded, gnugo, ours = row["recorded"], row["gnugo"], row["ours"]
    if gnugo == recorded:
        return "our error"
    if gnugo == ours:
        return "record or unfinished"
    if row["gnugo_dead"] == row["ours_dead"]:
        return "all differ, same dead"
    return "all differ, other dead"


def winner(half):
    return half > 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("collection")
    parser.add_argument("--games", type=int, default=2000, help="counted games (default 2000)")
    parser.add_argument("--lines", help="only the games of a `kairo final-status --list` output")
    parser.add_argument("--engine", help="the engine compared, a command line (e.g. "
                        "\"build/release/tools/kairo gtp\")")
    parser.add_argument("--gnugo", default="/usr/games/gnugo")
    parser.add_argument("--level", type=int, help="GNU Go's level (default its own)")
    parser.add_argument("--area", action="store_true", help="area scoring for both")
    parser.add_argument("-j", "--jobs", type=int, default=1)
    parser.add_argument("--out", help="one row per game: line recorded gnugo ours class")
    args = parser.parse_args()

    lines = listed_lines(args.lines) if args.lines else None
    games = counted_games(args.collection, args.games, lines)
    gnugo_command = [args.gnugo, "--mode", "gtp"]
    if args.level is not None:
        gnugo_command += ["--level", str(args.level)]
    if args.area:
        gnugo_command.append("--chinese-rules")
    engine_command = shlex.split(args.engine) if args.engine else None
    if engine_command and args.area:
        engine_command += ["--rules", "area"]

    worker = Worker()
    every = []
    lock = threading.Lock()
    directory = tempfile.mkdtemp(prefix="gnugo-oracle-")

    def one(game):
        number, text, recorded = game
        if worker.engines is None:
            worker.engines = [Gtp(gnugo_command)] + ([Gtp(engine_command)] if engine_command else [])
            with lock:
                every.extend(worker.engines)
        sgf = os.path.join(directory, "%d.sgf" % number)
        with open(sgf, "w") as f:
            f.write(text)
        start = time.process_time()
        gnugo, gnugo_dead, gnugo_seki = judge(worker.engines[0], sgf)
        ours, ours_dead, ours_seki = (judge(worker.engines[1], sgf) if engine_command
                                      else (None, None, None))
        os.unlink(sgf)
        return {"line": number, "recorded": recorded, "gnugo": gnugo, "gnugo_dead": gnugo_dead,
                "gnugo_seki": gnugo_seki, "ours": ours, "ours_dead": ours_dead,
                "ours_seki": ours_seki}

    start = time.time()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        rows = list(pool.map(one, games))
    for engine in every:
        engine.close()
    os.rmdir(directory)
    seconds = time.time() - start

    rows = [r for r in rows if r["gnugo"] is not None and (not engine_command or r["ours"] is not None)]
    n = len(rows)
    print("%d counted games of %s (%s scoring), %.0f s" %
          (n, args.collection, "area" if args.area else "territory", seconds))

    def rates(name, key):
        same = sum(winner(r[key]) == winner(r["recorded"]) for r in rows)
        exact = sum(r[key] == r["recorded"] for r in rows)
        print("%-8s same winner %d (%.2f%%), exact margin %d (%.2f%%)" %
              (name, same, 100.0 * same / max(1, n), exact, 100.0 * exact / max(1, n)))

    rates("GNU Go", "gnugo")
    if engine_command:
        rates("engine", "ours")
        same_dead = sum(r["gnugo_dead"] == r["ours_dead"] for r in rows)
        print("GNU Go and the engine: same score %d, same dead stones %d" %
              (sum(r["gnugo"] == r["ours"] for r in rows), same_dead))
        classes = {}
        for r in rows:
            if r["ours"] == r["recorded"]:
                continue
            r["class"] = classify(r)
            entry = classes.setdefault(r["class"], [0, 0])
            entry[0] += 1
            entry[1] += winner(r["ours"]) != winner(r["recorded"])
        print("the engine's misses by class: games (wrong winner)")
        for name in ("our error", "record or unfinished", "all differ, same dead",
                     "all differ, other dead"):
            games_, wrong = classes.get(name, [0, 0])
            print("  %-24s %4d (%d)" % (name, games_, wrong))
        # Seki seen by one side only: stones the engine takes off that GNU Go
        # leaves in seki, and stones in the engine's seki that GNU Go takes off.
        def seki_split(r):
            ours_dead, ours_seki = r["ours_dead"] or frozenset(), r["ours_seki"] or frozenset()
            gnugo_dead, gnugo_seki = r["gnugo_dead"] or frozenset(), r["gnugo_seki"] or frozenset()
            return ours_dead & gnugo_seki, ours_seki & gnugo_dead
        missed = [r for r in rows if r["ours"] != r["recorded"]]
        print("misses where the engine takes off stones GNU Go leaves in seki: %d (GNU Go "
              "counts as the record in %d); where it leaves in seki stones GNU Go takes off: %d" %
              (sum(bool(seki_split(r)[0]) for r in missed),
               sum(bool(seki_split(r)[0]) and r["gnugo"] == r["recorded"] for r in missed),
               sum(bool(seki_split(r)[1]) for r in missed)))
        both = sum(r["ours"] != r["recorded"] and r["gnugo"] != r["recorded"] for r in rows)
        print("misses of both: %d; of GNU Go alone: %d" %
              (both, sum(r["ours"] == r["recorded"] and r["gnugo"] != r["recorded"] for r in rows)))
    if args.out:
        with open(args.out, "w") as f:
            for r in rows:
                extra = ""
                if engine_command:
                    only_ours = sorted((r["ours_dead"] or frozenset()) - (r["gnugo_dead"] or frozenset()))
                    only_gnugo = sorted((r["gnugo_dead"] or frozenset()) - (r["ours_dead"] or frozenset()))
                    dead_seki, seki_dead = seki_split(r)
                    extra = (" %s ours-only:%s gnugo-only:%s ours-dead-gnugo-seki:%s"
                             " ours-seki-gnugo-dead:%s") % (
                        r.get("class", "exact").replace(" ", "_").replace(",", ""),
                        ",".join(only_ours), ",".join(only_gnugo), ",".join(sorted(dead_seki)),
                        ",".join(sorted(seki_dead)))
                f.write("%d %+.1f %+.1f %s%s\n" % (
                    r["line"], r["recorded"] / 2, r["gnugo"] / 2,
                    "%+.1f" % (r["ours"] / 2) if r["ours"] is not None else "-", extra))
    return 0


if __name__ == "__main__":
    sys.exit(main())
