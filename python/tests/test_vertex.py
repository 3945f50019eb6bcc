"""Vertex conversion on the three board sizes, without the library."""

import unittest

from kairo.vertex import (COLUMNS, InvalidVertex, format_vertex, from_point, parse_vertex,
                          to_point)


class VertexTest(unittest.TestCase):
    def test_known_points(self):
        # (size, vertex, (column, row), point index = row * (size + 2) + column)
        cases = [
            (9, "A1", (1, 1), 12), (9, "J9", (9, 9), 108), (9, "A2", (1, 2), 23),
            (9, "H1", (8, 1), 19), (9, "J1", (9, 1), 20),
            (13, "A13", (1, 13), 196), (13, "N13", (13, 13), 208), (13, "G7", (7, 7), 112),
            (19, "J10", (9, 10), 219), (19, "T19", (19, 19), 418), (19, "A19", (1, 19), 400),
            (19, "K4", (10, 4), 94),
        ]
        for size, text, pair, point in cases:
            with self.subTest(size=size, vertex=text):
                self.assertEqual(parse_vertex(text, size), pair)
                self.assertEqual(parse_vertex(text.lower(), size), pair)
                self.assertEqual(to_point(text, size), point)
                self.assertEqual(to_point(pair, size), point)
                self.assertEqual(from_point(point, size), text)
                self.assertEqual(format_vertex(pair, size), text)

    def test_pass(self):
        for size in (9, 13, 19):
            for spelling in ("pass", "PASS", " Pass ", None):
                self.assertEqual(to_point(spelling, size), 0)
            self.assertEqual(from_point(0, size), "pass")

    def test_every_point_round_trips_and_no_column_is_i(self):
        for size in (9, 13, 19):
            with self.subTest(size=size):
                texts = set()
                for row in range(1, size + 1):
                    for column in range(1, size + 1):
                        text = format_vertex((column, row), size)
                        self.assertNotIn("I", text)
                        self.assertEqual(parse_vertex(text, size), (column, row))
                        self.assertEqual(from_point(to_point(text, size), size), text)
                        texts.add(text)
                self.assertEqual(len(texts), size * size)
                self.assertEqual(COLUMNS[size - 1], text[0])

    def test_rejected(self):
        cases = [
            (9, "I5"), (19, "I10"), (9, "K1"), (9, "A10"), (9, "A0"), (13, "O1"), (13, "A14"),
            (19, "U1"), (19, "A20"), (19, "A01"), (9, ""), (9, "5D"), (9, "D"), (9, "D-4"),
            (9, "D 4"), (9, "D4x"), (9, "D\u0664"), (9, (0, 1)), (9, (1, 10)), (9, (1, 2, 3)),
            (9, ("A", 1)), (9, (True, 1)), (9, 12), (9, 1.5),
        ]
        for size, vertex in cases:
            with self.subTest(size=size, vertex=vertex):
                with self.assertRaises(InvalidVertex):
                    to_point(vertex, size)

    def test_frame_points_are_not_vertices(self):
        for size in (9, 13, 19):
            stride = size + 2
            for point in (1, stride - 1, stride, 2 * stride - 1, stride * stride - 1,
                          stride * stride, -1):
                with self.subTest(size=size, point=point), self.assertRaises(InvalidVertex):
                    from_point(point, size)

    def test_unknown_size(self):
        for size in (7, 0, 21):
            with self.subTest(size=size), self.assertRaises(ValueError):
                to_point("A1", size)


if __name__ == "__main__":
    unittest.main()
