#!/usr/bin/env python3
"""kata-analyze's ownership against the final status of finished games.

Replays counted games (a result with a margin, not a resignation) of an SGF
collection with one game per line into `kairo gtp` and into GNU Go, lets Kairo
analyse the record's end position for the side to move with
`kata-analyze ... ownership true`, and compares the sign of every point's
ownership with GNU Go's final status of that point: a stone that stays is its
colour's, a dead stone the other colour's, territory its owner's; dame and seki
points are left out. Prints the share of points whose sign agrees, over all
games and over the games whose GNU Go count equals the recorded result, for
stones that stay, dead stones and territory apart.

    python3 tools/match/ownership.py --kairo build/release/tools/kairo \\
        --games 200 -j 6 ../shared/data/sgf19/train-01.sgf
"""
import argparse
import concurrent.futures
import re
import subprocess
import sys
import time

LETTERS = "ABCDEFGHJKLMNOPQRSTUVWXYZ"


def parse_game(line):
    """Size, komi, result, setup stones and moves of one SGF game, or None."""
    size = re.search(r"SZ\[(\d+)\]", line)
    size = int(size.group(1)) if size else 19
    komi = re.search(r"KM\[([-0-9.]+)\]", line)
    komi = float(komi.group(1)) if komi else 0.0
    result = re.search(r"RE\[([BW])\+([0-9.]+)\]", line)
    if not result:
        return None
    setup = []
    for colour, values in re.findall(r"A([BW])((?:\[[a-s]{2}\])+)", line):
        setup += [(colour, v) for v in re.findall(r"\[([a-s]{2})\]", values)]
    moves = re.findall(r";([BW])\[([a-s]{0,2})\]", line)
    sign = 1 if result.group(1) == "B" else -1
    return {"size": size, "komi": komi, "result": sign * float(result.group(2)),
            "setup": setup, "moves": moves}


def vertex(size, sgf):
    if sgf == "" or (size <= 19 and sgf == "tt"):
        return "pass"
    col, row = ord(sgf[0]) - 97, ord(sgf[1]) - 97
    return LETTERS[col] + str(size - row)


class Gtp:
    def __init__(self, command):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def write(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def read_answer(self):
        lines = []
        while True:
            line = self.process.stdout.readline()
            if line == "":
                raise RuntimeError("engine ended")
            line = line.rstrip("\n")
            if line == "" and lines:
                break
            if line or lines:
                lines.append(line)
        head = lines[0]
        return head[0] == "=", "\n".join([head[1:].strip()] + lines[1:]).strip()

    def send(self, line):
        self.write(line)
        return self.read_answer()

    def close(self):
        try:
            self.write("quit")
            self.process.wait(timeout=10)
        except Exception:
            self.process.kill()


def replay(engine, game):
    n = game["size"]
    engine.send(f"boardsize {n}")
    engine.send("clear_board")
    engine.send(f"komi {game['komi']}")
    black = [vertex(n, v) for c, v in game["setup"] if c == "B"]
    if black:
        engine.send("set_free_handicap " + " ".join(black))
    to_move = "B"
    for colour, v in game["moves"]:
        ok, _ = engine.send(f"play {colour} {vertex(n, v)}")
        if not ok:
            return None
        to_move = "W" if colour == "B" else "B"
    return to_move


def gnugo_truth(game, gnugo):
    """Black +1 / White -1 per vertex from GNU Go's final status, and its score."""
    engine = Gtp(gnugo.split())
    try:
        if replay(engine, game) is None:
            return None, None
        n = game["size"]
        truth = {}
        board = {}
        for colour in ("black", "white"):
            _, stones = engine.send(f"list_stones {colour}")
            for v in stones.split():
                board[v.upper()] = 1 if colour == "black" else -1
        for status in ("alive", "dead", "black_territory", "white_territory"):
            ok, text = engine.send(f"final_status_list {status}")
            if not ok:
                return None, None
            for v in text.split():
                v = v.upper()
                if status == "alive":
                    truth[v] = ("alive", board[v])
                elif status == "dead":
                    truth[v] = ("dead", -board[v])
                else:
                    truth[v] = ("territory", 1 if status == "black_territory" else -1)
        _, score = engine.send("final_score")
        m = re.match(r"([BW])\+([0-9.]+)", score)
        value = (1 if m.group(1) == "B" else -1) * float(m.group(2)) if m else 0.0
        return truth, value
    finally:
        engine.close()


def kairo_ownership(game, kairo, seconds):
    engine = Gtp(kairo)
    try:
        to_move = replay(engine, game)
        if to_move is None:
            return None, 0, 0.0
        engine.write(f"kata-analyze {to_move} 100 ownership true")
        time.sleep(seconds)
        engine.write("name")
        ok, text = engine.read_answer()  # the stream, closed by its blank line
        engine.read_answer()  # name's answer
        last = [line for line in text.splitlines() if "ownership" in line]
        if not ok or not last:
            return None, 0, 0.0
        line = last[-1]
        head, values = line.split(" ownership ", 1)
        values = [float(v) for v in values.split()]
        visits = sum(int(v) for v in re.findall(r" visits (\d+)", " " + head))
        lead = re.search(r" scoreLead ([-0-9.]+)", head)
        lead = float(lead.group(1)) if lead else 0.0
        n = game["size"]
        sign = 1 if to_move == "B" else -1
        owner = {}
        for i, v in enumerate(values):
            owner[LETTERS[i % n] + str(n - i // n)] = sign * v
        return owner, visits, sign * lead
    finally:
        engine.close()


def one_game(args, game):
    truth, gnugo_score = gnugo_truth(game, args.gnugo)
    if truth is None:
        return None
    owner, visits, lead = kairo_ownership(game, args.kairo.split() + ["gtp", "--threads", "1", "--memory", "256"],
                                    args.seconds)
    if owner is None:
        return None
    counts = {}
    for v, (kind, colour) in truth.items():
        agree, total = counts.get(kind, (0, 0))
        own = owner.get(v, 0.0)
        counts[kind] = (agree + ((own > 0) == (colour > 0) and own != 0), total + 1)
    return {"counts": counts, "points": game["size"] ** 2, "agreed": abs(gnugo_score - game["result"]) < 0.01, "visits": visits,
            "lead_error": abs(lead - game["result"])}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("files", nargs="+")
    parser.add_argument("--kairo", default="build/release/tools/kairo")
    parser.add_argument("--gnugo", default="/usr/games/gnugo --mode gtp")
    parser.add_argument("--games", type=int, default=200)
    parser.add_argument("--first", type=int, default=0, help="counted games skipped first")
    parser.add_argument("--seconds", type=float, default=3.0, help="analysis time per position")
    parser.add_argument("-j", type=int, default=1, help="games at once")
    args = parser.parse_args()

    games = []
    skipped = 0
    for path in args.files:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                game = parse_game(line)
                if game is None:
                    continue
                if skipped < args.first:
                    skipped += 1
                    continue
                games.append(game)
                if len(games) >= args.games:
                    break
        if len(games) >= args.games:
            break

    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.j) as pool:
        for r in pool.map(lambda g: one_game(args, g), games):
            if r is not None:
                results.append(r)

    def report(label, chosen):
        if not chosen:
            print(f"{label}: no games")
            return
        parts = []
        all_agree = all_total = 0
        for kind in ("alive", "dead", "territory"):
            agree = sum(r["counts"].get(kind, (0, 0))[0] for r in chosen)
            total = sum(r["counts"].get(kind, (0, 0))[1] for r in chosen)
            all_agree += agree
            all_total += total
            parts.append(f"{kind} {agree}/{total} = {agree / max(total, 1):.3f}")
        mean_visits = sum(r["visits"] for r in chosen) / len(chosen)
        board = sum(r["points"] for r in chosen)
        lead_error = sum(r["lead_error"] for r in chosen) / len(chosen)
        print(f"{label}: {len(chosen)} games, mean root visits {mean_visits:.0f}, "
              f"scoreLead of the first move off the recorded result by {lead_error:.1f} points on average; "
              f"points with a status {all_total} of {board} ({all_total / board:.3f}; the rest dame or seki); "
              f"agreeing {all_agree}/{all_total} = {all_agree / max(all_total, 1):.3f}; " + "; ".join(parts))

    report("all counted games", results)
    report("games GNU Go counts as recorded", [r for r in results if r["agreed"]])
    return 0


if __name__ == "__main__":
    sys.exit(main())
