#!/usr/bin/env python3
"""Plays a 9x9 game of the engine against itself and prints it.

Usage: selfplay.py [--playouts N] [--moves M] [--library PATH]
The kairo module must be importable: PYTHONPATH=<source>/python, or
<prefix>/share/kairo/python for an installed package.
"""

import argparse
import sys

import kairo


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--playouts", type=int, default=2000,
                        help="playout budget given to every move (default 2000)")
    parser.add_argument("--moves", type=int, default=120, help="stop after this many moves")
    parser.add_argument("--threads", type=int, default=2)
    parser.add_argument("--library", help="path of the engine library")
    args = parser.parse_args()

    with kairo.Engine(size=9, komi=6.5, library=args.library) as engine:
        print(f"Kairo {kairo.__version__} ({engine.library_path}), 9x9, komi {engine.komi}")
        record = []
        while len(record) < args.moves and not engine.is_game_over:
            colour = engine.to_move
            move = engine.genmove(playouts=args.playouts, threads=args.threads, may_resign=True)
            record.append(f"{'BW'[colour]} {move}")
            print(f"{len(record):3d}. {record[-1]}")
            if move == "resign":
                print(engine.render())
                print(f"{colour.opponent.name.title()} wins by resignation")
                return 0
        print(engine.render())
        result = engine.final_status()
        dead = ", ".join(result.dead) or "none"
        print(f"{len(record)} moves; dead stones: {dead}; result {result.result}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
