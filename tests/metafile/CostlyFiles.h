#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// Small files made to keep a metafile player busy, each of a family the player must bound: a bubble of
// kCostlySide x kCostlySide units. tag goes into a comment record, so that files of one family made
// with different tags are different files (a play's cut belongs to the file's bytes).
constexpr int kCostlySide = 1000;

class EmfWriter;

// Adds a comment record holding tag, padded to whole words.
EmfWriter& Tagged(EmfWriter& emf, const QByteArray& tag);

struct CostlyFile {
    const char* name;
    QByteArray (*make)(const QByteArray& tag);
};

// GRADIENTFILL: 16 KB of shaded triangles each covering half the bubble.
QByteArray GradientTriangles(const QByteArray& tag);
// 16,000 lines across the bubble XORed onto the picture.
QByteArray XorLines(const QByteArray& tag);
// 2,000 bubble-sized rectangles XORed onto the picture.
QByteArray XorRectangles(const QByteArray& tag);
// 200 pictures of 64 x 64 pixels stretched smoothly over the bubble.
QByteArray SmoothPictures(const QByteArray& tag);
// 1,000 inverts of a region of 100 stripes over the bubble.
QByteArray RegionInverts(const QByteArray& tag);
// 2,016 lines two units wide from edge to edge.
QByteArray LongThinLines(const QByteArray& tag);
// One polygon of 500 random points over the bubble.
QByteArray RandomPolygon(const QByteArray& tag);
// One figure of a grille of 40 x 40 small square holes, as drawing programs write perforated panels.
QByteArray Grille(const QByteArray& tag);

const std::vector<CostlyFile>& CostlyFiles();
