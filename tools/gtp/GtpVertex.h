// Vertices of GTP ("D4", "pass") and the engine's point indices, for the
// board width of the current size build.
#pragma once

#include <string>

namespace kairo::gtp {

constexpr const char* ColumnLetters = "ABCDEFGHJKLMNOPQRSTUVWXYZ";

// Point index of column col and row row (both from 1, row 1 at the bottom).
inline int PointOf(int width, int col, int row) { return row * (width + 2) + col; }
inline int ColOf(int width, int point) { return point % (width + 2); }
inline int RowOf(int width, int point) { return point / (width + 2); }

// "D4", or "pass" for point 0.
std::string VertexText(int width, int point);
// Parses a vertex: true with the point index (0 for "pass"); false for text
// that is no vertex or lies off a board of this width.
bool ParseVertex(int width, const std::string& text, int& point);
// Parses "b", "black", "w", "white" (any case): 0 Black, 1 White.
bool ParseColour(const std::string& text, int& side);

}  // namespace kairo::gtp
