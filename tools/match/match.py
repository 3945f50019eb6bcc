#!/usr/bin/env python3
"""Plays matches between two GTP engines, refereed by a third (GNU Go).

The engines alternate colours game by game. The referee checks every move
(an illegal move loses the game), keeps the clocks when a time system is set
(a flag fall loses the game) and scores finished games. Every game is saved
as SGF; the summary gives wins, losses, the 95% interval of the first
engine's score and the Elo difference it implies.

An engine command whose first word is "pachi" or "fuego" stands for that
peer engine at the path given by --pachi / --fuego (or the environment
variables KAIRO_PACHI / KAIRO_FUEGO: the program or its folder), set up to
search on one thread at the clock the match gives both engines (Pachi
"threads=1", Fuego "uct_param_search number_threads 1" and
"uct_param_player forced_opening_moves 0"); the words after the name are
passed on (Pachi: its arguments; Fuego: GTP commands joined by ";").
"{game}" in a command stands for the game's index, "{seed}" for index + 1.

Examples:
  tools/match/match.py --engine1 "build/release/tools/kairo gtp --playouts 1000" \\
      --engine2 "gnugo --mode gtp --level 10" --size 9 --games 100 -j 6 --sgf-dir games/
  KAIRO_PACHI=~/kairo-peers/pachi/pachi tools/match/match.py \\
      --engine1 "build/release/tools/kairo gtp --rules area --seed {seed}" --engine2 pachi \\
      --size 9 --absolute 60 --games 100 -j 6 --sgf-dir games/
"""

import argparse
import concurrent.futures
import json
import math
import os
import select
import shlex
import shutil
import subprocess
import sys
import threading
import time

COLUMNS = "ABCDEFGHJKLMNOPQRSTUVWXYZ"


class EngineError(Exception):
    """The engine died, answered garbage or did not answer in time."""


class Gtp:
    """A GTP engine as a child process, one command at a time."""

    def __init__(self, command, name, log=None, cwd=None):
        self.name = name
        self.command = command
        self.process = subprocess.Popen(
            shlex.split(command), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=log if log else subprocess.DEVNULL, bufsize=0, cwd=cwd)
        self.buffer = b""

    def send(self, command, timeout=None):
        """Sends a command; returns (success, text). Raises EngineError when the
        engine dies or gives no answer within timeout seconds."""
        try:
            self.process.stdin.write((command + "\n").encode())
            self.process.stdin.flush()
        except (BrokenPipeError, OSError):
            raise EngineError(f"{self.name} is gone")
        deadline = None if timeout is None else time.monotonic() + timeout
        fd = self.process.stdout.fileno()
        while b"\n\n" not in self.buffer.replace(b"\r", b""):
            wait = None if deadline is None else deadline - time.monotonic()
            if wait is not None and wait <= 0:
                raise EngineError(f"{self.name} did not answer {command!r} in time")
            ready, _, _ = select.select([fd], [], [], wait)
            if not ready:
                continue
            chunk = os.read(fd, 65536)
            if not chunk:
                raise EngineError(f"{self.name} closed its output")
            self.buffer += chunk
        text = self.buffer.replace(b"\r", b"")
        end = text.index(b"\n\n")
        answer, self.buffer = text[:end].decode(errors="replace"), text[end + 2:]
        answer = answer.lstrip("\n")
        if not answer or answer[0] not in "=?":
            raise EngineError(f"{self.name} answered {answer!r} to {command!r}")
        body = answer[1:]
        while body and body[0].isdigit():
            body = body[1:]
        body = body.rstrip()
        if body.startswith(" "):
            body = body[1:]
        return answer[0] == "=", body.lstrip("\n") if "\n" in body[:1] else body.strip()

    def ask(self, command, timeout=60):
        ok, text = self.send(command, timeout)
        if not ok:
            raise EngineError(f"{self.name} refused {command!r}: {text}")
        return text

    def close(self):
        try:
            self.send("quit", timeout=5)
        except EngineError:
            pass
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Clock:
    """A player's clock under one time system, charged by wall time."""

    def __init__(self, system):
        self.kind, self.main, self.period, self.count = system
        self.left = self.main
        self.stones = 0     # 0 in main time; else stones (Canadian) or periods (byo-yomi) left
        self.used = 0.0
        if self.kind != "none" and self.left <= 0:
            self.enter_overtime()

    def enter_overtime(self):
        if self.kind in ("byoyomi", "canadian") and self.period > 0 and self.count > 0:
            self.left, self.stones = self.period, self.count
            return True
        return False

    def charge(self, seconds):
        """Charges a move; False when the flag fell."""
        self.used += seconds
        if self.kind == "none":
            return True
        if self.stones == 0:
            if seconds <= self.left:
                self.left -= seconds
                return True
            seconds -= self.left
            if not self.enter_overtime():
                self.left = 0
                return False
        if self.kind == "canadian":
            self.left -= seconds
            if self.left < 0:
                return False
            self.stones -= 1
            if self.stones == 0:
                self.left, self.stones = self.period, self.count
            return True
        # byo-yomi: each period used up costs one; the period restarts.
        while seconds > self.period:
            seconds -= self.period
            self.stones -= 1
            if self.stones == 0:
                return False
        self.left = self.period
        return True

    def time_left(self):
        return max(0.0, self.left), self.stones

    def budget(self):
        """The longest a move may take now, in seconds (None: no limit)."""
        if self.kind == "none":
            return None
        if self.stones == 0 and self.kind in ("byoyomi", "canadian") and self.period > 0:
            extra = self.period * (self.count if self.kind == "byoyomi" else 1)
            return self.left + extra
        if self.kind == "byoyomi":
            return self.period * self.stones
        return self.left


class EngineSpec:
    """How to start one engine: its command, folder and set-up commands."""

    def __init__(self, command, cwd=None, setup=()):
        self.command, self.cwd, self.setup = command, cwd, list(setup)

    def for_game(self, index):
        def fill(text):
            return text.replace("{game}", str(index)).replace("{seed}", str(index + 1))
        return fill(self.command), [fill(c) for c in self.setup]


def peer_program(path, name, relative):
    """The peer's program from a path to it or to its folder (None if absent)."""
    if not path:
        return None
    path = os.path.expanduser(path)
    if os.path.isdir(path):
        for candidate in (os.path.join(path, name), os.path.join(path, relative)):
            if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
                return os.path.abspath(candidate)
        return None
    return os.path.abspath(path) if os.access(path, os.X_OK) else None


def engine_spec(command, setup, args):
    """The engine of a command line, with the peer presets expanded."""
    words = shlex.split(command)
    if words and words[0] == "pachi":
        program = peer_program(args.pachi, "pachi", "pachi/pachi")
        if not program:
            raise SystemExit("match.py: pachi needs --pachi PATH or KAIRO_PACHI (the program or its folder)")
        # Run from its folder: it loads its pattern files from there.
        extra = " ".join(shlex.quote(w) for w in words[1:])
        return EngineSpec(f"{shlex.quote(program)} threads=1 -s {{seed}} {extra}".strip(),
                          os.path.dirname(program), setup)
    if words and words[0] == "fuego":
        program = peer_program(args.fuego, "fuego", "build/opt/fuegomain/fuego")
        if not program:
            raise SystemExit("match.py: fuego needs --fuego PATH or KAIRO_FUEGO (the program or its folder)")
        extra = [c.strip() for c in " ".join(words[1:]).split(";") if c.strip()]
        return EngineSpec(f"{shlex.quote(program)} --nobook --srand {{seed}} --quiet", None,
                          ["uct_param_search number_threads 1",
                           "uct_param_player forced_opening_moves 0"] + extra + list(setup))
    return EngineSpec(command, None, setup)


def settings_commands(system):
    kind, main, period, count = system
    if kind == "none":
        return ["kgs-time_settings none", "time_settings 0 1 0"]
    if kind == "absolute":
        return [f"kgs-time_settings absolute {main}", f"time_settings {main} 0 0"]
    if kind == "byoyomi":
        return [f"kgs-time_settings byoyomi {main} {period} {count}", f"time_settings {main} {period} 1"]
    return [f"kgs-time_settings canadian {main} {period} {count}", f"time_settings {main} {period} {count}"]


def sgf_point(vertex, size):
    if vertex.lower() == "pass":
        return ""
    col = COLUMNS.index(vertex[0].upper())
    row = int(vertex[1:])
    return chr(ord("a") + col) + chr(ord("a") + size - row)


def score_value(text):
    """'B+3.5' -> 3.5, 'W+2' -> -2, '0' -> 0; None when unreadable."""
    text = text.strip().upper()
    if text in ("0", "DRAW", "JIGO"):
        return 0.0
    try:
        sign = 1 if text[0] == "B" else -1 if text[0] == "W" else None
        return None if sign is None else sign * float(text[2:])
    except (ValueError, IndexError):
        return None


def play_game(index, args, log):
    """Plays one game; returns its record as a dict, or None when the match's
    time ran out before the game could start."""
    if args.stop_at is not None and time.monotonic() > args.stop_at:
        return None
    # Colours alternate; in handicap games the taker is always Black.
    first_is_black = index % 2 == 0 if not args.handicap else args.taker == 1
    names = {"engine1": args.name1, "engine2": args.name2}
    black_key, white_key = ("engine1", "engine2") if first_is_black else ("engine2", "engine1")
    stderr = open(os.devnull, "w") if not args.engine_logs else open(
        os.path.join(args.engine_logs, f"game{index:04d}.log"), "w")
    players, setups = {}, {}
    for key, name in (("engine1", args.name1), ("engine2", args.name2)):
        spec = args.specs[key]
        command, setups[key] = spec.for_game(index)
        players[key] = Gtp(command, name, stderr, spec.cwd)
    referee = Gtp(args.referee, "referee")
    engines = {0: players[black_key], 1: players[white_key]}
    clocks = {0: Clock(args.time), 1: Clock(args.time)}
    record = {"game": index, "black": names[black_key], "white": names[white_key],
              "moves": [], "winner": None, "reason": None, "score": None}
    try:
        for gtp in list(players.values()) + [referee]:
            gtp.ask(f"boardsize {args.size}")
            gtp.ask("clear_board")
            gtp.ask(f"komi {args.komi}")
        for key, commands in setups.items():
            for command in commands:
                players[key].ask(command)
        if args.handicap:
            stones = referee.ask(f"fixed_handicap {args.handicap}").split()
            record["handicap"] = stones
            for gtp in players.values():
                ok, _ = gtp.send(f"set_free_handicap {' '.join(stones)}", 30)
                if not ok:
                    gtp.ask(f"fixed_handicap {args.handicap}")
        if args.time[0] != "none":
            for gtp in players.values():
                kgs, plain = settings_commands(args.time)
                ok, _ = gtp.send(kgs, 30)
                if not ok:
                    gtp.ask(plain)
        colour_names = ("black", "white")
        side, passes = (1 if args.handicap else 0), 0
        while True:
            mover, other = engines[side], engines[1 - side]
            clock = clocks[side]
            if args.time[0] != "none":
                left, stones = clock.time_left()
                mover.send(f"time_left {colour_names[side]} {int(left)} {stones}", 30)
            budget = clock.budget()
            start = time.monotonic()
            try:
                ok, move = mover.send(f"genmove {colour_names[side]}",
                                      None if budget is None else budget + args.grace)
            except EngineError as error:
                if "in time" in str(error):
                    record.update(winner=1 - side, reason="time")
                    break
                raise
            elapsed = time.monotonic() - start
            if not clock.charge(elapsed):
                record.update(winner=1 - side, reason="time")
                break
            if not ok:
                record.update(winner=1 - side, reason=f"genmove refused: {move}")
                break
            move = move.split()[0] if move else ""
            if move.lower() == "resign":
                record.update(winner=1 - side, reason="resignation")
                break
            legal, why = referee.send(f"play {colour_names[side]} {move}", 30)
            if not legal:
                record["moves"].append((side, move, elapsed))
                record.update(winner=1 - side, reason=f"illegal move {move}")
                break
            record["moves"].append((side, move, elapsed))
            if log:
                log(f"game {index} move {len(record['moves'])}: {colour_names[side]} {move} "
                    f"({elapsed:.2f} s)")
            other.ask(f"play {colour_names[side]} {move}")
            passes = passes + 1 if move.lower() == "pass" else 0
            if passes >= 2 or len(record["moves"]) >= args.max_moves:
                if len(record["moves"]) >= args.max_moves:
                    record["reason"] = "move limit"
                score = referee.ask("final_score", timeout=600)
                record["score"] = score
                value = score_value(score)
                record["winner"] = None if value in (None, 0) else (0 if value > 0 else 1)
                record["reason"] = record["reason"] or "score"
                record["dead"] = referee.ask("final_status_list dead", 600).split()
                record["board"] = referee.ask("showboard", 60)
                record["counts"] = {}
                for key, gtp in players.items():
                    ok, own = gtp.send("final_score", 600)
                    ok_dead, dead = gtp.send("final_status_list dead", 600)
                    record["counts"][names[key]] = {"score": own if ok else "?",
                                                    "dead": dead.split() if ok_dead else []}
                break
            side = 1 - side
    except EngineError as error:
        # An engine that dies or hangs outside its clock loses the game.
        culprit = str(error).split(" ")[0]
        loser = 0 if culprit == engines[0].name else 1 if culprit == engines[1].name else None
        record.update(winner=None if loser is None else 1 - loser, reason=f"failure: {error}")
    finally:
        for gtp in list(players.values()) + [referee]:
            gtp.close()
        stderr.close()
    record["time"] = {names[black_key]: round(clocks[0].used, 2), names[white_key]: round(clocks[1].used, 2)}
    record["winner_name"] = (None if record["winner"] is None
                             else record["black"] if record["winner"] == 0 else record["white"])
    return record


def write_sgf(record, args, path):
    result = "0" if record["winner"] is None else ("B+" if record["winner"] == 0 else "W+")
    if record["winner"] is not None:
        reason = record["reason"]
        if reason == "resignation":
            result += "R"
        elif reason == "time":
            result += "T"
        elif reason in ("score", "move limit") and record["score"]:
            result += record["score"][2:]
        else:
            result += "F"
    comment = f"{record['reason']}; time used: " + ", ".join(
        f"{n} {t:.1f} s" for n, t in record["time"].items())
    parts = [f"(;GM[1]FF[4]CA[UTF-8]SZ[{args.size}]KM[{args.komi}]PB[{record['black']}]"
             f"PW[{record['white']}]RE[{result}]C[{comment}]"]
    if record.get("handicap"):
        parts[0] += f"HA[{len(record['handicap'])}]AB" + "".join(
            f"[{sgf_point(v, args.size)}]" for v in record["handicap"])
    for side, move, elapsed in record["moves"]:
        try:
            point = sgf_point(move, args.size)
        except (ValueError, IndexError):
            point = ""
        parts.append(f";{'BW'[side]}[{point}]C[{elapsed:.2f} s]")
    with open(path, "w") as f:
        f.write("\n".join(parts) + ")\n")


def summary(records, args):
    wins = sum(1 for r in records if r["winner_name"] == args.name1)
    losses = sum(1 for r in records if r["winner_name"] == args.name2)
    draws = len(records) - wins - losses
    n = len(records)
    p = (wins + 0.5 * draws) / n if n else 0.0
    # 95% interval of the score rate (Wilson), and the Elo of its ends.
    z = 1.96
    if n:
        centre = (p + z * z / (2 * n)) / (1 + z * z / n)
        half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
        low, high = max(0.0, centre - half), min(1.0, centre + half)
    else:
        low, high = 0.0, 1.0

    def elo(q):
        if q <= 0:
            return float("-inf")
        if q >= 1:
            return float("inf")
        return -400 * math.log10(1 / q - 1)

    reasons = {}
    for r in records:
        key = r["reason"] if not str(r["reason"]).startswith("illegal") else "illegal move"
        reasons[key] = reasons.get(key, 0) + 1
    time_losses = {name: sum(1 for r in records if r["reason"] == "time" and r["winner_name"] != name
                             and name in (r["black"], r["white"]))
                   for name in (args.name1, args.name2)}
    illegal = {name: sum(1 for r in records if str(r["reason"]).startswith("illegal")
                         and r["winner_name"] != name and name in (r["black"], r["white"]))
               for name in (args.name1, args.name2)}
    used = {name: [r["time"][name] for r in records] for name in (args.name1, args.name2)}
    moves = {name: sum(sum(1 for m in r["moves"] if (m[0] == 0) == (r["black"] == name)) for r in records)
             for name in (args.name1, args.name2)}
    by_colour = {colour: {"games": sum(1 for r in records if r[colour] == args.name1),
                          "wins": sum(1 for r in records if r[colour] == args.name1
                                      and r["winner_name"] == args.name1)}
                 for colour in ("black", "white")}
    return {
        "games": n, "wins": wins, "losses": losses, "draws": draws,
        "score": round(p, 4), "interval95": [round(low, 4), round(high, 4)],
        "elo": round(elo(p), 1), "elo95": [round(elo(low), 1), round(elo(high), 1)],
        "reasons": reasons, "time_losses": time_losses, "illegal_moves": illegal,
        "time_per_game": {k: {"mean": round(sum(v) / len(v), 2) if v else 0, "max": max(v) if v else 0}
                          for k, v in used.items()},
        "seconds_per_move": {k: round(sum(v) / moves[k], 2) if moves[k] else 0 for k, v in used.items()},
        "first_engine_by_colour": by_colour,
    }


def parse_time(args):
    if args.canadian:
        main, period, stones = args.canadian
        return ("canadian", main, period, stones)
    if args.byoyomi:
        main, period, periods = args.byoyomi
        return ("byoyomi", main, period, periods)
    if args.absolute is not None:
        return ("absolute", args.absolute, 0, 0)
    return ("none", 0, 0, 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine1", required=True,
                        help="command of the first engine; {game} in it stands for the game's index")
    parser.add_argument("--engine2", required=True, help="command of the second engine")
    parser.add_argument("--name1", default=None, help="name of the first engine (default: its program)")
    parser.add_argument("--name2", default=None, help="name of the second engine")
    gnugo = shutil.which("gnugo") or "/usr/games/gnugo"
    parser.add_argument("--referee", default=f"{gnugo} --mode gtp --chinese-rules",
                        help="GTP engine that checks moves and scores (default: GNU Go)")
    parser.add_argument("--games", type=int, default=2, help="games to play (default 2)")
    parser.add_argument("--first-game", type=int, default=0, metavar="N",
                        help="index of the first game (default 0), so that a match can be extended with new seeds")
    parser.add_argument("-j", "--jobs", type=int, default=1, help="games played at once (default 1)")
    parser.add_argument("--size", type=int, default=9, help="board size (default 9)")
    parser.add_argument("--komi", type=float, default=7.0, help="komi (default 7)")
    parser.add_argument("--handicap", type=int, default=0, metavar="N",
                        help="fixed handicap stones (2 to 9, placed by the referee); the taker plays Black every game")
    parser.add_argument("--taker", type=int, choices=(1, 2), default=2,
                        help="the engine that takes the handicap (default 2)")
    parser.add_argument("--setup1", action="append", default=[], metavar="GTP",
                        help="a GTP command sent to the first engine before each game (repeatable)")
    parser.add_argument("--setup2", action="append", default=[], metavar="GTP",
                        help="a GTP command sent to the second engine before each game (repeatable)")
    parser.add_argument("--pachi", default=os.environ.get("KAIRO_PACHI"),
                        help="Pachi's program or folder for the engine 'pachi' (default: $KAIRO_PACHI)")
    parser.add_argument("--fuego", default=os.environ.get("KAIRO_FUEGO"),
                        help="Fuego's program or folder for the engine 'fuego' (default: $KAIRO_FUEGO)")
    parser.add_argument("--max-moves", type=int, default=None, help="moves before the referee scores (default 3 x points)")
    parser.add_argument("--absolute", type=int, metavar="MAIN", help="sudden death: MAIN seconds each")
    parser.add_argument("--byoyomi", type=int, nargs=3, metavar=("MAIN", "PERIOD", "PERIODS"),
                        help="main time and byo-yomi periods")
    parser.add_argument("--canadian", type=int, nargs=3, metavar=("MAIN", "PERIOD", "STONES"),
                        help="main time and Canadian overtime of STONES per PERIOD seconds")
    parser.add_argument("--grace", type=float, default=0.0,
                        help="seconds an answer may come after the flag falls before it counts as late")
    parser.add_argument("--sgf-dir", default=None, help="folder for the SGF of every game")
    parser.add_argument("--engine-logs", default=None, help="folder for the engines' standard error")
    parser.add_argument("--json", default=None, help="file for the results as JSON")
    parser.add_argument("--verbose", action="store_true", help="print every move")
    parser.add_argument("--max-minutes", type=float, default=None,
                        help="start no game after this many minutes; the summary covers the games played")
    args = parser.parse_args()
    if args.handicap and not 2 <= args.handicap <= 9:
        parser.error("--handicap needs 2 to 9 stones")
    args.specs = {"engine1": engine_spec(args.engine1, args.setup1, args),
                  "engine2": engine_spec(args.engine2, args.setup2, args)}
    args.name1 = args.name1 or os.path.basename(shlex.split(args.engine1)[0])
    args.name2 = args.name2 or os.path.basename(shlex.split(args.engine2)[0])
    if args.name1 == args.name2:
        args.name1, args.name2 = args.name1 + "-1", args.name2 + "-2"
    args.max_moves = args.max_moves or 3 * args.size * args.size
    args.time = parse_time(args)
    args.stop_at = None if args.max_minutes is None else time.monotonic() + 60 * args.max_minutes
    for folder in (args.sgf_dir, args.engine_logs):
        if folder:
            os.makedirs(folder, exist_ok=True)

    lock = threading.Lock()

    def log(text):
        with lock:
            print(text, flush=True)

    records = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [pool.submit(play_game, i, args, log if args.verbose else None)
                   for i in range(args.first_game, args.first_game + args.games)]
        for future in concurrent.futures.as_completed(futures):
            r = future.result()
            if r is None:
                continue
            records.append(r)
            if args.sgf_dir:
                write_sgf(r, args, os.path.join(args.sgf_dir, f"game{r['game']:04d}.sgf"))
            times = ", ".join(f"{n} {t:.1f} s" for n, t in r["time"].items())
            log(f"game {r['game']}: {r['black']} (B) vs {r['white']} (W): "
                f"{r['winner_name'] or 'no winner'} by {r['reason']}"
                f"{' ' + r['score'] if r['score'] else ''}; {len(r['moves'])} moves; time {times}")
            if args.verbose and r.get("counts") is not None:
                log(r["board"])
                log(f"  referee: {r['score']}, dead: {' '.join(r['dead']) or 'none'}")
                for name, c in r["counts"].items():
                    log(f"  {name}: {c['score']}, dead: {' '.join(c['dead']) or 'none'}")
    records.sort(key=lambda r: r["game"])
    result = summary(records, args)
    print(f"{args.name1} vs {args.name2}: {result['wins']} wins, {result['losses']} losses, "
          f"{result['draws']} draws in {result['games']} games; score {result['score']:.3f} "
          f"(95%: {result['interval95'][0]:.3f} to {result['interval95'][1]:.3f}); "
          f"Elo {result['elo']:+.0f} (95%: {result['elo95'][0]:+.0f} to {result['elo95'][1]:+.0f})")
    print(f"end of games: {result['reasons']}; time losses: {result['time_losses']}; "
          f"illegal moves: {result['illegal_moves']}; time per game: {result['time_per_game']}")
    print(f"seconds per move: {result['seconds_per_move']}; {args.name1} by colour: "
          f"{result['first_engine_by_colour']}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"summary": result, "games": records}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
