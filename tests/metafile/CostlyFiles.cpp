/*
 * Builds small EMF pictures, each one repeating or enlarging a single kind of drawing work:
 * gradient triangles, XOR lines and rectangles, halftone stretches, region inverts, thick
 * polylines, a many-sided random polygon, and a polygon with many holes. Every builder writes onto
 * a kCostlySide square through EmfWriter and starts with a comment record holding the caller's
 * tag. The same builder can therefore yield files that differ in their bytes. CostlyFiles pairs
 * each builder with a name in one static table.
 */
#include "CostlyFiles.h"

#include "DibBuilder.h"
#include "EmfWriter.h"

#include <random>

namespace {

// Zero bounds passed wherever a record takes a bounding rectangle.
constexpr U_RECTL kNoBounds{0, 0, 0, 0};

} // namespace

// Pads the tag with NULs to a multiple of four bytes before wrapping it in a comment record; for
// example, a 5-byte tag becomes 8 bytes.
EmfWriter& Tagged(EmfWriter& emf, const QByteArray& tag)
{
    QByteArray data = tag;
    data.resize((data.size() + 3) / 4 * 4, '\0');
    return emf.Add(U_EMRCOMMENT_set(U_CBDATA(data.size()), data.constData()));
}

QByteArray GradientTriangles(const QByteArray& tag)
{
    EmfWriter emf(kCostlySide, kCostlySide);
    Tagged(emf, tag);
    // Four corner vertices, each with its own colour.
    const U_TRIVERTEX vertices[] = {{0, 0, 0xFF00, 0, 0, 0}, {kCostlySide, 0, 0, 0xFF00, 0, 0},
                                    {0, kCostlySide, 0, 0, 0xFF00, 0}, {kCostlySide, kCostlySide, 0xFF00, 0xFF00, 0, 0}};
    // 16 * 1024 / 12 = 1365 triangles; each mesh entry is three 32-bit indices (12 bytes), so the
    // mesh data comes to 16380 bytes.
    constexpr int kTriangles = 16 * 1024 / 12;
    std::vector<uint32_t> meshes;
    for (int i = 0; i < kTriangles; ++i)
        meshes.insert(meshes.end(), {uint32_t(i % 2), 2, 3});
    emf.Add(U_EMRGRADIENTFILL_set(kNoBounds, 4, kTriangles, U_GRADIENT_FILL_TRIANGLE, const_cast<U_TRIVERTEX*>(vertices),
                                  meshes.data()));
    return emf.Finish();
}

QByteArray XorLines(const QByteArray& tag)
{
    EmfWriter emf(kCostlySide, kCostlySide);
    Tagged(emf, tag);
    emf.Add(U_EMRSETROP2_set(U_R2_XORPEN));
    emf.Select(emf.ExtendedPen(U_PS_SOLID | U_PS_GEOMETRIC, 1, qRgb(255, 0, 0)));
    for (int i = 0; i < 16'000; ++i) {
        // Steps of 7 wrap modulo the side, so the 16000 lines cross the square at many heights,
        // each drawn with the XOR pen.
        const int32_t at = (i * 7) % kCostlySide;
        emf.Add(U_EMRMOVETOEX_set(U_POINTL{0, at}));
        emf.Add(U_EMRLINETO_set(U_POINTL{kCostlySide, kCostlySide - at}));
    }
    return emf.Finish();
}

QByteArray XorRectangles(const QByteArray& tag)
{
    EmfWriter emf(kCostlySide, kCostlySide);
    Tagged(emf, tag);
    emf.Add(U_EMRSETROP2_set(U_R2_XORPEN));
    emf.Select(emf.Brush(qRgb(0, 255, 0))).Select(U_NULL_PEN);
    for (int i = 0; i < 2'000; ++i)
        emf.Add(U_EMRRECTANGLE_set(U_RECTL{i % 10, i % 10, kCostlySide, kCostlySide}));
    return emf.Finish();
}

QByteArray SmoothPictures(const QByteArray& tag)
{
    EmfWriter emf(kCostlySide, kCostlySide);
    Tagged(emf, tag);
    emf.Add(U_EMRSETSTRETCHBLTMODE_set(U_HALFTONE));
    // One 64 x 64 solid picture, stretched 200 times over the whole square in halftone mode.
    DibBuilder dib = DibBuilder::Solid(64, 64, 0x2080C0);
    for (int i = 0; i < 200; ++i)
        emf.Add(StretchDibits(dib, 0, 0, kCostlySide, kCostlySide));
    return emf.Finish();
}

QByteArray RegionInverts(const QByteArray& tag)
{
    EmfWriter emf(kCostlySide, kCostlySide);
    Tagged(emf, tag);
    std::vector<U_RECTL> stripes;
    // Stripes 5 units tall every 10 units; the one region is inverted 1000 times.
    for (int y = 0; y < kCostlySide; y += 10)
        stripes.push_back({0, y, kCostlySide, y + 5});
    const auto region = RegionData(stripes);
    for (int i = 0; i < 1'000; ++i)
        emf.Add(U_EMRINVERTRGN_set(region.get()));
    return emf.Finish();
}

QByteArray LongThinLines(const QByteArray& tag)
{
    EmfWriter emf(kCostlySide, kCostlySide);
    Tagged(emf, tag);
    emf.Select(emf.ExtendedPen(U_PS_SOLID | U_PS_GEOMETRIC, 2, qRgb(0, 0, 255)));
    // 2016 two-point polylines with a 2-wide pen, their ends spread by steps of 13 and 29 modulo
    // the side.
    for (int i = 0; i < 2'016; ++i) {
        const U_POINTL points[] = {{0, (i * 13) % kCostlySide}, {kCostlySide, (i * 29) % kCostlySide}};
        emf.Add(U_EMRPOLYLINE_set(kNoBounds, 2, points));
    }
    return emf.Finish();
}

QByteArray RandomPolygon(const QByteArray& tag)
{
    EmfWriter emf(kCostlySide, kCostlySide);
    Tagged(emf, tag);
    // A fixed seed gives the same 500 vertices on every run.
    std::mt19937 random(500);
    std::uniform_int_distribution<int> coordinate(0, kCostlySide);
    std::vector<U_POINTL> points(500);
    for (U_POINTL& point : points)
        point = U_POINTL{coordinate(random), coordinate(random)};
    emf.Select(emf.Brush(qRgb(255, 0, 0)));
    emf.Add(U_EMRPOLYGON_set(kNoBounds, uint32_t(points.size()), points.data()));
    return emf.Finish();
}

QByteArray Grille(const QByteArray& tag)
{
    EmfWriter emf(kCostlySide, kCostlySide);
    Tagged(emf, tag);
    constexpr int kHoles = 40;
    // A 40 x 40 grid, so each square hole is half a cell wide and inset a quarter cell, giving
    // 1601 polygons and 6404 points in one record.
    constexpr int kPitch = kCostlySide / kHoles;
    std::vector<U_POINTL> points = {{0, 0}, {kCostlySide, 0}, {kCostlySide, kCostlySide}, {0, kCostlySide}};
    std::vector<uint32_t> counts = {4};
    for (int y = 0; y < kHoles; ++y)
        for (int x = 0; x < kHoles; ++x) {
            const int32_t left = x * kPitch + kPitch / 4;
            const int32_t top = y * kPitch + kPitch / 4;
            points.insert(points.end(), {{left, top}, {left + kPitch / 2, top}, {left + kPitch / 2, top + kPitch / 2},
                                         {left, top + kPitch / 2}});
            counts.push_back(4);
        }
    emf.Select(emf.Brush(qRgb(80, 80, 80)));
    emf.Add(U_EMRPOLYPOLYGON_set(kNoBounds, uint32_t(counts.size()), counts.data(), uint32_t(points.size()),
                                 points.data()));
    return emf.Finish();
}

const std::vector<CostlyFile>& CostlyFiles()
{
    // A function-local static, built once on first call and shared after that.
    static const std::vector<CostlyFile> files = {
        {"GradientTriangles", GradientTriangles}, {"XorLines", XorLines},         {"XorRectangles", XorRectangles},
        {"SmoothPictures", SmoothPictures},       {"RegionInverts", RegionInverts}, {"LongThinLines", LongThinLines},
        {"RandomPolygon", RandomPolygon},         {"Grille", Grille},
    };
    return files;
}
