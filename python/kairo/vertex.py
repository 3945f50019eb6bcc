"""Conversion between GTP vertices, (column, row) pairs and point indices.

A vertex is either the text of the Go Text Protocol ("D4", "pass"; columns A
to T without I, rows from 1 at the bottom) or a ``(column, row)`` pair with
both counted from 1 (A1 is ``(1, 1)``). ``None`` and ``"pass"`` are the pass.
The library numbers points row by row from the bottom of the board padded by
a one-point frame: with ``S = size + 2`` the point of ``(column, row)`` is
``row * S + column``; 0 is the pass.
"""

from typing import Optional, Tuple, Union

#: Column letters of a Go board: the letter I is skipped.
COLUMNS = "ABCDEFGHJKLMNOPQRST"

#: Board sizes the engine offers.
SIZES = (9, 13, 19)

#: Something that names a move: GTP text, a (column, row) pair or None (pass).
Vertex = Union[str, Tuple[int, int], None]

#: The pass move's point index.
PASS = 0


class InvalidVertex(ValueError):
    """A vertex that is malformed or not on the board of the given size."""


def _check_size(size: int) -> None:
    if size not in SIZES:
        raise ValueError(f"board size {size!r} is not one of {SIZES}")


def parse_vertex(vertex: Vertex, size: int) -> Optional[Tuple[int, int]]:
    """Returns the (column, row) of vertex on a size x size board, or None for the pass.

    Accepts GTP text in either case ("d4", " Q16 ", "PASS"), a (column, row)
    pair, or None. Raises InvalidVertex for anything else or anything off the
    board; the letter I is never a column.
    """
    _check_size(size)
    if vertex is None:
        return None
    if isinstance(vertex, str):
        text = vertex.strip().upper()
        if text == "PASS":
            return None
        if len(text) < 2 or text[0] not in COLUMNS[:size] or not text[1:].isdigit() \
                or not text[1:].isascii() or text[1] == "0":
            raise InvalidVertex(f"{vertex!r} is not a vertex of the {size}x{size} board")
        column, row = COLUMNS.index(text[0]) + 1, int(text[1:])
    elif isinstance(vertex, tuple) and len(vertex) == 2 \
            and all(isinstance(v, int) and not isinstance(v, bool) for v in vertex):
        column, row = vertex
    else:
        raise InvalidVertex(f"{vertex!r} is neither GTP text nor a (column, row) pair")
    if not (1 <= column <= size and 1 <= row <= size):
        raise InvalidVertex(f"{vertex!r} is off the {size}x{size} board")
    return column, row


def format_vertex(vertex: Vertex, size: int) -> str:
    """Returns the GTP text of vertex ("D4" or "pass") on a size x size board."""
    where = parse_vertex(vertex, size)
    if where is None:
        return "pass"
    return f"{COLUMNS[where[0] - 1]}{where[1]}"


def to_point(vertex: Vertex, size: int) -> int:
    """Returns the library's point index of vertex (0 for the pass)."""
    where = parse_vertex(vertex, size)
    if where is None:
        return PASS
    return where[1] * (size + 2) + where[0]


def from_point(point: int, size: int) -> str:
    """Returns the GTP text of a point index of the library ("pass" for 0).

    Raises InvalidVertex for an index of the frame or outside the board.
    """
    _check_size(size)
    if point == PASS:
        return "pass"
    row, column = divmod(point, size + 2)
    if not (1 <= column <= size and 1 <= row <= size):
        raise InvalidVertex(f"point {point} is not on the {size}x{size} board")
    return f"{COLUMNS[column - 1]}{row}"
