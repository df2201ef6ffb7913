#pragma once

#include <QtGlobal>

// What one import of outside data may take in, whatever its source. A cell holds at most what Excel lets
// a cell hold; the whole import is bounded well above any real recipient list and well below what the
// program can keep in memory, so a small hostile file is refused before memory grows with it.
namespace ImportLimits {

constexpr qsizetype CellCharacters = 32767;
constexpr qint64 TextBytes = qint64(40) << 20;    // every cell's text together, as UTF-8
constexpr qint64 Cells = qint64(1) << 22;         // cells with a value
constexpr qint64 InflatedBytes = qint64(1) << 28; // every part of a package, unpacked

} // namespace ImportLimits
