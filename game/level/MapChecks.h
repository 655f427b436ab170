#pragma once
// Checks of a classic-family map document before anything is built from it: what the document
// must be to make a level at all (its layers, its orientation), and the range and shape of every
// number the builders do arithmetic on (object boxes, ground polygons). Each failure is one line
// naming the file and, for an object, its layer and index.
#include <string>
#include <vector>

namespace eng::tiled {
struct Map;
struct PolyPoint;
}  // namespace eng::tiled

namespace lumbro {

/// The largest map the reader allows is 100000 tiles of 56 px: 5.6 million pixels. A position or a
/// size further out than this is never part of a level, and every sum or negation of two such
/// numbers stays far inside an int and a float's whole-pixel range.
inline constexpr double kMaxMapPixels = 10'000'000;

/// The layers a classic-family level is built from, in the order a message lists them.
inline constexpr const char* kClassicLayerNames[] = {"bg", "Map", "Item", "Monster", "Collider", "Chui ong"};

/// The document as a whole: it has "layers", at least one of them is one of kClassicLayerNames,
/// and it is drawn orthogonal. False with error set otherwise.
bool CheckClassicDocument(const eng::tiled::Map& doc, const std::string& fileName, std::string& error);

/// The objects the classic builders read: the boxes of "Chui ong" and the polygons of "Collider".
bool CheckClassicObjects(const eng::tiled::Map& doc, const std::string& fileName, std::string& error);

/// What is wrong with a ground polygon's points (map pixels relative to its object), or "": a
/// point out of range, fewer than three distinct points, all points on one line, or edges that
/// cross or touch (a bow tie).
std::string PolygonFault(const std::vector<eng::tiled::PolyPoint>& points);

}  // namespace lumbro
