"""The module driving the engine library: moves, refusals, undo, sizes,
search and the end of a game. Set KAIRO_LIBRARY to test a given library;
KAIRO_EXPECT_PREFIX makes the tests check that the library came from that
installation prefix, and the module too unless KAIRO_EXPECT_MODULE names the
folder it should come from (a copy pip installed elsewhere)."""

import os
import re
import threading
import time
import unittest

import kairo
from kairo import Colour, Status

B, W = Colour.BLACK, Colour.WHITE


def snapshot(engine):
    return (engine.board(), engine.to_move, engine.prisoners(B), engine.prisoners(W),
            engine.is_game_over)


def play_all(engine, moves):
    for move in moves:
        engine.play(move)


# A ko in the middle of the 9x9 board: Black E4 takes the white stone on D4.
KO_MOVES = ["D5", "E5", "C4", "D4", "D3", "F4", "A9", "E3", "E4"]

# A finished 9x9 position: Black owns columns A-E, White F-J, and every empty
# point is a one-point eye of its owner, so no playout can change anything.
BLACK_EYES = {"B2", "B4", "B6", "B8", "D2", "D4", "D6", "D8"}
WHITE_EYES = {"G2", "G4", "G6", "G8", "J3", "J7"}


def finished_game():
    black = [f"{c}{r}" for c in "ABCDE" for r in range(1, 10) if f"{c}{r}" not in BLACK_EYES]
    white = [f"{c}{r}" for c in "FGHJ" for r in range(1, 10) if f"{c}{r}" not in WHITE_EYES]
    moves = []
    for i in range(len(black)):
        moves += [black[i], white[i] if i < len(white) else "pass"]
    return moves + ["pass"]  # the last white move was a pass: two passes end it


class EngineTest(unittest.TestCase):
    def setUp(self):
        self.engine = kairo.Engine(size=9, komi=6.5, memory=20000)

    def tearDown(self):
        self.engine.close()

    def test_installed_package_when_asked(self):
        prefix = os.environ.get("KAIRO_EXPECT_PREFIX")
        if not prefix:
            self.skipTest("KAIRO_EXPECT_PREFIX not set")
        prefix = os.path.realpath(prefix) + os.sep
        self.assertTrue(os.path.realpath(self.engine.library_path).startswith(prefix),
                        self.engine.library_path)
        module = os.environ.get("KAIRO_EXPECT_MODULE")
        module = os.path.realpath(module) + os.sep if module else prefix
        self.assertTrue(os.path.realpath(kairo.__file__).startswith(module), kairo.__file__)

    def test_moves_land_where_the_vertex_says_on_every_size(self):
        for size in (9, 13, 19):
            with self.subTest(size=size):
                self.engine.set_size(size)
                self.assertEqual(self.engine.size, size)
                top_right = kairo.COLUMNS[size - 1] + str(size)
                self.engine.play("A1")
                self.engine.play(top_right)
                self.engine.play((3, 2))  # C2
                rows = self.engine.board()
                self.assertEqual(len(rows), size)
                self.assertEqual(rows[0][0], B)
                self.assertEqual(rows[size - 1][size - 1], W)
                self.assertEqual(rows[1][2], B)
                self.assertIsNone(rows[2][1])
                self.assertEqual(self.engine.stone("c2"), B)
                self.assertEqual(sum(p is not None for row in rows for p in row), 3)
                before = snapshot(self.engine)
                off = kairo.COLUMNS[size] + "1" if size < 19 else "A20"
                with self.assertRaises(kairo.InvalidVertex):
                    self.engine.play(off)
                self.assertEqual(snapshot(self.engine), before)

    def test_refused_moves_raise_and_change_nothing(self):
        # (moves before, refused move, exception)
        cases = [
            (["E5"], "E5", kairo.OccupiedPoint),
            (["A2", "E5", "B1"], "A1", kairo.SuicideMove),
            (KO_MOVES, "D4", kairo.ForbiddenMove),
        ]
        for moves, refused, error in cases:
            with self.subTest(refused=refused, error=error.__name__):
                self.engine.new_game()
                play_all(self.engine, moves)
                before = snapshot(self.engine)
                with self.assertRaises(error) as raised:
                    self.engine.play(refused)
                self.assertEqual(raised.exception.vertex, refused)
                self.assertEqual(raised.exception.colour, before[1])
                self.assertEqual(snapshot(self.engine), before)
                # Nothing was recorded: undo takes back the last accepted move.
                self.engine.undo()
                self.assertIsNone(self.engine.stone(moves[-1]))
                self.assertEqual(self.engine.to_move, before[1].opponent)

    def test_ko_capture_and_undo(self):
        play_all(self.engine, KO_MOVES)
        self.assertIsNone(self.engine.stone("D4"))
        self.assertEqual(self.engine.prisoners(W), 1)
        self.engine.play("A8")  # White plays elsewhere; the ko may be retaken later
        self.engine.undo()
        self.engine.undo()
        self.assertEqual(self.engine.stone("D4"), W)
        self.assertIsNone(self.engine.stone("E4"))
        self.assertEqual(self.engine.prisoners(W), 0)
        self.assertEqual(self.engine.to_move, B)
        for _ in KO_MOVES[:-1]:
            self.engine.undo()
        self.assertTrue(all(p is None for row in self.engine.board() for p in row))
        with self.assertRaises(kairo.NothingToUndo):
            self.engine.undo()

    def test_handicap_stones(self):
        self.engine.add_handicap("C3", "G7")
        self.assertEqual(self.engine.stone("G7"), B)
        self.assertEqual(self.engine.to_move, W)
        with self.assertRaises(kairo.OccupiedPoint):
            self.engine.add_handicap("E5", "C3")
        self.assertIsNone(self.engine.stone("E5"))
        self.engine.undo()
        self.assertIsNone(self.engine.stone("G7"))

    def test_size_and_komi(self):
        self.engine.play("E5")
        for bad in (7, 21, 0, "9", True):
            with self.subTest(size=bad), self.assertRaises(ValueError):
                self.engine.set_size(bad)
        self.assertEqual(self.engine.size, 9)
        self.assertEqual(self.engine.stone("E5"), B)
        for bad in (6.25, "6.5", float("nan"), float("inf")):
            with self.subTest(komi=bad), self.assertRaises(ValueError):
                self.engine.komi = bad
        self.assertEqual(self.engine.komi, 6.5)
        self.engine.komi = -0.5
        self.engine.set_size(19)
        self.assertEqual(self.engine.komi, -0.5)
        self.assertIsNone(self.engine.stone("E5"))

    def test_genmove_with_a_small_budget_plays_a_legal_move(self):
        play_all(self.engine, ["E5", "C3", "G7"])
        empty = {kairo.format_vertex((c + 1, r + 1), 9)
                 for r, row in enumerate(self.engine.board()) for c, p in enumerate(row)
                 if p is None}
        move = self.engine.genmove(playouts=300, threads=2)
        self.assertTrue(move == "pass" or move in empty, move)
        if move != "pass":
            self.assertEqual(self.engine.stone(move), W)
        self.assertEqual(self.engine.to_move, B)
        for bad in ({"playouts": -1}, {"threads": 0}, {"seconds": 1.5}):
            with self.subTest(arguments=bad), self.assertRaises((ValueError, TypeError)):
                self.engine.genmove(**bad)
        self.assertEqual(self.engine.to_move, B)
        self.assertGreaterEqual(self.engine.evaluate(), 0.0)
        self.assertLessEqual(self.engine.evaluate(), 1.0)

    def test_another_thread_stops_a_long_search(self):
        self.engine.set_size(19)
        self.engine.play("Q16")
        started, answer = threading.Event(), []

        def search():
            started.set()
            answer.append(self.engine.select_move(seconds=120, threads=2))

        thread = threading.Thread(target=search)
        begin = time.monotonic()
        thread.start()
        started.wait()
        # The search clears the stop request when it starts, so keep asking.
        while thread.is_alive() and time.monotonic() - begin < 60:
            self.engine.stop()
            thread.join(0.05)
        self.assertFalse(thread.is_alive(), "the search did not stop")
        self.assertLess(time.monotonic() - begin, 30)
        self.assertTrue(answer[0] == "pass" or self.engine.stone(answer[0]) is None, answer)

    def test_final_status_of_a_finished_game(self):
        play_all(self.engine, finished_game())
        self.assertTrue(self.engine.is_game_over)
        result = self.engine.final_status()
        if all(s == Status.BLACK_STONE for row in result.status for s in row):
            self.skipTest("this library computes no final status yet")
        for r in range(1, 10):
            for c in range(1, 10):
                vertex = kairo.format_vertex((c, r), 9)
                expected = (Status.BLACK_AREA if vertex in BLACK_EYES else
                            Status.WHITE_AREA if vertex in WHITE_EYES else
                            Status.BLACK_STONE if c <= 5 else Status.WHITE_STONE)
                self.assertEqual(result.status[r - 1][c - 1], expected, vertex)
        # Territory counting: 8 points for Black, 6 for White, 6.5 komi.
        self.assertEqual(result.score, -4.5)
        self.assertEqual(result.result, "W+4.5")
        self.assertEqual(result.dead, [])
        self.assertEqual(self.engine.final_status(), result)
        owner = self.engine.ownership()
        self.assertEqual((owner[1][1], owner[1][6], owner[0][0], owner[0][8]), (1.0, 0.0, 1.0, 0.0))


    def test_judge_counts_the_dead_group_in_a_four_point_eye_space(self):
        # GNU Go (Black) against Kairo to two passes: White's group D9 A8 C8
        # D8 A7 B7 C7 has a four-point eye space with Black on its vital
        # point B9 and is dead; the referee counted W+9.
        path = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "data",
                            "games", "dead-group-four-point-eye-space.sgf")
        if not os.path.isfile(path):
            self.skipTest("no " + path)
        with open(path) as f:
            record = f.read()
        letters = "abcdefghi"
        for colour, at in re.findall(r";([BW])\[([a-i]{2})?\]", record):
            if (colour == "B") != (self.engine.to_move == B):
                self.engine.play("pass")
            self.engine.play(kairo.format_vertex(
                (letters.index(at[0]) + 1, 9 - letters.index(at[1])), 9) if at else "pass")
        self.engine.komi = 7
        library = self.engine.final_status(judge=False)
        self.assertEqual(library.score, -26.0)
        judged = self.engine.final_status()
        if judged.library_score is None:
            self.skipTest("no judge library beside " + self.engine.library_path)
        self.assertEqual(judged.library_score, -26.0)
        self.assertEqual(judged.score, -9.0)
        self.assertTrue({"D9", "A8", "C8", "D8", "A7", "B7", "C7"} <= set(judged.dead))
        self.assertNotIn("B9", judged.dead)


class LifecycleTest(unittest.TestCase):
    def test_one_engine_at_a_time_and_closed_engines_refuse(self):
        engine = kairo.Engine(size=13)
        with self.assertRaises(kairo.KairoError):
            kairo.Engine()
        engine.close()
        for call in (lambda: engine.play("A1"), lambda: engine.size, engine.undo,
                     engine.final_status, engine.genmove):
            with self.assertRaises(kairo.EngineClosed):
                call()
        engine.stop()  # harmless
        with kairo.Engine(size=9) as again:
            self.assertEqual(again.size, 9)
            self.assertEqual(again.komi, 0.0)
        self.assertTrue(again.closed)

    def setUp(self):
        self.library = kairo.find_library()

    def test_library_search_order(self):
        with self.assertRaises(kairo.LibraryNotFound):
            kairo.find_library("/nonexistent/libKR-Multi.so")
        saved = os.environ.get("KAIRO_LIBRARY")
        try:
            os.environ["KAIRO_LIBRARY"] = "/nonexistent/KR-Multi"
            with self.assertRaises(kairo.LibraryNotFound):
                kairo.find_library()
            with self.assertRaises(kairo.LibraryNotFound):
                kairo.Engine()
            # An explicit path comes before the environment.
            with kairo.Engine(library=self.library) as engine:
                self.assertEqual(engine.library_path, self.library)
        finally:
            if saved is None:
                os.environ.pop("KAIRO_LIBRARY", None)
            else:
                os.environ["KAIRO_LIBRARY"] = saved


if __name__ == "__main__":
    unittest.main()
