"""Python interface to the Kairo Go engine library (KR-Multi).

Pure ``ctypes``: nothing to compile. The engine plays on 9x9, 13x13 and
19x19 boards; moves are GTP vertices ("D4", "pass") or (column, row) pairs.

    import kairo
    with kairo.Engine(size=9, komi=6.5) as engine:
        engine.play("E5")
        reply = engine.genmove(playouts=2000)
        print(engine.render())

The library holds one game per process, so one Engine may be open at a time.
``genmove`` releases the interpreter lock while the engine searches, so
another Python thread can call ``stop`` to make it answer early.
"""

import ctypes
import ctypes.util
import enum
import math
import os
import re
import sys
import threading
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, List, Optional, Tuple, Union

from .vertex import (COLUMNS, PASS, SIZES, InvalidVertex, Vertex, format_vertex, from_point,
                     parse_vertex, to_point)

__all__ = [
    "COLUMNS", "SIZES", "Vertex", "InvalidVertex", "parse_vertex", "format_vertex", "to_point",
    "from_point", "Colour", "Status", "FinalStatus", "KairoError", "LibraryNotFound",
    "EngineClosed", "IllegalMove", "ForbiddenMove", "SuicideMove", "OccupiedPoint",
    "NothingToUndo", "Engine", "find_library", "load_library",
]

_HERE = Path(__file__).resolve().parent

try:
    from . import _install  # written by the build into the installed copy
except ImportError:
    _install = None


def _source_version() -> str:
    try:
        text = (_SOURCE_TREE / "CMakeLists.txt").read_text()
    except OSError:
        return "unknown"
    found = re.search(r"project\(Kairo\s+VERSION\s+([0-9.]+)", text)
    return found.group(1) if found else "unknown"


# The source tree whose build folders hold the library: this module's own
# for the module in python/, the recorded one for a copy pip installed from
# there, none for the copy `cmake --install` wrote (it knows its library).
if _install is None:
    _SOURCE_TREE: Optional[Path] = _HERE.parent.parent
elif getattr(_install, "SOURCE_TREE", ""):
    _SOURCE_TREE = Path(_install.SOURCE_TREE)
else:
    _SOURCE_TREE = None

__version__: str = _install.VERSION if _install else _source_version()


class Colour(enum.IntEnum):
    """A side: the values are the library's colour arguments."""

    BLACK = 0
    WHITE = 1

    @property
    def opponent(self) -> "Colour":
        return Colour(1 - self)


class Status(enum.IntEnum):
    """Final status of a point, as the engine's territory estimate gives it."""

    BLACK_STONE = 0     #: a black stone that stays
    BLACK_AREA = 1      #: black territory or a dead white stone
    WHITE_STONE = 2     #: a white stone that stays
    WHITE_AREA = 3      #: white territory or a dead black stone
    NEUTRAL = 4         #: nobody's point
    UNDECIDED = 5       #: its surroundings do not agree on an owner


class KairoError(Exception):
    """Base of the errors this module raises."""


class LibraryNotFound(KairoError, OSError):
    """No engine library was found or it could not be loaded."""


class EngineClosed(KairoError):
    """The engine was closed (or the library lost its instance)."""


class IllegalMove(KairoError):
    """A move the engine refused; the game is unchanged.

    ``vertex`` is the GTP text of the move, ``code`` the library's answer.
    """

    code = 0
    reason = "illegal move"

    def __init__(self, vertex: str, colour: Colour):
        self.vertex = vertex
        self.colour = colour
        super().__init__(f"{colour.name.lower()} {vertex}: {self.reason}")


class ForbiddenMove(IllegalMove):
    """The point is forbidden: it retakes a ko or repeats an earlier position."""

    code = 1
    reason = "forbidden (ko or repetition)"


class SuicideMove(IllegalMove):
    """The stone would have no liberty and capture nothing."""

    code = 2
    reason = "suicide"


class OccupiedPoint(IllegalMove):
    """The point already holds a stone."""

    code = 3
    reason = "occupied"


class NothingToUndo(KairoError):
    """Undo on an empty game record."""


_REFUSALS = {cls.code: cls for cls in (ForbiddenMove, SuicideMove, OccupiedPoint)}

# name: (result type, argument types), in the library's order of exports.
_PROTOTYPES: Dict[str, Tuple[object, List[object]]] = {
    "KR_Initialize": (None, []),
    "KR_Destroy": (None, []),
    "KR_SetMemorySize": (None, [ctypes.c_int, ctypes.c_bool]),
    "KR_SetBoardSize": (ctypes.c_bool, [ctypes.c_int, ctypes.c_int]),
    "KR_GetBoardWidth": (ctypes.c_int, []),
    "KR_GetBoardHeight": (ctypes.c_int, []),
    "KR_NewGame": (None, []),
    "KR_AddHandicapStone": (None, [ctypes.c_int]),
    "KR_SetKomi": (None, [ctypes.c_int]),
    "KR_GetKomi": (ctypes.c_int, []),
    "KR_PlayMove": (ctypes.c_int, [ctypes.c_int]),
    "KR_Undo": (ctypes.c_int, []),
    "KR_GetStone": (ctypes.c_int, [ctypes.c_int]),
    "KR_GetPlayerToMove": (ctypes.c_int, []),
    "KR_GetPrisoners": (ctypes.c_int, [ctypes.c_int]),
    "KR_SelectMove": (ctypes.c_int, [ctypes.c_int] * 5),
    "KR_Evaluate": (ctypes.c_double, []),
    "KR_StopThinking": (None, []),
    "KR_ComputeFinalStatus": (None, []),
    "KR_GetFinalScore": (ctypes.c_int, []),
    "KR_GetFinalStatus": (ctypes.POINTER(ctypes.c_int), []),
    "KR_IsGameOver": (ctypes.c_int, []),
    "KR_MoveShape": (ctypes.c_int, []),
    "KR_GetExpectedOwner": (ctypes.c_float, [ctypes.c_int]),
    "KR_GetExpectedScore": (ctypes.c_float, []),
}

if sys.platform == "win32":
    _NAMES = ["KR-Multi.dll"]
elif sys.platform == "darwin":
    _NAMES = ["libKR-Multi.dylib"]
else:
    _NAMES = ["libKR-Multi.so", "libKR-Multi.so." + __version__.split(".")[0]]


def _candidates(path: Union[str, os.PathLike, None]) -> List[Tuple[str, Path]]:
    """The places to try, in order, each with the reason it is tried."""
    if path is not None:
        return [("the path given", Path(path))]
    found: List[Tuple[str, Path]] = []
    env = os.environ.get("KAIRO_LIBRARY")
    if env:
        return [("KAIRO_LIBRARY", Path(env))]
    found += [("next to the module", _HERE / name) for name in _NAMES]
    if _install is not None and _install.LIBRARY:
        # Relative to this folder, or absolute in a copy pip installed.
        found.append(("the installed package", _HERE / _install.LIBRARY))
    if _SOURCE_TREE is not None:
        for preset in ("release", "debug"):
            found += [("the build tree", _SOURCE_TREE / "build" / preset / name)
                      for name in _NAMES]
    return found


def find_library(path: Union[str, os.PathLike, None] = None) -> str:
    """Returns the path of the engine library that ``load_library`` would load.

    Search order: ``path`` when given; else the file named by the environment
    variable ``KAIRO_LIBRARY``; else a library next to this module, then the
    library of the installation the module came from (the copy ``cmake
    --install`` wrote, or pip's copy of it) or the source tree's build/release
    or build/debug (the module in python/, or pip's copy of it), and last the
    system loader's search (``ctypes.util.find_library``).
    Raises LibraryNotFound when nothing is found. An explicit path or
    KAIRO_LIBRARY that names a missing file is an error, not a reason to look
    elsewhere.
    """
    tried = []
    for why, candidate in _candidates(path):
        if candidate.is_file():
            return str(candidate.resolve())
        tried.append(f"{candidate} ({why})")
        if why in ("the path given", "KAIRO_LIBRARY"):
            raise LibraryNotFound(f"no engine library at {candidate} ({why})")
    system = ctypes.util.find_library("KR-Multi")
    if system:
        return system
    raise LibraryNotFound("no engine library found; tried " + ", ".join(tried)
                          + " and the system loader (set KAIRO_LIBRARY to its path)")


class _Library:
    """A loaded engine library with the prototypes of its 25 functions."""

    def __init__(self, path: str):
        try:
            self.dll = ctypes.CDLL(path)  # CDLL calls release the interpreter lock
        except OSError as error:
            raise LibraryNotFound(f"cannot load {path}: {error}") from error
        self.path = path
        for name, (restype, argtypes) in _PROTOTYPES.items():
            function = getattr(self.dll, name)
            function.restype = restype
            function.argtypes = argtypes
        self.owner: Optional["Engine"] = None
        self.owner_lock = threading.Lock()


_LOADED: Dict[str, _Library] = {}
_LOADED_LOCK = threading.Lock()


def load_library(path: Union[str, os.PathLike, None] = None) -> _Library:
    """Loads the engine library found by ``find_library(path)`` once per process."""
    where = find_library(path)
    with _LOADED_LOCK:
        if where not in _LOADED:
            _LOADED[where] = _Library(where)
        return _LOADED[where]


_JUDGES: Dict[str, Optional[ctypes.CDLL]] = {}


def _judge_library(engine_path: str) -> Optional[ctypes.CDLL]:
    """The final-status judge library beside the engine library (or at
    ``KAIRO_JUDGE_LIBRARY``), loaded once; None when there is none."""
    env = os.environ.get("KAIRO_JUDGE_LIBRARY")
    where = Path(env) if env else Path(engine_path).resolve().parent / "libkairo-judge.so"
    key = str(where)
    with _LOADED_LOCK:
        if key not in _JUDGES:
            judge = None
            if where.is_file():
                try:
                    judge = ctypes.CDLL(key)
                    judge.KJ_Judge.restype = ctypes.c_int
                    judge.KJ_Judge.argtypes = (
                        [ctypes.c_int, ctypes.POINTER(ctypes.c_int)] + [ctypes.c_int] * 6
                        + [ctypes.c_double, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                           ctypes.POINTER(ctypes.c_float), ctypes.POINTER(ctypes.c_int),
                           ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)])
                except (OSError, AttributeError):
                    judge = None
            _JUDGES[key] = judge
        return _JUDGES[key]


@dataclass(frozen=True)
class FinalStatus:
    """The engine's verdict on a finished position.

    ``score`` is in points, positive when Black wins: territory (with the dead
    stones in it) plus prisoners, after komi, as the engine counts a game.
    ``status`` holds one Status per point as a list of rows, ``status[row - 1]
    [column - 1]`` for the vertex (column, row): the bottom row comes first.
    ``dead`` lists the stones the engine counts as captured, as GTP vertices.
    """

    score: float
    status: List[List[Status]]
    dead: List[str]
    #: The judge's findings (empty for the library's own answer): stones
    #: living in seki, dame, boundary points that still need a move, and
    #: stones whose fate its play-outs split.
    seki: List[str] = field(default_factory=list)
    dame: List[str] = field(default_factory=list)
    unfinished: List[str] = field(default_factory=list)
    disputed: List[str] = field(default_factory=list)
    #: The library's own score (KR_ComputeFinalStatus), in points.
    library_score: Optional[float] = None

    @property
    def result(self) -> str:
        """The result in the usual notation: "B+2.5", "W+0.5" or "0"."""
        if self.score == 0:
            return "0"
        return f"{'B' if self.score > 0 else 'W'}+{abs(self.score):g}"


def _whole(name: str, value: object, low: int, high: int) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{name} must be a whole number, not {value!r}")
    if not low <= value <= high:
        raise ValueError(f"{name} must be between {low} and {high}, not {value}")
    return value


_INT_MAX = 2**31 - 1


class Engine:
    """One game on the engine library.

    ``size`` is 9, 13 or 19; ``komi`` in points (6.5, multiples of 0.5);
    ``library`` the library's path (see ``find_library``); ``memory`` the
    entries of the search's node table (the library's default is 100000).
    The library keeps one game per process, so only one Engine may be open
    at a time; ``close`` (or leaving a ``with`` block) frees it.

    Methods that take a move accept a GTP vertex ("D4", "pass") or a
    (column, row) pair counted from 1; board-shaped results are lists of rows
    with the bottom row first, so ``rows[row - 1][column - 1]`` is (column, row).
    """

    def __init__(self, size: int = 19, komi: float = 0.0,
                 library: Union[str, os.PathLike, None] = None,
                 memory: Optional[int] = None):
        lib = load_library(library)
        with lib.owner_lock:
            if lib.owner is not None:
                raise KairoError("another Engine is open on this library; close it first")
            lib.owner = self
        self._lib = lib
        self._kr = lib.dll
        self._exclusive = threading.Lock()  # size changes and searches do not overlap
        try:
            if memory is not None:
                self._kr.KR_SetMemorySize(_whole("memory", memory, 0, _INT_MAX), True)
            self._kr.KR_Initialize()
            self.set_size(size)
            self.komi = komi
        except BaseException:
            self.close()
            raise

    # Life cycle ---------------------------------------------------------

    @property
    def library_path(self) -> str:
        """Path of the loaded engine library."""
        return self._lib.path

    @property
    def closed(self) -> bool:
        return self._kr is None

    def close(self) -> None:
        """Destroys the engine's instances and frees the library for another Engine."""
        if self._kr is None:
            return
        with self._exclusive:
            self._kr.KR_Destroy()
            self._kr = None
        with self._lib.owner_lock:
            self._lib.owner = None

    def __enter__(self) -> "Engine":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def _api(self) -> ctypes.CDLL:
        if self._kr is None:
            raise EngineClosed("the engine is closed")
        return self._kr

    # Board and game set-up ---------------------------------------------

    @property
    def size(self) -> int:
        """Width (and height) of the board: 9, 13 or 19."""
        return self._api().KR_GetBoardWidth()

    def set_size(self, size: int) -> None:
        """Changes the board size and starts a new game; the komi stays.

        Raises ValueError, changing nothing, for a size the engine lacks.
        """
        kr = self._api()
        if isinstance(size, bool) or not isinstance(size, int) or size not in SIZES:
            raise ValueError(f"board size {size!r} is not one of {SIZES}")
        with self._exclusive:
            if not kr.KR_SetBoardSize(size, size):
                raise ValueError(f"the library has no {size}x{size} board")

    @property
    def komi(self) -> float:
        """Komi in points for White (the library keeps half points)."""
        return self._api().KR_GetKomi() / 2

    @komi.setter
    def komi(self, points: float) -> None:
        if isinstance(points, bool) or not isinstance(points, (int, float)) \
                or not math.isfinite(points) or abs(points) > 10000 \
                or points * 2 != int(points * 2):
            raise ValueError(f"komi must be a multiple of 0.5 points, not {points!r}")
        self._api().KR_SetKomi(int(points * 2))

    def new_game(self) -> None:
        """Empties the board and the game record; size and komi stay."""
        self._api().KR_NewGame()

    def add_handicap(self, *vertices: Vertex) -> None:
        """Puts black handicap stones on empty points (recorded; undo removes them)."""
        kr = self._api()
        points = [self._point(v) for v in vertices]
        for vertex, point in zip(vertices, points):
            if point == PASS:
                raise InvalidVertex("a handicap stone cannot be a pass")
            if kr.KR_GetStone(point) != 0 or points.count(point) > 1:
                raise OccupiedPoint(format_vertex(vertex, self.size), Colour.BLACK)
        for point in points:
            kr.KR_AddHandicapStone(point)

    # Moves --------------------------------------------------------------

    def _point(self, vertex: Vertex) -> int:
        return to_point(vertex, self.size)

    def play(self, vertex: Vertex) -> None:
        """Plays vertex for the side to move.

        Raises ForbiddenMove, SuicideMove or OccupiedPoint when the engine
        refuses it, and InvalidVertex when it is not on the board; the game is
        then unchanged.
        """
        kr = self._api()
        point = self._point(vertex)
        colour = self.to_move
        answer = kr.KR_PlayMove(point)
        if answer == 0:
            return
        if answer in _REFUSALS:
            raise _REFUSALS[answer](from_point(point, self.size), colour)
        raise EngineClosed(f"the library answered {answer} to a move: it has no instance")

    def undo(self) -> None:
        """Takes back the last move, pass or handicap stone.

        Raises NothingToUndo when the record is empty.
        """
        if self._api().KR_Undo() != 0:
            raise NothingToUndo("the game record is empty")

    @property
    def to_move(self) -> Colour:
        """The side to move."""
        return Colour(self._api().KR_GetPlayerToMove())

    def stone(self, vertex: Vertex) -> Optional[Colour]:
        """The colour of the stone on vertex, or None for an empty point."""
        point = self._point(vertex)
        if point == PASS:
            raise InvalidVertex("the pass is not a point")
        value = self._api().KR_GetStone(point)
        return None if value == 0 else Colour(value - 1)

    def board(self) -> List[List[Optional[Colour]]]:
        """The stones as a list of rows, bottom row first; None for empty points."""
        kr, n = self._api(), self.size
        return [[None if (v := kr.KR_GetStone(r * (n + 2) + c)) == 0 else Colour(v - 1)
                 for c in range(1, n + 1)] for r in range(1, n + 1)]

    def prisoners(self, colour: Colour) -> int:
        """Stones of colour captured so far."""
        return self._api().KR_GetPrisoners(int(Colour(colour)))

    @property
    def is_game_over(self) -> bool:
        """True when the last two plays were passes."""
        return self._api().KR_IsGameOver() == 1

    @property
    def move_shape(self) -> int:
        """The engine's class of the shape made by the last move."""
        return self._api().KR_MoveShape()

    # Search -------------------------------------------------------------

    def select_move(self, playouts: int = 0, seconds: int = 0, seconds_left: int = 0,
                    threads: int = 1, may_resign: bool = False) -> str:
        """Searches the position and returns the engine's move without playing it.

        ``playouts``: playout budget for the rest of the game (0: none);
        ``seconds``: fixed time for this move (takes precedence); ``seconds_left``:
        time left for the game; all three 0 gives 5 seconds. ``threads``: search
        threads. Returns a GTP vertex, "pass", or "resign" (only with
        ``may_resign``). Another thread may call ``stop`` to end it early.
        """
        args = (_whole("playouts", playouts, 0, _INT_MAX), _whole("seconds", seconds, 0, _INT_MAX),
                _whole("seconds_left", seconds_left, 0, _INT_MAX), 1 if may_resign else 0,
                _whole("threads", threads, 1, 256))
        kr = self._api()
        with self._exclusive:
            point = kr.KR_SelectMove(*args)
        return "resign" if point == -1 else from_point(point, self.size)

    def genmove(self, playouts: int = 0, seconds: int = 0, seconds_left: int = 0,
                threads: int = 1, may_resign: bool = False) -> str:
        """Like ``select_move``, and plays the move (not a resignation) on the board."""
        move = self.select_move(playouts, seconds, seconds_left, threads, may_resign)
        if move != "resign":
            self.play(move)
        return move

    def stop(self) -> None:
        """Asks a running search (in another thread) to return its best move now."""
        kr = self._kr
        if kr is not None:
            kr.KR_StopThinking()

    def evaluate(self) -> float:
        """Fraction (0.0 to 1.0) of 200 playouts from here won by the side to move."""
        return self._api().KR_Evaluate()

    # End of the game ----------------------------------------------------

    def final_status(self, judge: bool = True, area: bool = False) -> FinalStatus:
        """Computes dead stones, the status of every point and the final score.

        With ``judge`` (the default, when the judge library ``libkairo-judge``
        is found beside the engine library or at ``KAIRO_JUDGE_LIBRARY``) the
        answer is that of the ``kairo`` program's final-status judge, which
        starts from the library's final status and settles what it leaves
        unclear; ``area`` then counts stones and territory instead of
        territory and prisoners. Without it, or without the judge library,
        it is the library's ``KR_ComputeFinalStatus`` (territory rules).
        """
        kr, n = self._api(), self.size
        judged = self._judge(area) if judge else None
        if judged is not None:
            return judged
        kr.KR_ComputeFinalStatus()
        array = kr.KR_GetFinalStatus()
        if not array:
            raise EngineClosed("the library has no final-status array: it has no instance")
        score = kr.KR_GetFinalScore() / 2
        rows: List[List[Status]] = []
        dead: List[str] = []
        for r in range(1, n + 1):
            row = []
            for c in range(1, n + 1):
                point = r * (n + 2) + c
                status = Status(array[point])
                stone = kr.KR_GetStone(point)
                if (stone == 1 and status == Status.WHITE_AREA) or \
                        (stone == 2 and status == Status.BLACK_AREA):
                    dead.append(from_point(point, n))
                row.append(status)
            rows.append(row)
        return FinalStatus(score, rows, dead)

    def _judge(self, area: bool) -> Optional[FinalStatus]:
        """The judge library's verdict on the current position, or None without it."""
        judge = _judge_library(self._lib.path)
        if judge is None:
            return None
        kr, n = self._api(), self.size
        points = (n + 2) * (n + 2)
        stones = (ctypes.c_int * points)(*[kr.KR_GetStone(p) for p in range(points)])
        status = (ctypes.c_int * points)()
        owner = (ctypes.c_float * points)()
        kinds = (ctypes.c_int * points)()
        score, library = ctypes.c_int(), ctypes.c_int()
        if not judge.KJ_Judge(n, stones, kr.KR_GetPlayerToMove(), kr.KR_GetKomi(), 0,
                              kr.KR_GetPrisoners(0), kr.KR_GetPrisoners(1), int(bool(area)),
                              0.0, 0, status, owner, kinds, ctypes.byref(score),
                              ctypes.byref(library)):
            return None
        rows = [[Status(status[r * (n + 2) + c]) for c in range(1, n + 1)]
                for r in range(1, n + 1)]

        def having(flag: int) -> List[str]:
            return [from_point(r * (n + 2) + c, n) for r in range(1, n + 1)
                    for c in range(1, n + 1) if kinds[r * (n + 2) + c] & flag]

        return FinalStatus(score.value / 2, rows, having(1), seki=having(2), dame=having(4),
                           unfinished=having(8), disputed=having(16),
                           library_score=library.value / 2)

    def ownership(self, refresh: bool = True) -> List[List[float]]:
        """Expected owner of every point as rows (bottom first): 1.0 Black, 0.0 White.

        With ``refresh`` the engine first runs its ownership playouts on the
        position (as ``final_status`` does); otherwise the values come from its
        last run, which a search may also have made.
        """
        kr, n = self._api(), self.size
        if refresh:
            kr.KR_ComputeFinalStatus()
        return [[kr.KR_GetExpectedOwner(r * (n + 2) + c) for c in range(1, n + 1)]
                for r in range(1, n + 1)]

    def expected_score(self) -> float:
        """Mean score in points of the last ownership playouts, for the side to move then."""
        return self._api().KR_GetExpectedScore() / 2

    # Display --------------------------------------------------------------

    def render(self) -> str:
        """The board as text, top row first: # Black, O White, . empty."""
        n = self.size
        marks = {None: ".", Colour.BLACK: "#", Colour.WHITE: "O"}
        rows = self.board()
        letters = "    " + " ".join(COLUMNS[:n])
        lines = [letters]
        for r in range(n, 0, -1):
            lines.append(f"{r:3d} " + " ".join(marks[s] for s in rows[r - 1]) + f" {r}")
        lines.append(letters)
        return "\n".join(lines)
