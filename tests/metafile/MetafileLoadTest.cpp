/*
 * Tests how metafiles load: FromFile and FromBytes accept real and built files and report their
 * bounds and frame, and refuse what cannot be read, what is too large, and broken headers or
 * record chains. Damaged cases start from a file built with EmfWriter. One 32-bit field is
 * overwritten at an offset found by walking the records with RecordOffsets, and the result is
 * loaded or rendered. A record that still fits in the chain but cannot be read is dropped while
 * the others play, which is checked by the colours of single pixels.
 */
#include "support/FakeMetafileClock.h"
#include "EmfWriter.h"
#include "RenderHelpers.h"
#include "support/TestFiles.h"
#include "platform/metafile/Metafile.h"

#include <QFile>
#include <QPainter>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using platform::Metafile;

namespace {

// Copies through memcpy so that unaligned offsets work, in the host's byte order; the caller must
// keep offset + 4 within the array.
uint32_t ReadU32(const QByteArray& bytes, qsizetype offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.constData() + offset, sizeof(value));
    return value;
}

void WriteU32(QByteArray& bytes, qsizetype offset, uint32_t value)
{
    // data() detaches a shared QByteArray, so patching a copy made by assignment leaves the
    // original, such as good below, unchanged.
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// The offsets of the records, header first.
std::vector<qsizetype> RecordOffsets(const QByteArray& bytes)
{
    std::vector<qsizetype> offsets;
    // Each record needs 8 bytes for its type and size. A zero size would repeat the same offset
    // forever, so it ends the walk. A size past the end ends it at the next check.
    for (qsizetype offset = 0; offset + 8 <= bytes.size();) {
        offsets.push_back(offset);
        const uint32_t size = ReadU32(bytes, offset + offsetof(U_EMR, nSize));
        if (size == 0)
            break;
        offset += size;
    }
    return offsets;
}

// Header, a stock pen, a one-point polyline, end of file.
QByteArray SmallFile()
{
    EmfWriter emf(10, 10);
    emf.Select(U_BLACK_PEN);
    const U_POINTL point{1, 1};
    emf.Add(U_EMRPOLYLINE_set(U_RECTL{0, 0, 0, 0}, 1, &point));
    return emf.Finish();
}

// RecordOffsets of SmallFile gives the header at 0, the pen selection at 1 and the polyline at 2.
constexpr int kPolylineRecord = 2;

TEST(MetafileLoadTest, RealFilesGiveTheirHeadersBoundsAndFrame)
{
    struct Expected { const char* name; Rect bounds; Rect frame; };
    for (const Expected& e : {Expected{"oval", {0, 0, 5007, 3779}, {0, 0, 10599, 7999}},
                              Expected{"cloud", {0, 0, 5290, 4015}, {0, 0, 11199, 8499}},
                              Expected{"shout", {0, 0, 5007, 4015}, {0, 0, 10599, 8499}}}) {
        const auto metafile = Metafile::FromFile(DataFile(QString(e.name) + ".emf"));
        ASSERT_TRUE(metafile) << e.name;
        EXPECT_EQ(metafile->Bounds(), e.bounds) << e.name;
        EXPECT_EQ(metafile->Frame(), e.frame) << e.name;
    }
}

TEST(MetafileLoadTest, BuiltFileLoadsAndCopiesShareIt)
{
    const auto metafile = Metafile::FromBytes(SmallFile());
    ASSERT_TRUE(metafile);
    EXPECT_EQ(metafile->Bounds(), (Rect{0, 0, 9, 9}));
    EXPECT_EQ(metafile->Frame(), (Rect{0, 0, 100, 100}));
    const Metafile copy = *metafile;
    EXPECT_EQ(copy.Bounds(), metafile->Bounds());
}

TEST(MetafileLoadTest, NothingReadableFails)
{
    EXPECT_FALSE(Metafile::FromFile(DataFile("no-such-file.emf")));
    EXPECT_FALSE(Metafile::FromFile(DataFile("oval.ref.png")));
    EXPECT_FALSE(Metafile::FromBytes(QByteArray()));
    // Zeros give a first record of type 0, which is no header; 0xFF bytes give sizes far beyond
    // the 200 bytes.
    EXPECT_FALSE(Metafile::FromBytes(QByteArray(200, '\0')));
    EXPECT_FALSE(Metafile::FromBytes(QByteArray(200, '\xFF')));
}

TEST(MetafileLoadTest, BadHeadersFail)
{
    const QByteArray good = SmallFile();
    ASSERT_TRUE(Metafile::FromBytes(good));
    struct Patch { qsizetype offset; uint32_t value; const char* what; };
    // Each patch is written into a fresh copy of good. szlDevice at offset 0 is its width, and
    // szlMillimeters + 4 is its height; rclFrame + 12 is its bottom edge.
    const Patch patches[] = {
        {offsetof(U_EMR, iType), U_EMR_EOF, "first record is not a header"},
        {offsetof(U_EMRHEADER, dSignature), 0x12345678, "signature"},
        {offsetof(U_EMR, nSize), 2000, "header longer than the file"},
        {offsetof(U_EMR, nSize), 50, "header shorter than its fixed part"},
        {offsetof(U_EMR, nSize), 110, "header size not a multiple of 4"},
        {offsetof(U_EMRHEADER, nBytes), uint32_t(good.size() + 4), "byte count beyond the file"},
        {offsetof(U_EMRHEADER, nBytes), 20, "byte count inside the header"},
        {offsetof(U_EMRHEADER, szlDevice), 0, "no device width"},
        {offsetof(U_EMRHEADER, szlMillimeters) + 4, uint32_t(-5), "negative device height"},
        {offsetof(U_EMRHEADER, rclBounds), uint32_t(INT32_MIN), "bounds width beyond 32 bits"},
        {offsetof(U_EMRHEADER, rclFrame) + 12, uint32_t(INT32_MAX), "frame height beyond 32 bits"},
    };
    for (const Patch& patch : patches) {
        QByteArray bytes = good;
        WriteU32(bytes, patch.offset, patch.value);
        EXPECT_FALSE(Metafile::FromBytes(bytes)) << patch.what;
    }
}

TEST(MetafileLoadTest, RecordSizesThatBreakTheChainFail)
{
    const QByteArray good = SmallFile();
    const qsizetype polyline = RecordOffsets(good)[kPolylineRecord];
    // 0 and 4 cannot hold a type and a size, 30 and 34 are not multiples of four and are shorter
    // than a one-point polyline, 4000 runs past the file, and 0xFFFFFFF0 wraps a 32-bit offset
    // sum.
    for (const uint32_t size : {0u, 4u, 30u, 34u, 4000u, 0xFFFFFFF0u}) {
        QByteArray bytes = good;
        WriteU32(bytes, polyline + offsetof(U_EMR, nSize), size);
        EXPECT_FALSE(Metafile::FromBytes(bytes)) << "record size " << size;
    }
}

// What a case writes before the record it damages: a black polyline, a blue poly-polygon, a blue pen's
// line (create, select, move, line), a font record of three words.
enum class Before { Polyline, PolyPolygon, Pen, ShortFont };

// The file of what a case writes, then a red square over (3, 3)-(7, 7), with one field of record (the
// header being 0) set to value, played onto 10 x 10 (a refused file is reported).
QImage PlayedWithBadRecord(Before before, int record, qsizetype field, uint32_t value)
{
    EmfWriter emf(10, 10);
    const U_POINT16 line[] = {{0, 1}, {9, 1}};
    const U_POINTL figures[] = {{0, 0}, {4, 0}, {4, 4}, {5, 5}, {9, 5}, {9, 9}};
    const uint32_t counts[] = {3, 3};
    // Type, size 12 and a slot: three words, far shorter than a font record.
    const uint32_t shortFont[] = {U_EMR_EXTCREATEFONTINDIRECTW, 12, emf.NewSlot()};
    switch (before) {
    case Before::Polyline: emf.Select(U_BLACK_PEN).Add(U_EMRPOLYLINE16_set(U_RECTL{0, 0, 9, 1}, 2, line)); break;
    case Before::PolyPolygon:
        emf.Select(emf.Brush(qRgb(0, 0, 255))).Add(U_EMRPOLYPOLYGON_set(U_RECTL{}, 2, counts, 6, figures));
        break;
    case Before::Pen:
        emf.Select(emf.ExtendedPen(U_PS_USERSTYLE | U_PS_GEOMETRIC, 1, qRgb(0, 0, 255), {3, 1}));
        emf.Add(U_EMRMOVETOEX_set(U_POINTL{0, 1})).Add(U_EMRLINETO_set(U_POINTL{9, 1}));
        break;
    case Before::ShortFont:
        // The words are copied into malloc'd memory, like the buffers the U_EMR*_set functions
        // return.
        emf.Add(static_cast<char*>(std::memcpy(malloc(sizeof(shortFont)), shortFont, sizeof(shortFont))));
        break;
    }
    // The rectangle (3, 3)-(8, 8) fills pixels 3 to 7, so pixel (5, 5) is red whenever the records
    // after the damaged one still play.
    emf.Select(emf.Brush(qRgb(255, 0, 0))).Select(U_NULL_PEN).Add(U_EMRRECTANGLE_set(U_RECTL{3, 3, 8, 8}));
    QByteArray bytes = emf.Finish();
    // Record indexes per case: Polyline has the select at 1 and the polyline at 2; PolyPolygon has
    // brush creation at 1, select at 2 and polygon at 3; Pen has creation at 1, select at 2, then
    // move and line; ShortFont has the font at 1.
    WriteU32(bytes, RecordOffsets(bytes)[size_t(record)] + field, value);
    return Render(bytes, {10, 10});
}

// A record that lies whole in the chain but cannot be read is left out and the rest plays.
TEST(MetafileLoadTest, RegressionBadRecordsAreLeftOutAndTheRestPlays)
{
    constexpr qsizetype kCount = offsetof(U_EMRPOLYLINE16, cpts);
    constexpr qsizetype kPenSlot = offsetof(U_EMREXTCREATEPEN, ihPen);
    constexpr qsizetype kEntries = offsetof(U_EMREXTCREATEPEN, elp) + offsetof(U_EXTLOGPEN, elpNumEntries);
    struct Case { const char* name; Before before; int record; qsizetype field; uint32_t value; QRgb line; };
    // line is kPaper where the damaged record itself must draw nothing, and kBlack where only the
    // pen is lost. The ShortFont case rewrites iType with its own value, so its record stays as
    // short as it was built.
    const Case cases[] = {
        {"POLYLINE16 count of 3 for 2 points", Before::Polyline, 2, kCount, 3, kPaper},
        {"POLYLINE16 count of 1000", Before::Polyline, 2, kCount, 1000, kPaper},
        {"POLYLINE16 count of 2^32 - 1", Before::Polyline, 2, kCount, 0xFFFFFFFFu, kPaper},
        {"POLYLINE16 count of none", Before::Polyline, 2, kCount, 0, kPaper},
        // libUEMF multiplies the count by the point size in int: this one passes its check as one point.
        {"POLYLINE16 count that wraps in libUEMF's check", Before::Polyline, 2, kCount, (1u << 30) + 1, kPaper},
        {"figure counts not adding up", Before::PolyPolygon, 3, offsetof(U_EMRPOLYPOLYGON, aPolyCounts), 4, kPaper},
        {"figure counts past the record", Before::PolyPolygon, 3, offsetof(U_EMRPOLYPOLYGON, nPolys), 0x40000001, kPaper},
        // The pen is not made or not selected: the line draws with the stock pen, black.
        {"pen created at slot 0", Before::Pen, 1, kPenSlot, 0, kBlack},
        {"pen created beyond the table", Before::Pen, 1, kPenSlot, 0xFFFF, kBlack},
        {"pen created at 2^31 - 1", Before::Pen, 1, kPenSlot, 0x7FFFFFFF, kBlack},
        {"pen selected beyond the table", Before::Pen, 2, offsetof(U_EMRSELECTOBJECT, ihObject), 0xFFFF, kBlack},
        {"pen style entries past the record", Before::Pen, 1, kEntries, 3, kBlack},
        {"pen style entries that wrap", Before::Pen, 1, kEntries, 0x40000001, kBlack},
        {"font record too short", Before::ShortFont, 1, offsetof(U_EMR, iType), U_EMR_EXTCREATEFONTINDIRECTW, kPaper},
    };
    for (const Case& c : cases) {
        const QImage image = PlayedWithBadRecord(c.before, c.record, c.field, c.value);
        EXPECT_EQ(image.pixel(5, 5), kRed) << c.name;
        // A one-pixel line on a pixel edge covers half of each row it touches.
        const QRgb line = image.pixel(5, 1);
        // Black blended with paper on half a pixel gives grey, with equal red and blue. Blue, or
        // blue blended with paper, has less red than blue, so this tells the stock pen from the
        // created one.
        EXPECT_TRUE(c.line == kPaper ? line == kPaper : qRed(line) == qBlue(line) && line != kPaper)
            << c.name << std::hex << " " << line;
    }
}

TEST(MetafileLoadTest, UnknownStockObjectsSelectNothing)
{
    EmfWriter emf(10, 10);
    emf.Select(emf.Brush(qRgb(0, 0, 0)));
    QByteArray stock = emf.Finish();
    // Record 2 selects the brush; the index is replaced with a stock object number that names no
    // stock object, and the file must still load.
    WriteU32(stock, RecordOffsets(stock)[2] + offsetof(U_EMRSELECTOBJECT, ihObject), U_STOCK_OBJECT | 0x7FFF);
    EXPECT_TRUE(Metafile::FromBytes(stock));
}

TEST(MetafileLoadTest, UnknownRecordsCommentsAndBytesAfterTheEndAreSkipped)
{
    EmfWriter emf(10, 10);
    const char comment[] = "made by a test";
    emf.Add(U_EMRCOMMENT_set(sizeof(comment), comment));
    // A record type no version of the format defines, with a body.
    char* unknown = static_cast<char*>(malloc(16));
    // Type 200, size 16, then two body words.
    const uint32_t words[] = {200, 16, 0xDEADBEEF, 7};
    std::memcpy(unknown, words, sizeof(words));
    emf.Add(unknown);
    emf.Select(emf.Brush(qRgb(255, 0, 0))).Select(U_NULL_PEN);
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{0, 0, 10, 10}));
    QByteArray bytes = emf.Finish();
    // The header's nBytes ends before these bytes, so the load must ignore them.
    bytes.append(QByteArray(64, '\x55')); // not part of the metafile by its byte count
    const auto metafile = Metafile::FromBytes(bytes);
    ASSERT_TRUE(metafile);
    // pixel() returns alpha 255 for an opaque pixel, so it can be compared with qRgb.
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    metafile->Play(painter, QRectF(0, 0, 10, 10), UntimedPlay());
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
}

TEST(MetafileLoadTest, FileLargerThanTheLimitIsNotRead)
{
    // The directory and the huge file are removed when dir goes out of scope.
    QTemporaryDir dir;
    QFile file(dir.filePath("huge.emf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray start = SmallFile();
    file.write(start);
    // resize pads with zeros. One byte over kMaxBytes must be refused even though the start is a
    // valid metafile.
    ASSERT_TRUE(file.resize(Metafile::kMaxBytes + 1)); // a valid metafile followed by zeros
    file.close();
    EXPECT_FALSE(Metafile::FromFile(file.fileName()));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Exactly kMaxBytes loads: nBytes ends at SmallFile's size and the zeros after it are skipped.
    ASSERT_TRUE(file.resize(Metafile::kMaxBytes));
    file.close();
    EXPECT_TRUE(Metafile::FromFile(file.fileName()));
    QByteArray bytes = start;
    // FromBytes applies the same limit as FromFile.
    bytes.resize(Metafile::kMaxBytes + 1, '\0');
    EXPECT_FALSE(Metafile::FromBytes(bytes));
}

} // namespace
