/*
 * Tests of metafile playback built from small hand-made EMF streams rather than real files: each
 * test assembles records with an EmfWriter and the libUEMF record setters, finishes them into
 * bytes, renders them into an image and checks the result with AreaIs or single pixel probes
 * against kPaper, the untouched background. The groups cover filled figures, pens, objects and
 * saved states, transforms and mapping modes, and paths. Most tests select a fill without a pen,
 * or a flat-capped geometric pen, so that every expected pixel can be worked out exactly from the
 * record's coordinates.
 */
#include "support/FakeMetafileClock.h"
#include "EmfWriter.h"
#include "RenderHelpers.h"
#include "platform/metafile/Metafile.h"

#include <QPainter>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using platform::Metafile;

namespace {

// All-zero bounds passed to every poly record; each test's expected pixels come from the points
// alone, never from these bounds.
constexpr U_RECTL kNoBounds{0, 0, 0, 0};
// A geometric solid pen with flat ends and mitred joins: a stroke of width w covers exactly its
// length and w / 2 on either side, e.g. width 4 from (4, 10) to (16, 10) fills QRect(4, 8, 12, 4).
constexpr uint32_t kFlatSolidPen = U_PS_SOLID | U_PS_GEOMETRIC | U_PS_ENDCAP_FLAT | U_PS_JOIN_MITER;

// A writer with a red brush and no pen selected: figures fill exactly their area.
void SelectRedFillWithoutPen(EmfWriter& emf)
{
    // With the null pen there is no outline, so a rectangle {2, 3, 8, 7} fills columns 2 to 7 and
    // rows 3 to 6, its right and bottom edges left out: QRect(2, 3, 6, 4).
    emf.Select(emf.Brush(kRed)).Select(U_NULL_PEN);
}

// Keeps the pairs' order, since a figure's points are joined in the order given; an empty list
// gives an empty vector.
std::vector<U_POINTL> Points(std::initializer_list<std::pair<int, int>> list)
{
    std::vector<U_POINTL> points;
    for (const auto& [x, y] : list)
        points.push_back(U_POINTL{x, y});
    return points;
}

// --- Filled figures ------------------------------------------------------------------------

TEST(MetafilePlayTest, RectangleFillsItsBoxExactly)
{
    EmfWriter emf(10, 10);
    SelectRedFillWithoutPen(emf);
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{2, 3, 8, 7}));
    EXPECT_TRUE(AreaIs(Render(emf.Finish(), {10, 10}), QRect(2, 3, 6, 4), kRed));
}

TEST(MetafilePlayTest, PolygonsIn32And16BitPointsFillTheSameArea)
{
    // The same four corners in both forms: the square from (2, 2) to (8, 6) fills 6 x 4 pixels
    // whichever point size the record uses.
    EmfWriter wide(10, 10);
    SelectRedFillWithoutPen(wide);
    const auto points = Points({{2, 2}, {8, 2}, {8, 6}, {2, 6}});
    wide.Add(U_EMRPOLYGON_set(kNoBounds, uint32_t(points.size()), points.data()));
    EXPECT_TRUE(AreaIs(Render(wide.Finish(), {10, 10}), QRect(2, 2, 6, 4), kRed));

    EmfWriter narrow(10, 10);
    SelectRedFillWithoutPen(narrow);
    const U_POINT16 shortPoints[] = {{2, 2}, {8, 2}, {8, 6}, {2, 6}};
    narrow.Add(U_EMRPOLYGON16_set(kNoBounds, 4, shortPoints));
    EXPECT_TRUE(AreaIs(Render(narrow.Finish(), {10, 10}), QRect(2, 2, 6, 4), kRed));
}

// The same figures written with 32-bit and with 16-bit points.
QByteArray PolyFigures(bool shortPoints)
{
    EmfWriter emf(32, 32);
    // A 2-unit pen and a red brush, so the open figures show black strokes and the closed ones red
    // fills inside black outlines.
    emf.Select(emf.ExtendedPen(kFlatSolidPen, 2, kBlack)).Select(emf.Brush(kRed));
    const std::vector<std::pair<int, int>> line = {{2, 2}, {10, 2}, {10, 6}};
    const std::vector<std::pair<int, int>> curve = {{12, 2}, {12, 10}, {22, 10}, {22, 2}};
    // Eight points split by counts into an outer square (2, 2)-(14, 14) and an inner one (5,
    // 15)-(11, 21) offset down by 10, four points each.
    const std::vector<std::pair<int, int>> squares = {{2, 12}, {14, 12}, {14, 24}, {2, 24}, {5, 15}, {11, 15}, {11, 21}, {5, 21}};
    const uint32_t counts[] = {4, 4};
    std::vector<U_POINTL> wide;
    std::vector<U_POINT16> narrow;
    // Refills both vectors with the same points and returns their count; each record is built
    // right after its call, before the next call clears the vectors again. The int16_t narrowing
    // keeps every value, as all coordinates here are below 32.
    auto set = [&](const std::vector<std::pair<int, int>>& points) {
        wide.clear();
        narrow.clear();
        for (const auto& [x, y] : points) {
            wide.push_back(U_POINTL{x, y});
            narrow.push_back(U_POINT16{int16_t(x), int16_t(y)});
        }
        return uint32_t(points.size());
    };
    uint32_t n = set(line);
    emf.Add(shortPoints ? U_EMRPOLYLINE16_set(kNoBounds, n, narrow.data()) : U_EMRPOLYLINE_set(kNoBounds, n, wide.data()));
    n = set(curve);
    emf.Add(shortPoints ? U_EMRPOLYBEZIER16_set(kNoBounds, n, narrow.data()) : U_EMRPOLYBEZIER_set(kNoBounds, n, wide.data()));
    n = set(squares);
    emf.Add(shortPoints ? U_EMRPOLYPOLYGON16_set(kNoBounds, 2, counts, n, narrow.data())
                        : U_EMRPOLYPOLYGON_set(kNoBounds, 2, counts, n, wide.data()));
    // Sets the current position that the POLYLINETO starts from; without it the line would start
    // from wherever the last figure left it.
    emf.Add(U_EMRMOVETOEX_set(U_POINTL{18, 22}));
    n = set({{20, 14}, {24, 22}, {28, 14}});
    emf.Add(shortPoints ? U_EMRPOLYLINETO16_set(kNoBounds, n, narrow.data()) : U_EMRPOLYLINETO_set(kNoBounds, n, wide.data()));
    // Two control points and an end point: the curve runs from the polyline's last point (28, 14)
    // back to (20, 14).
    n = set({{28, 18}, {24, 18}, {20, 14}});
    emf.Add(shortPoints ? U_EMRPOLYBEZIERTO16_set(kNoBounds, n, narrow.data())
                        : U_EMRPOLYBEZIERTO_set(kNoBounds, n, wide.data()));
    // Two separate segments, (2, 27)-(10, 27) and (2, 30)-(10, 30), as lineCounts splits them two
    // and two.
    n = set({{2, 27}, {10, 27}, {2, 30}, {10, 30}});
    const uint32_t lineCounts[] = {2, 2};
    emf.Add(shortPoints ? U_EMRPOLYPOLYLINE16_set(kNoBounds, 2, lineCounts, n, narrow.data())
                        : U_EMRPOLYPOLYLINE_set(kNoBounds, 2, lineCounts, n, wide.data()));
    return emf.Finish();
}

TEST(MetafilePlayTest, SixteenBitRecordsDrawLikeTheirWideForms)
{
    const QImage wide = Render(PolyFigures(false), {32, 32});
    const QImage narrow = Render(PolyFigures(true), {32, 32});
    // The narrow records must give the very same image, pixel for pixel, not just a similar one.
    EXPECT_EQ(wide, narrow);
    // The polyline runs along y = 2 with a 2-unit pen, so it covers rows 1 and 2.
    EXPECT_EQ(wide.pixel(6, 1), kBlack);  // the polyline
    EXPECT_EQ(wide.pixel(3, 13), kRed);   // the outer square's fill
    EXPECT_EQ(wide.pixel(8, 18), kPaper); // the inner square, a hole with the default fill mode
    EXPECT_EQ(wide.pixel(6, 26), kBlack); // the first line of the poly-polyline
    EXPECT_EQ(wide.pixel(24, 21), kBlack); // the line from the current position
}

TEST(MetafilePlayTest, PolyPolygonHonoursTheFillMode)
{
    for (const uint32_t mode : {U_ALTERNATE, U_WINDING}) {
        EmfWriter emf(16, 16);
        SelectRedFillWithoutPen(emf);
        emf.Add(U_EMRSETPOLYFILLMODE_set(mode));
        // Two squares, one inside the other, both drawn clockwise.
        const auto points = Points({{2, 2}, {14, 2}, {14, 14}, {2, 14}, {5, 5}, {11, 5}, {11, 11}, {5, 11}});
        const uint32_t counts[] = {4, 4};
        emf.Add(U_EMRPOLYPOLYGON_set(kNoBounds, 2, counts, uint32_t(points.size()), points.data()));
        const QImage image = Render(emf.Finish(), {16, 16});
        EXPECT_EQ(image.pixel(3, 3), kRed);
        EXPECT_EQ(image.pixel(1, 1), kPaper);
        // (8, 8) lies inside the inner square, the only pixel the two modes disagree on.
        EXPECT_EQ(image.pixel(8, 8), mode == U_WINDING ? kRed : kPaper) << "fill mode " << mode;
    }
}

TEST(MetafilePlayTest, EllipseRoundRectAndPieFillTheirShapes)
{
    EmfWriter emf(40, 20);
    SelectRedFillWithoutPen(emf);
    // The ellipse's box is 20 x 10, so pixel (1, 9) lies in its corner, outside the curve, and
    // (10, 15) below it.
    emf.Add(U_EMRELLIPSE_set(U_RECTL{0, 0, 20, 10}));
    // Corners of 10 x 10 cut off a 5-unit radius at each corner, which leaves pixel (20, 0)
    // outside and (21, 10) on the straight edge.
    emf.Add(U_EMRROUNDRECT_set(U_RECTL{20, 0, 40, 20}, U_SIZEL{10, 10}));
    const QImage image = Render(emf.Finish(), {40, 20});
    EXPECT_EQ(image.pixel(10, 5), kRed);   // the ellipse's centre
    EXPECT_EQ(image.pixel(0, 0), kPaper);  // outside its curve
    EXPECT_EQ(image.pixel(1, 9), kPaper);
    EXPECT_EQ(image.pixel(10, 15), kPaper); // below it
    EXPECT_EQ(image.pixel(30, 10), kRed);  // the rounded rectangle's middle
    EXPECT_EQ(image.pixel(21, 10), kRed);  // its straight left edge
    EXPECT_EQ(image.pixel(20, 0), kPaper); // its cut-off corner
}

TEST(MetafilePlayTest, PieAndChordTurnCounterClockwiseUnlessTold)
{
    for (const uint32_t direction : {U_AD_COUNTERCLOCKWISE, U_AD_CLOCKWISE}) {
        EmfWriter emf(40, 20);
        SelectRedFillWithoutPen(emf);
        emf.Add(U_EMRSETARCDIRECTION_set(direction));
        // From the ray towards the right (0 degrees) to the ray upwards (90 degrees).
        emf.Add(U_EMRPIE_set(U_RECTL{0, 0, 20, 20}, U_POINTL{20, 10}, U_POINTL{10, 0}));
        // The chord's line runs from (40, 10) to (30, 0), where x - y = 30: (36, 4) with 32 lies
        // beyond it, in the small piece drawn counter-clockwise; (32, 6) with 26 lies short of it,
        // in the large piece drawn clockwise.
        emf.Add(U_EMRCHORD_set(U_RECTL{20, 0, 40, 20}, U_POINTL{40, 10}, U_POINTL{30, 0}));
        const QImage image = Render(emf.Finish(), {40, 20});
        const bool counter = direction == U_AD_COUNTERCLOCKWISE;
        // Counter-clockwise the pie covers 0 to 90 degrees, the upper right quarter; clockwise it
        // covers the other three quarters, which hold the lower left.
        EXPECT_EQ(image.pixel(14, 6), counter ? kRed : kPaper) << direction;  // upper right quarter
        EXPECT_EQ(image.pixel(6, 14), counter ? kPaper : kRed) << direction;  // lower left
        EXPECT_EQ(image.pixel(36, 4), counter ? kRed : kPaper) << direction;  // beyond the chord
        EXPECT_EQ(image.pixel(32, 6), counter ? kPaper : kRed) << direction;  // short of it
    }
}

TEST(MetafilePlayTest, StockObjectsAndDefaults)
{
    EmfWriter emf(12, 6);
    // With the null pen no outline is added, so each rectangle shows only its brush: (1, 1) and
    // (5, 1), next to the edges, stay the fill colour.
    emf.Add(U_EMRSELECTOBJECT_set(U_NULL_PEN));
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{0, 0, 4, 6}));            // the default brush: white
    emf.Add(U_EMRSELECTOBJECT_set(U_BLACK_BRUSH));
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{4, 0, 8, 6}));
    emf.Add(U_EMRSELECTOBJECT_set(U_NULL_BRUSH));
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{8, 0, 12, 6}));
    const QImage image = Render(emf.Finish(), {12, 6});
    EXPECT_EQ(image.pixel(2, 3), kWhite);
    EXPECT_EQ(image.pixel(6, 3), kBlack);
    // The null brush paints nothing, so the paper shows through.
    EXPECT_EQ(image.pixel(10, 3), kPaper);
    EXPECT_EQ(image.pixel(1, 1), kWhite);
    EXPECT_EQ(image.pixel(5, 1), kBlack);
}

TEST(MetafilePlayTest, HatchedBrushLeavesOrPaintsTheBackground)
{
    for (const uint32_t mode : {U_TRANSPARENT, U_OPAQUE}) {
        EmfWriter emf(16, 16);
        // A horizontal hatch draws one line every eight rows, so the 16 rows hold exactly two
        // hatch lines.
        emf.Select(emf.Brush(kRed, U_BS_HATCHED, U_HS_HORIZONTAL)).Select(U_NULL_PEN);
        emf.Add(U_EMRSETBKMODE_set(mode));
        emf.Add(U_EMRSETBKCOLOR_set(ToColourRef(kBlue)));
        emf.Add(U_EMRRECTANGLE_set(U_RECTL{0, 0, 16, 16}));
        const QImage image = Render(emf.Finish(), {16, 16});
        // Under OPAQUE the gaps between hatch lines take the background colour (blue); under
        // TRANSPARENT they keep the paper.
        const QRgb gap = mode == U_OPAQUE ? kBlue : kPaper;
        int lineRows = 0;
        for (int y = 0; y < 16; ++y) {
            const QRgb row = image.pixel(0, y);
            // Every row must be wholly one colour, either a hatch line or a gap; the loop stops at
            // the first row that is not.
            ASSERT_TRUE(row == kRed || row == gap) << "mode " << mode << " row " << y;
            for (int x = 1; x < 16; ++x)
                ASSERT_EQ(image.pixel(x, y), row) << "horizontal lines fill whole rows";
            lineRows += row == kRed;
        }
        EXPECT_EQ(lineRows, 2) << "one line every eight pixels";
    }
}

// --- Pens ------------------------------------------------------------------------------------

TEST(MetafilePlayTest, ExtendedPenWidthIsInLogicalUnitsWithFlatCaps)
{
    EmfWriter emf(20, 20);
    // Width 4 under the identity transform is 4 pixels, and flat caps keep the stroke from x = 4
    // to 16, no longer.
    emf.Select(emf.ExtendedPen(kFlatSolidPen, 4, kBlack));
    const auto points = Points({{4, 10}, {16, 10}});
    emf.Add(U_EMRPOLYLINE_set(kNoBounds, 2, points.data()));
    EXPECT_TRUE(AreaIs(Render(emf.Finish(), {20, 20}), QRect(4, 8, 12, 4), kBlack));
}

TEST(MetafilePlayTest, PlainPenHasRoundCaps)
{
    EmfWriter emf(20, 20);
    const uint32_t pen = emf.NewSlot();
    // A plain pen takes its width from the POINT's x (4); its y is not used for the width.
    emf.Add(U_EMRCREATEPEN_set(pen, logpen_set(U_PS_SOLID, U_POINT{4, 0}, ToColourRef(kBlack))));
    emf.Select(pen);
    emf.Add(U_EMRMOVETOEX_set(U_POINTL{4, 10}));
    emf.Add(U_EMRLINETO_set(U_POINTL{16, 10}));
    const QImage image = Render(emf.Finish(), {20, 20});
    EXPECT_EQ(image.pixel(10, 8), kBlack);
    EXPECT_EQ(image.pixel(10, 11), kBlack);
    EXPECT_EQ(image.pixel(10, 12), kPaper);
    // Pixel (3, 9) has its centre 0.7 from the line's end (4, 10), inside the round cap's radius
    // of 2; (1, 9) is 2.5 away, beyond it.
    EXPECT_EQ(image.pixel(3, 9), kBlack);   // inside the cap's half circle
    EXPECT_EQ(image.pixel(1, 9), kPaper);   // beyond it
    EXPECT_EQ(image.pixel(16, 10), kBlack);
}

TEST(MetafilePlayTest, InsideFramePenKeepsItsLineInsideTheBox)
{
    // Width 4 on the box's edge x = 0: a solid pen straddles it from -2 to 2, while INSIDEFRAME
    // moves the line into 0 to 4, so only it reaches pixel 3.
    for (const uint32_t style : {U_PS_SOLID, U_PS_INSIDEFRAME}) {
        EmfWriter emf(12, 12);
        emf.Select(emf.ExtendedPen(kFlatSolidPen | style, 4, kBlack)).Select(U_NULL_BRUSH);
        emf.Add(U_EMRRECTANGLE_set(U_RECTL{0, 0, 12, 12}));
        const QImage image = Render(emf.Finish(), {12, 12});
        const bool inside = style == U_PS_INSIDEFRAME;
        EXPECT_EQ(image.pixel(3, 6), inside ? kBlack : kPaper) << style; // line from 0 to 4, or -2 to 2
        EXPECT_EQ(image.pixel(4, 6), kPaper) << style;
        EXPECT_EQ(image.pixel(0, 6), kBlack) << style;
    }
}

TEST(MetafilePlayTest, PenNarrowerThanAPixelStaysOnePixelWide)
{
    EmfWriter emf(10, 10);
    emf.Select(emf.ExtendedPen(kFlatSolidPen, 3, kBlack));
    // Scales points and pen alike by a tenth: the line lands on y = 5.5 and the pen is 0.3 pixels
    // wide.
    emf.Add(U_EMRSETWORLDTRANSFORM_set(Transform(0.1f, 0, 0, 0.1f, 0, 0)));
    const auto points = Points({{10, 55}, {90, 55}}); // y 5.5: the middle of row 5
    emf.Add(U_EMRPOLYLINE_set(kNoBounds, 2, points.data()));
    const QImage image = Render(emf.Finish(), {10, 10});
    EXPECT_EQ(image.pixel(5, 5), kBlack) << "a 0.3-pixel line is drawn one full pixel wide";
    EXPECT_EQ(image.pixel(5, 4), kPaper);
    EXPECT_EQ(image.pixel(5, 6), kPaper);
}

// Qt refuses pens from 32768 units wide; the stroke must keep its width in pixels all the same.
TEST(MetafilePlayTest, RegressionPenWiderThanQtAllowsKeepsItsWidth)
{
    EmfWriter emf(20, 20);
    // 16384 units a pixel makes the 4-pixel pen 65536 units wide, beyond Qt's limit, while the
    // world transform scales it back to 4 pixels.
    constexpr int kUnitsPerPixel = 1 << 14;
    emf.Select(emf.ExtendedPen(kFlatSolidPen, 4 * kUnitsPerPixel, kBlack));
    emf.Add(U_EMRSETWORLDTRANSFORM_set(Transform(1.0f / kUnitsPerPixel, 0, 0, 1.0f / kUnitsPerPixel, 0, 0)));
    // From 4 to 16 along y = 10, 4 pixels wide.
    const auto points = Points({{4 * kUnitsPerPixel, 10 * kUnitsPerPixel}, {16 * kUnitsPerPixel, 10 * kUnitsPerPixel}});
    emf.Add(U_EMRPOLYLINE_set(kNoBounds, 2, points.data()));
    EXPECT_TRUE(AreaIs(Render(emf.Finish(), {20, 20}), QRect(4, 8, 12, 4), kBlack));
}

TEST(MetafilePlayTest, UserStyleDashesAreInLogicalUnits)
{
    EmfWriter emf(32, 4);
    // The pattern {4, 4} is 4 units on and 4 off; at the identity transform that makes columns 0
    // to 3 black, 4 to 7 paper, and so on, as the loop checks with (x / 4) % 2.
    emf.Add(U_EMRSETBKMODE_set(U_TRANSPARENT)); // an opaque background would fill the gaps
    emf.Select(emf.ExtendedPen(kFlatSolidPen | U_PS_USERSTYLE, 2, kBlack, {4, 4}));
    const auto points = Points({{0, 2}, {32, 2}});
    emf.Add(U_EMRPOLYLINE_set(kNoBounds, 2, points.data()));
    const QImage image = Render(emf.Finish(), {32, 4});
    // A 2-unit pen along y = 2 covers rows 1 and 2, so row 1 lies on the line.
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(image.pixel(x, 1), (x / 4) % 2 == 0 ? kBlack : kPaper) << "column " << x;
}

TEST(MetafilePlayTest, BeziersRunThroughTheirControlPolygon)
{
    EmfWriter emf(20, 20);
    emf.Select(emf.ExtendedPen(kFlatSolidPen, 2, kBlack));
    // Its middle is at (10, 2.5), a quarter of the way down from the controls.
    const auto curve = Points({{0, 10}, {0, 0}, {20, 0}, {20, 10}});
    emf.Add(U_EMRPOLYBEZIER_set(kNoBounds, 4, curve.data()));
    // The same curve from the current position, moved down by 8.
    emf.Add(U_EMRMOVETOEX_set(U_POINTL{0, 18}));
    const auto tail = Points({{0, 8}, {20, 8}, {20, 18}});
    emf.Add(U_EMRPOLYBEZIERTO_set(kNoBounds, 3, tail.data()));
    const QImage image = Render(emf.Finish(), {20, 20});
    EXPECT_EQ(image.pixel(10, 2), kBlack);
    EXPECT_EQ(image.pixel(10, 10), kBlack);
    // Rows 6 and 14 lie below each curve's top, inside the arch, and must stay paper: the curves
    // are stroked, not filled, and do not run along their control polygons.
    EXPECT_EQ(image.pixel(10, 6), kPaper);
    EXPECT_EQ(image.pixel(10, 14), kPaper);
}

// A POLYDRAW record built here: libUEMF's writer for it writes past its own allocation.
char* PolyDrawRecord(const std::vector<U_POINTL>& points, const std::vector<uint8_t>& types)
{
    // The record is laid out as the header and count, then the points, then one type byte per
    // point, padded to a multiple of four bytes: types ending at byte 55 give a size of 56.
    const size_t pointsOffset = offsetof(U_EMRPOLYDRAW, aptl);
    const size_t typesOffset = pointsOffset + points.size() * sizeof(U_POINTL);
    const auto size = uint32_t((typesOffset + types.size() + 3) / 4 * 4);
    // calloc leaves the bounds and the padding zeroed, as only the head, the count, the points and
    // the types are copied in.
    char* record = static_cast<char*>(calloc(1, size));
    const U_EMR head{U_EMR_POLYDRAW, size};
    const auto count = uint32_t(points.size());
    std::memcpy(record, &head, sizeof(head));
    std::memcpy(record + offsetof(U_EMRPOLYDRAW, cptl), &count, sizeof(count));
    std::memcpy(record + pointsOffset, points.data(), points.size() * sizeof(U_POINTL));
    std::memcpy(record + typesOffset, types.data(), types.size());
    return record;
}

TEST(MetafilePlayTest, PolyDrawAndPolyPolylineStrokeTheirFigures)
{
    EmfWriter emf(20, 20);
    emf.Select(emf.ExtendedPen(kFlatSolidPen, 2, kBlack));
    // Move, line, and a closing line back to the figure's start.
    const auto drawn = Points({{2, 2}, {18, 2}, {18, 8}});
    // The last point's CLOSEFIGURE adds a line from (18, 8) back to (2, 2), which passes y = 2 + 6
    // * 8 / 16 = 5 at x = 10.
    emf.Add(PolyDrawRecord(drawn, {U_PT_MOVETO, U_PT_LINETO, U_PT_LINETO | U_PT_CLOSEFIGURE}));
    const auto lines = Points({{2, 12}, {18, 12}, {2, 16}, {18, 16}});
    const uint32_t counts[] = {2, 2};
    emf.Add(U_EMRPOLYPOLYLINE_set(kNoBounds, 2, counts, 4, lines.data()));
    const QImage image = Render(emf.Finish(), {20, 20});
    EXPECT_EQ(image.pixel(10, 1), kBlack);  // the line
    EXPECT_EQ(image.pixel(18, 5), kBlack);  // the second line
    EXPECT_EQ(image.pixel(10, 5), kBlack);  // the closing diagonal through (10, 5)
    EXPECT_EQ(image.pixel(10, 11), kBlack); // the two polylines ...
    EXPECT_EQ(image.pixel(10, 15), kBlack);
    EXPECT_EQ(image.pixel(10, 13), kPaper); // ... and not between them
}

TEST(MetafilePlayTest, ArcToLeavesTheCurrentPositionAtTheArcsEnd)
{
    EmfWriter emf(20, 20);
    emf.Select(emf.ExtendedPen(kFlatSolidPen, 2, kBlack));
    emf.Add(U_EMRMOVETOEX_set(U_POINTL{20, 20}));
    // ARCTO first draws a line from (20, 20) to the arc's start (20, 10), then the arc
    // counter-clockwise to (10, 0), and leaves the current position there.
    emf.Add(U_EMRARCTO_set(U_RECTL{0, 0, 20, 20}, U_POINTL{20, 10}, U_POINTL{10, 0}));
    // Drawn from (10, 0) down to (10, 16), with the 2-unit pen over columns 9 and 10; had the
    // position stayed at (20, 20), column 5 would not stay paper.
    emf.Add(U_EMRLINETO_set(U_POINTL{10, 16}));
    const QImage image = Render(emf.Finish(), {20, 20});
    EXPECT_EQ(image.pixel(19, 15), kBlack) << "the line from the position to the arc's start";
    EXPECT_EQ(image.pixel(9, 8), kBlack) << "the line from the arc's end";
    EXPECT_EQ(image.pixel(10, 8), kBlack);
    EXPECT_EQ(image.pixel(5, 8), kPaper);
}

TEST(MetafilePlayTest, RasterOperationsNopBlackAndWhite)
{
    EmfWriter emf(12, 4);
    SelectRedFillWithoutPen(emf);
    // NOP leaves the paper as it is, BLACK paints black whatever the brush, and COPYPEN paints the
    // brush's own red.
    emf.Add(U_EMRSETROP2_set(U_R2_NOP));
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{0, 0, 4, 4}));
    emf.Add(U_EMRSETROP2_set(U_R2_BLACK));
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{4, 0, 8, 4}));
    emf.Add(U_EMRSETROP2_set(U_R2_COPYPEN));
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{8, 0, 12, 4}));
    const QImage image = Render(emf.Finish(), {12, 4});
    EXPECT_EQ(image.pixel(2, 2), kPaper);
    EXPECT_EQ(image.pixel(6, 2), kBlack);
    EXPECT_EQ(image.pixel(10, 2), kRed);
}

// --- Objects and saved states ------------------------------------------------------------------

TEST(MetafilePlayTest, DeletedSelectedBrushStillDrawsAndEmptySlotSelectsNothing)
{
    EmfWriter emf(10, 10);
    const uint32_t red = emf.Brush(kRed);
    emf.Select(red).Select(U_NULL_PEN);
    // Deleting the brush that is selected must not change what is drawn with it.
    emf.Add(U_EMRDELETEOBJECT_set(red));
    // Selecting an emptied slot changes nothing, so the red brush stays in use.
    emf.Select(red); // the slot is empty now
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{2, 2, 8, 8}));
    EXPECT_TRUE(AreaIs(Render(emf.Finish(), {10, 10}), QRect(2, 2, 6, 6), kRed));
}

TEST(MetafilePlayTest, RestoreBringsBackBrushAndTransform)
{
    EmfWriter emf(10, 10);
    SelectRedFillWithoutPen(emf);
    emf.Add(U_EMRSAVEDC_set());
    emf.Select(emf.Brush(kBlue));
    emf.Add(U_EMRSETWORLDTRANSFORM_set(Transform(1, 0, 0, 1, 4, 0)));
    emf.Add(U_EMRSAVEDC_set());
    // Pops back to the second save, which still holds the blue brush and the shift by 4.
    emf.Add(U_EMRRESTOREDC_set(-1));
    emf.Add(U_EMRRESTOREDC_set(5)); // no such save: ignored
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{0, 0, 2, 2})); // blue, moved by 4
    // Back to the first save: the red brush and the identity transform, so the rectangle lands at
    // (0, 6) as written.
    emf.Add(U_EMRRESTOREDC_set(1));
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{0, 6, 2, 8})); // red, where it says
    const QImage image = Render(emf.Finish(), {10, 10});
    EXPECT_EQ(image.pixel(5, 1), kBlue);
    EXPECT_EQ(image.pixel(1, 1), kPaper);
    EXPECT_EQ(image.pixel(1, 7), kRed);
    EXPECT_EQ(image.pixel(5, 7), kPaper);
}

TEST(MetafilePlayTest, SavesNestedTooDeepAreDroppedWithoutHarm)
{
    EmfWriter emf(10, 10);
    SelectRedFillWithoutPen(emf);
    emf.Add(U_EMRSAVEDC_set());
    emf.Select(emf.Brush(kBlue));
    // However many of these deeper saves are kept, restoring save 1 must still bring back the red
    // brush selected before the blue one.
    for (int i = 0; i < 3000; ++i)
        emf.Add(U_EMRSAVEDC_set());
    emf.Add(U_EMRRESTOREDC_set(1));
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{0, 0, 10, 10}));
    EXPECT_TRUE(AreaIs(Render(emf.Finish(), {10, 10}), QRect(0, 0, 10, 10), kRed));
}

// --- Transforms and mapping --------------------------------------------------------------------

TEST(MetafilePlayTest, WorldTransformScalesAndMoves)
{
    EmfWriter emf(10, 10);
    SelectRedFillWithoutPen(emf);
    emf.Add(U_EMRSETWORLDTRANSFORM_set(Transform(2, 0, 0, 2, 1, 1)));
    // x maps to 2x + 1: the box 1 to 3 becomes 3 to 7, QRect(3, 3, 4, 4).
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{1, 1, 3, 3}));
    EXPECT_TRUE(AreaIs(Render(emf.Finish(), {10, 10}), QRect(3, 3, 4, 4), kRed));
}

TEST(MetafilePlayTest, ModifyWorldTransformMultipliesOnTheRequestedSide)
{
    struct Case { uint32_t mode; QRect area; };
    // World: x + 5; change: 2x. Left: the change first (2x + 5); right: the world first (2x + 10).
    for (const Case& c : {Case{U_MWT_LEFTMULTIPLY, QRect(5, 0, 4, 2)}, Case{U_MWT_RIGHTMULTIPLY, QRect(10, 0, 4, 2)},
                          Case{U_MWT_IDENTITY, QRect(0, 0, 2, 2)}}) {
        EmfWriter emf(16, 2);
        SelectRedFillWithoutPen(emf);
        emf.Add(U_EMRSETWORLDTRANSFORM_set(Transform(1, 0, 0, 1, 5, 0)));
        emf.Add(U_EMRMODIFYWORLDTRANSFORM_set(Transform(2, 0, 0, 1, 0, 0), c.mode));
        emf.Add(U_EMRRECTANGLE_set(U_RECTL{0, 0, 2, 2}));
        EXPECT_TRUE(AreaIs(Render(emf.Finish(), {16, 2}), c.area, kRed)) << "mode " << c.mode;
    }
}

TEST(MetafilePlayTest, SingularWorldTransformIsRefused)
{
    EmfWriter emf(10, 10);
    SelectRedFillWithoutPen(emf);
    // An all-zero matrix cannot be inverted; the transform stays the identity, so the rectangle
    // lands where it is written.
    emf.Add(U_EMRSETWORLDTRANSFORM_set(Transform(0, 0, 0, 0, 3, 3)));
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{1, 1, 3, 3}));
    EXPECT_TRUE(AreaIs(Render(emf.Finish(), {10, 10}), QRect(1, 1, 2, 2), kRed));
}

TEST(MetafilePlayTest, AnisotropicWindowMapsOntoViewport)
{
    EmfWriter emf(10, 10);
    SelectRedFillWithoutPen(emf);
    emf.Add(U_EMRSETWINDOWEXTEX_set(U_SIZEL{100, 100})); // ignored while the mode is text
    emf.Add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    emf.Add(U_EMRSETWINDOWEXTEX_set(U_SIZEL{100, 100}));
    emf.Add(U_EMRSETVIEWPORTEXTEX_set(U_SIZEL{10, 20}));
    emf.Add(U_EMRSETWINDOWORGEX_set(U_POINTL{50, 0}));
    emf.Add(U_EMRSETVIEWPORTORGEX_set(U_POINTL{2, 1}));
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{50, 0, 90, 20})); // (0.1 (x - 50) + 2, 0.2 y + 1)
    // Scales of 10 / 100 and 20 / 100: x 50 to 90 becomes 2 to 6 and y 0 to 20 becomes 1 to 5.
    EXPECT_TRUE(AreaIs(Render(emf.Finish(), {10, 10}), QRect(2, 1, 4, 4), kRed));
}

TEST(MetafilePlayTest, ScaledExtentsMultiplyByTheirFractions)
{
    EmfWriter emf(10, 10);
    SelectRedFillWithoutPen(emf);
    emf.Add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    emf.Add(U_EMRSETWINDOWEXTEX_set(U_SIZEL{10, 10}));
    emf.Add(U_EMRSETVIEWPORTEXTEX_set(U_SIZEL{10, 10}));
    // The arguments multiply the extents by 10 / 1 on each axis, turning 10 x 10 into 100 x 100.
    emf.Add(U_EMRSCALEWINDOWEXTEX_set(10, 1, 10, 1));  // window 100 x 100
    emf.Add(U_EMRSCALEVIEWPORTEXTEX_set(1, 1, 2, 1)); // viewport 10 x 20
    // Scales 10 / 100 and 20 / 100: x 20 to 60 becomes 2 to 6, y 10 to 30 becomes 2 to 6.
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{20, 10, 60, 30}));
    EXPECT_TRUE(AreaIs(Render(emf.Finish(), {10, 10}), QRect(2, 2, 4, 4), kRed));
}

TEST(MetafilePlayTest, IsotropicTakesTheSmallerScale)
{
    EmfWriter emf(10, 10);
    SelectRedFillWithoutPen(emf);
    emf.Add(U_EMRSETMAPMODE_set(U_MM_ISOTROPIC));
    emf.Add(U_EMRSETWINDOWEXTEX_set(U_SIZEL{100, 100}));
    emf.Add(U_EMRSETVIEWPORTEXTEX_set(U_SIZEL{10, 40}));
    // 10 / 100 across and 40 / 100 down: the smaller scale, 0.1, holds on both axes, so 20 to 60
    // becomes 2 to 6 each way.
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{20, 20, 60, 60}));
    EXPECT_TRUE(AreaIs(Render(emf.Finish(), {10, 10}), QRect(2, 2, 4, 4), kRed));
}

TEST(MetafilePlayTest, MetricMapModeCountsUpwardsInHundredthsOfAMillimetre)
{
    EmfWriter emf(10, 10); // 10 device pixels a millimetre: one logical unit is 0.1 pixel
    SelectRedFillWithoutPen(emf);
    emf.Add(U_EMRSETMAPMODE_set(U_MM_HIMETRIC));
    // y counts upwards, so -20 to -60 turns to 2 to 6 pixels down, each unit being 0.1 pixel.
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{20, -20, 60, -60}));
    EXPECT_TRUE(AreaIs(Render(emf.Finish(), {10, 10}), QRect(2, 2, 4, 4), kRed));
}

TEST(MetafilePlayTest, FrameMapsOntoTheTargetRectangle)
{
    EmfWriter emf(10, 10);
    SelectRedFillWithoutPen(emf);
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{0, 0, 10, 10}));
    const QByteArray bytes = emf.Finish();
    // The 10 x 10 frame is stretched onto the 40 x 20 target at (20, 10): four times across, twice
    // down.
    EXPECT_TRUE(AreaIs(Render(bytes, {80, 40}, QRectF(20, 10, 40, 20)), QRect(20, 10, 40, 20), kRed));
}

TEST(MetafilePlayTest, PlaysUnderTheCallersTransformAndRestoresThePainter)
{
    EmfWriter emf(10, 10);
    SelectRedFillWithoutPen(emf);
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{1, 1, 3, 3}));
    const auto metafile = Metafile::FromBytes(emf.Finish());
    ASSERT_TRUE(metafile);

    QImage image(12, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(kPaper);
    QPainter painter(&image);
    // x maps to 2x + 3 and y to 2y: the rectangle 1 to 3 lands at x 5 to 9 and y 2 to 6.
    painter.translate(3, 0);
    painter.scale(2, 2);
    const QTransform before = painter.worldTransform();
    painter.setPen(QPen(Qt::green, 3));
    painter.setBrush(Qt::yellow);
    metafile->Play(painter, QRectF(0, 0, 10, 10), UntimedPlay());
    // Play must leave the transform, pen, brush and the antialiasing hint as it found them,
    // whatever it set while drawing.
    EXPECT_EQ(painter.worldTransform(), before);
    EXPECT_EQ(painter.pen(), QPen(Qt::green, 3));
    EXPECT_EQ(painter.brush(), QBrush(Qt::yellow));
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
    painter.end();
    EXPECT_TRUE(AreaIs(image, QRect(5, 2, 4, 4), kRed));
}

// --- Paths ---------------------------------------------------------------------------------------

TEST(MetafilePlayTest, PathIsFilledOnlyByFillPathAndThenUsedUp)
{
    EmfWriter emf(16, 10);
    SelectRedFillWithoutPen(emf);
    emf.Add(U_EMRBEGINPATH_set());
    emf.Add(U_EMRMOVETOEX_set(U_POINTL{2, 2}));
    const auto points = Points({{12, 2}, {12, 8}, {2, 8}});
    emf.Add(U_EMRPOLYLINETO_set(kNoBounds, 3, points.data()));
    emf.Add(U_EMRCLOSEFIGURE_set());
    emf.Add(U_EMRENDPATH_set());
    emf.Add(U_EMRFILLPATH_set(kNoBounds));
    emf.Select(emf.Brush(kBlue));
    // FILLPATH uses the path up, so the blue fill finds none and the area stays red.
    emf.Add(U_EMRFILLPATH_set(kNoBounds)); // nothing left to fill
    EXPECT_TRUE(AreaIs(Render(emf.Finish(), {16, 10}), QRect(2, 2, 10, 6), kRed));
}

// A rectangle's outline collected in a path, stroked at the end or not.
QByteArray RectangleInAPath(bool stroke)
{
    EmfWriter emf(12, 12);
    emf.Select(emf.ExtendedPen(kFlatSolidPen, 2, kBlack)).Select(emf.Brush(kRed));
    emf.Add(U_EMRBEGINPATH_set());
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{2, 2, 10, 10}));
    emf.Add(U_EMRENDPATH_set());
    // Without STROKEPATH the rectangle lives only in the path, and nothing is drawn.
    if (stroke)
        emf.Add(U_EMRSTROKEPATH_set(kNoBounds));
    return emf.Finish();
}

TEST(MetafilePlayTest, FiguresInsideAPathAreNotDrawnUntilStroked)
{
    // An empty area paired with kPaper: the unstroked path leaves the paper untouched.
    EXPECT_TRUE(AreaIs(Render(RectangleInAPath(false), {12, 12}), QRect(), kPaper));

    const QImage image = Render(RectangleInAPath(true), {12, 12});
    EXPECT_EQ(image.pixel(1, 5), kBlack); // the stroke straddles x = 2
    EXPECT_EQ(image.pixel(2, 5), kBlack);
    EXPECT_EQ(image.pixel(3, 5), kPaper);
    EXPECT_EQ(image.pixel(6, 6), kPaper); // stroked, not filled
}

TEST(MetafilePlayTest, StrokeAndFillPathWidensThePenWithTheWorldTransform)
{
    EmfWriter emf(20, 20);
    emf.Select(emf.ExtendedPen(kFlatSolidPen, 1, kBlack)).Select(emf.Brush(kRed));
    // Doubles the points and the pen alike: the box 2 to 8 becomes 4 to 16 and the 1-unit pen
    // becomes 2 pixels wide.
    emf.Add(U_EMRSETWORLDTRANSFORM_set(Transform(2, 0, 0, 2, 0, 0)));
    emf.Add(U_EMRBEGINPATH_set());
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{2, 2, 8, 8}));
    emf.Add(U_EMRENDPATH_set());
    emf.Add(U_EMRSTROKEANDFILLPATH_set(kNoBounds));
    const QImage image = Render(emf.Finish(), {20, 20});
    EXPECT_EQ(image.pixel(3, 10), kBlack); // a 2-pixel outline around x = 4
    EXPECT_EQ(image.pixel(4, 10), kBlack);
    EXPECT_EQ(image.pixel(2, 10), kPaper);
    // The fill starts where the outline ends, at column 5, and runs across the middle.
    EXPECT_EQ(image.pixel(5, 10), kRed);
    EXPECT_EQ(image.pixel(10, 10), kRed);
}

} // namespace
