/*
 * Checks that EMF text records played through the metafile renderer put ink where a font's metrics
 * say it belongs: alignment, spacing, escapement and orientation, colours, clipping, mapping, code
 * pages, symbol faces and broken records. Helpers build each record by hand: LogFont fills a
 * LOGFONT, Font creates it in a writer slot, WithFont selects it with a transparent background,
 * and TextRecord or PolyTextRecord emits the text. RenderText joins these and renders the finished
 * metafile. Results are read back from pixels through Ink, Count and FullestRow and checked with
 * Near against metrics in ems, or against a render of an equivalent simpler record.
 */
#include "EmfWriter.h"
#include "PixelCompare.h"
#include "RenderHelpers.h"
#include "platform/metafile/MetafileTextFonts.h"

#include <QFont>
#include <QGlyphRun>
#include <QPainterPath>
#include <QPainter>
#include <QRawFont>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Bounds written into every text record built here; the tests measure ink from pixels, never from
// this field.
constexpr U_RECTL kNoBounds{0, 0, 0, 0};
// Default rectangle of a TextOut, used only when its options ask for a rectangle.
constexpr U_RECTL kNoRectangle{0, 0, 0, 0};
// Liberation Sans (what Arial is drawn with), as fractions of the em: the cell above and below the
// baseline, the capital height, and the advance of H.
constexpr double kAscent = 1854.0 / 2048;
// At kEm = 40 these give about 36.2 pixels above the baseline, 8.5 below, a 45-pixel cell once
// rounded, and a 27.5-pixel capital.
constexpr double kDescent = 434.0 / 2048;
constexpr double kCapHeight = 1409.0 / 2048;
// Pixel em of every default font: LogFont(-kEm) asks for this em, not for the cell.
constexpr int kEm = 40;
// How far from where the font's metrics put it antialiased ink may land.
constexpr int kSlack = 2;

// The single escapement argument is written as both escapement and orientation, so tests that want
// orientation alone set lfOrientation afterwards.
U_LOGFONT LogFont(int32_t height, const char* face = "Arial", int32_t escapement = 0, uint8_t charset = U_ANSI_CHARSET)
{
    // Face name as UTF-16 units, one per byte of face, so only ASCII names come out as written.
    std::vector<uint16_t> name(U_LF_FACESIZE, 0);
    // Stopping at size - 1 keeps the last unit zero, so a face longer than U_LF_FACESIZE is cut
    // but stays terminated.
    for (size_t i = 0; face[i] != 0 && i + 1 < name.size(); ++i)
        name[i] = uint16_t(face[i]);
    // Width 0, normal weight, no italic, underline or strike-out; tests that need those flags
    // change the returned struct.
    return logfont_set(height, 0, escapement, escapement, U_FW_NORMAL, 0, 0, 0, charset, U_OUT_DEFAULT_PRECIS,
                       U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH, name.data());
}

// Reserves a writer slot and records EXTCREATEFONTINDIRECTW into it; the slot number is what
// Select later refers to.
uint32_t Font(EmfWriter& emf, const U_LOGFONT& font)
{
    const uint32_t slot = emf.NewSlot();
    // No extended data is passed, so the record carries the LOGFONT alone.
    emf.Add(U_EMREXTCREATEFONTINDIRECTW_set(slot, reinterpret_cast<const char*>(&font), nullptr));
    return slot;
}

// A writer with black text in a 40-pixel Arial, transparent background, on width x height.
EmfWriter& WithFont(EmfWriter& emf, const U_LOGFONT& font = LogFont(-kEm))
{
    // Returns the writer so callers can chain further records after the font and background mode.
    emf.Select(Font(emf, font));
    emf.Add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    return emf;
}

// One string to draw: its reference point, text, optional spacing, ETO options, rectangle and
// graphics mode.
struct TextOut {
    QPoint reference;
    QString text;
    std::vector<int32_t> dx; // one a character, or pairs with ETO_PDY
    uint32_t options = 0;
    U_RECTL rectangle = kNoRectangle;
    uint32_t graphicsMode = U_GM_COMPATIBLE;
};

// EXTTEXTOUTW, or EXTTEXTOUTA of the text's Latin-1 bytes. Without spacing the record's spacing
// offset is 0: the font's own advances.
char* TextRecord(const TextOut& out, bool wide = true)
{
    // Copied to unsigned because the libUEMF writer takes uint32_t spacing.
    std::vector<uint32_t> dx(out.dx.begin(), out.dx.end());
    // An empty spacing means the font's own advances; the array is still written but its offset is
    // cleared below.
    const bool natural = dx.empty();
    // Padded with zeros to two values a character, so the writer can read dx/dy pairs when
    // U_ETO_PDY is set; "III" with three values becomes six.
    dx.resize(std::max<size_t>(dx.size(), size_t(out.text.size()) * 2));
    // Both encodings are built; wide picks which one the record carries.
    QByteArray bytes = out.text.toLatin1();
    const std::u16string units = out.text.toStdU16String();
    // Character count, then 2 or 1 bytes a character, selects wide or 8-bit text.
    char* entry = emrtext_set(U_POINTL{out.reference.x(), out.reference.y()}, uint32_t(out.text.size()), wide ? 2 : 1,
                              wide ? static_cast<void*>(const_cast<char16_t*>(units.data())) : bytes.data(),
                              out.options, out.rectangle, dx.data());
    // The two 1s are the record's x and y scales.
    char* record = wide ? U_EMREXTTEXTOUTW_set(kNoBounds, out.graphicsMode, 1, 1, reinterpret_cast<PU_EMRTEXT>(entry))
                        : U_EMREXTTEXTOUTA_set(kNoBounds, out.graphicsMode, 1, 1, reinterpret_cast<PU_EMRTEXT>(entry));
    // The text entry is freed once the record has been built from it.
    free(entry);
    // The spacing offset lies right after the text entry's fixed part, plus the rectangle unless
    // U_ETO_NO_RECT drops it; writing 0 there makes the player use natural advances.
    if (natural) {
        const size_t offset = offsetof(U_EMREXTTEXTOUTW, emrtext) + sizeof(U_EMRTEXT)
            + ((out.options & U_ETO_NO_RECT) != 0 ? 0 : sizeof(U_RECTL));
        std::memset(record + offset, 0, sizeof(uint32_t));
    }
    return record;
}

// POLYTEXTOUTW (libUEMF has no writer for it): the fixed part, an entry with a rectangle for each
// string, then each string and its spacing; allocated with malloc, as libUEMF's writers do.
char* PolyTextRecord(const std::vector<TextOut>& strings)
{
    // Each entry is a text header, a rectangle (always written, left zero) and the spacing offset.
    constexpr size_t entrySize = sizeof(U_EMRTEXT) + sizeof(U_RECTL) + sizeof(uint32_t);
    // Starts as the fixed part plus all entries, zero-filled; strings and spacing are appended
    // afterwards, so every offset counts from the record's start.
    QByteArray record(int(offsetof(U_EMRPOLYTEXTOUTW, emrtext) + strings.size() * entrySize), '\0');
    // Stores a 32-bit field at a byte offset in host order.
    auto put = [&record](size_t offset, uint32_t value) { std::memcpy(record.data() + offset, &value, sizeof(value)); };
    put(offsetof(U_EMRPOLYTEXTOUTW, iGraphicsMode), U_GM_COMPATIBLE);
    put(offsetof(U_EMRPOLYTEXTOUTW, cStrings), uint32_t(strings.size()));
    for (size_t i = 0; i < strings.size(); ++i) {
        const TextOut& out = strings[i];
        const size_t entry = offsetof(U_EMRPOLYTEXTOUTW, emrtext) + i * entrySize;
        put(entry + offsetof(U_EMRTEXT, ptlReference), uint32_t(out.reference.x()));
        put(entry + offsetof(U_EMRTEXT, ptlReference) + 4, uint32_t(out.reference.y()));
        put(entry + offsetof(U_EMRTEXT, nChars), uint32_t(out.text.size()));
        // The string goes where the record now ends, so its offset is the current size.
        put(entry + offsetof(U_EMRTEXT, offString), uint32_t(record.size()));
        put(entry + offsetof(U_EMRTEXT, fOptions), out.options);
        record.append(reinterpret_cast<const char*>(out.text.utf16()), out.text.size() * 2);
        // Pads to a multiple of 4 so the spacing array is aligned: "T" adds 2 bytes of text and
        // then 2 of padding.
        record.append((4 - record.size() % 4) % 4, '\0');
        // The spacing offset sits after the entry's text header and its rectangle.
        put(entry + sizeof(U_EMRTEXT) + sizeof(U_RECTL), uint32_t(record.size()));
        // Spacing values are 4 bytes each, so the record stays aligned without more padding.
        record.append(reinterpret_cast<const char*>(out.dx.data()), qsizetype(out.dx.size() * 4));
    }
    // The type and size go in last, since the size is only known once every string is appended.
    put(offsetof(U_EMR, iType), U_EMR_POLYTEXTOUTW);
    put(offsetof(U_EMR, nSize), uint32_t(record.size()));
    // Handed back in a malloc block, in the same form as libUEMF's own records.
    return static_cast<char*>(std::memcpy(malloc(size_t(record.size())), record.constData(), size_t(record.size())));
}

// The box of every pixel that is not paper; empty when there is none.
QRect Ink(const QImage& image, QRgb paper = kPaper)
{
    // Starts empty, so the first differing pixel sets the box and later ones widen it.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != paper)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Counts only exact matches; antialiased edge pixels of another shade are not counted.
int Count(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

// The row with the most pixels of colour (or, with ink, of anything but paper) from x to x + width, and
// how many it has.
std::pair<int, int> FullestRow(const QImage& image, int x, int width, QRgb colour, bool ink = false)
{
    // Row -1 and count 0 when no row has a matching pixel; with equal counts the upper row is
    // kept, since only a strictly larger count replaces it.
    std::pair<int, int> fullest{-1, 0};
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int i = x; i < x + width; ++i)
            count += (image.pixel(i, y) == colour) != ink;
        if (count > fullest.second)
            fullest = {y, count};
    }
    return fullest;
}

testing::AssertionResult Near(int actual, double expected, const char* what)
{
    // Passes when the pixel value is within kSlack = 2 of the metric, e.g. 28 against 27.5.
    if (std::abs(actual - expected) <= kSlack)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << what << " is " << actual << ", expected " << expected;
}

QImage RenderText(const TextOut& out, uint32_t align = U_TA_DEFAULT, QSize size = {200, 100},
                  const U_LOGFONT& font = LogFont(-kEm))
{
    // The writer's size is the picture's size, so one metafile unit lands on one pixel.
    EmfWriter emf(size.width(), size.height());
    // The font and transparent mode come first, then the alignment, then the text, so every
    // setting is in force when the record plays.
    WithFont(emf, font).Add(U_EMRSETTEXTALIGN_set(align)).Add(TextRecord(out));
    return Render(emf.Finish(), size);
}

// --- Placement -----------------------------------------------------------------------------

TEST(MetafileTextTest, AlignmentPlacesTheInkAroundTheReferencePoint)
{
    // The H's advance in pixels: about 28.9 at 40 pixels.
    const double advance = 1479.0 / 2048 * kEm; // H
    struct Case {
        uint32_t align;
        double inkLeftFromReference;   // of the cell's left edge
        double inkBottomFromReference; // of the baseline
    };
    const Case cases[] = {
        {U_TA_TOP | U_TA_LEFT, 0, kAscent * kEm},
        {U_TA_TOP | U_TA_CENTER, -advance / 2, kAscent * kEm},
        {U_TA_TOP | U_TA_RIGHT, -advance, kAscent * kEm},
        {U_TA_BASELINE | U_TA_LEFT, 0, 0},
        {U_TA_BASELINE | U_TA_CENTER, -advance / 2, 0},
        {U_TA_BASELINE | U_TA_RIGHT, -advance, 0},
        {U_TA_BOTTOM | U_TA_LEFT, 0, -kDescent * kEm},
        {U_TA_BOTTOM | U_TA_CENTER, -advance / 2, -kDescent * kEm},
        {U_TA_BOTTOM | U_TA_RIGHT, -advance, -kDescent * kEm},
    };
    // The reference sits mid-picture so ink can land on any side of it.
    const QPoint reference(100, 50);
    // Measured once at baseline-left, which the cases below shift from.
    const QRect atLeftBaseline = Ink(RenderText({reference, "H", {30}}, U_TA_BASELINE | U_TA_LEFT));
    // The H's left side bearing in pixels; added to every expected left edge so only the alignment
    // shift is compared.
    const int bearing = atLeftBaseline.left() - reference.x();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        // The H gets a spacing of 30, which does not affect where the first glyph starts.
        const QRect ink = Ink(RenderText({reference, "H", {30}}, c.align));
        EXPECT_TRUE(Near(ink.left(), reference.x() + c.inkLeftFromReference + bearing, "left"));
        // bottom() is the last ink row, so +1 gives the edge that sits on the baseline; for
        // top-left that is 50 + 36.2 ≈ 86.
        EXPECT_TRUE(Near(ink.bottom() + 1, reference.y() + c.inkBottomFromReference, "bottom"));
        // Alignment only moves the glyph, so the capital height stays 27.5 in every case.
        EXPECT_TRUE(Near(ink.height(), kCapHeight * kEm, "height"));
    }
}

TEST(MetafileTextTest, NegativeHeightIsTheEmAndPositiveTheCell)
{
    // Both signs of the same magnitude, to show they give different sizes.
    for (const int height : {-kEm, kEm}) {
        // A positive height is the whole cell, so the em is 40 / (0.905 + 0.212) ≈ 35.8 and the
        // capital about 24.6 pixels, against 27.5 for -40.
        const double em = height < 0 ? kEm : kEm / (kAscent + kDescent);
        const QImage image = RenderText({{20, 70}, "H", {30}}, U_TA_BASELINE, {200, 100}, LogFont(height));
        EXPECT_TRUE(Near(Ink(image).height(), kCapHeight * em, "capital height")) << height;
    }
}

// Compares three I's against one, so the glyph's own width and bearing cancel out.
TEST(MetafileTextTest, SpacingArrayAdvancesEachCharacter)
{
    struct Case {
        std::vector<int32_t> dx;
        uint32_t options;
        int expectedWidthBeyondOneGlyph;
        int expectedRise;
    };
    // Three steps of 20 put the last I 40 past the first; 60 then two zeros stacks the last two 60
    // along; all zeros stacks all three; with U_ETO_PDY the pairs (30,10) twice move the last I 60
    // across and 20 up.
    const Case cases[] = {
        {{20, 20, 20}, 0, 40, 0},
        {{60, 0, 0}, 0, 60, 0},
        {{0, 0, 0}, 0, 0, 0},
        {{30, 10, 30, 10, 0, 0}, U_ETO_PDY, 60, 20},
    };
    const QRect one = Ink(RenderText({{20, 50}, "I", {20}}, U_TA_BASELINE));
    for (const Case& c : cases) {
        const QRect ink = Ink(RenderText({{20, 50}, "III", c.dx, c.options}, U_TA_BASELINE));
        EXPECT_TRUE(Near(ink.width() - one.width(), c.expectedWidthBeyondOneGlyph, "width"));
        EXPECT_TRUE(Near(one.top() - ink.top(), c.expectedRise, "rise"));
        // The first glyph always starts at the reference point, whatever the spacing.
        EXPECT_EQ(ink.left(), one.left());
    }
}

TEST(MetafileTextTest, EscapementTurnsTheBaselineCounterClockwise)
{
    struct Case {
        int32_t escapement;
        QRect expected; // where the ink of "HHH" at (100, 100), baseline left, lies
    };
    // Three steps of 30: 90 pixels of baseline.
    const int length = 3 * 30;
    // Truncated capital height, 27 pixels.
    const int cap = int(kCapHeight * kEm);
    // Escapement is in tenths of a degree: 900 turns the baseline to run upward from (100, 100),
    // so the ink lies left of x = 100 and up to 90 pixels above.
    const Case cases[] = {
        {0, QRect(QPoint(100, 100 - cap), QPoint(100 + length, 100))},
        {900, QRect(QPoint(100 - cap, 100 - length), QPoint(100, 100))},
        {1800, QRect(QPoint(100 - length, 100), QPoint(100, 100 + cap))},
        {2700, QRect(QPoint(100, 100), QPoint(100 + cap, 100 + length))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escapement);
        const QRect ink = Ink(RenderText({{100, 100}, "HHH", {30, 30, 30}}, U_TA_BASELINE, {200, 200},
                                         LogFont(-kEm, "Arial", c.escapement)));
        // The ink stays within the expected box, and fills most of it.
        EXPECT_TRUE(c.expected.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(ink)) << ink.x() << "," << ink.y()
                                                                                           << " " << ink.width() << "x"
                                                                                           << ink.height();
        // More than three quarters of the expected area, so nearly empty ink inside the box cannot
        // pass.
        EXPECT_GT(ink.width() * ink.height(), c.expected.width() * c.expected.height() * 3 / 4);
    }
}

TEST(MetafileTextTest, OrientationTurnsEachGlyphOnlyInTheAdvancedMode)
{
    struct Case {
        uint32_t graphicsMode;
        bool lying; // the I's stem lies along the baseline
    };
    // Orientation 900 with escapement 0: only the advanced mode should turn the glyph.
    for (const Case c : {Case{U_GM_COMPATIBLE, false}, Case{U_GM_ADVANCED, true}}) {
        SCOPED_TRACE(c.graphicsMode);
        U_LOGFONT font = LogFont(-kEm);
        // Set after LogFont, which would otherwise copy the escapement into it.
        font.lfOrientation = 900;
        const QRect ink =
            Ink(RenderText({{100, 50}, "I", {20}, 0, kNoRectangle, c.graphicsMode}, U_TA_BASELINE, {200, 100}, font));
        const int cap = int(kCapHeight * kEm);
        // Lying, the stem runs left from the reference between y 40 and 50; standing, it rises 27
        // pixels from the baseline at y 50.
        const QRect stem = c.lying ? QRect(100 - cap, 40, cap, 10) : QRect(100, 50 - cap, 10, cap);
        EXPECT_TRUE(stem.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        // Either way the stem's long side is the capital height.
        EXPECT_TRUE(Near(std::max(ink.width(), ink.height()), kCapHeight * kEm, "length"));
    }
}

TEST(MetafileTextTest, UpdateCurrentPositionDrawsAtItAndMovesItAlong)
{
    // Nothing is rendered alone here; the two records must follow the current position.
    EmfWriter emf(200, 100);
    // U_TA_UPDATECP makes each text start at the current position set by MOVETOEX and move it on
    // by its advance, here 50.
    WithFont(emf)
        .Add(U_EMRSETTEXTALIGN_set(U_TA_BASELINE | U_TA_UPDATECP))
        .Add(U_EMRMOVETOEX_set(U_POINTL{10, 60}))
        .Add(TextRecord({{150, 10}, "I", {50}})) // the reference point does not count
        .Add(TextRecord({{150, 10}, "I", {50}}));
    const QImage image = Render(emf.Finish(), {200, 100});
    const QImage single = RenderText({{10, 60}, "I", {50}}, U_TA_BASELINE);
    const QRect one = Ink(single);
    EXPECT_EQ(Ink(image), one.united(one.translated(50, 0)));
}

// --- Colours -------------------------------------------------------------------------------

TEST(MetafileTextTest, TextColourAndOpaqueBackgroundBox)
{
    // The same record in both background modes; only the cell's background should change.
    for (const bool opaque : {false, true}) {
        EmfWriter emf(200, 100);
        emf.Select(Font(emf, LogFont(-kEm)))
            .Add(U_EMRSETBKMODE_set(opaque ? U_OPAQUE : U_TRANSPARENT))
            .Add(U_EMRSETBKCOLOR_set(ToColourRef(kBlue)))
            .Add(U_EMRSETTEXTCOLOR_set(ToColourRef(kRed)))
            .Add(TextRecord({{20, 20}, "I", {60}}));
        const QImage image = Render(emf.Finish(), {200, 100});
        // The cell: 60 wide (the advance), ascent and descent high, from the top-left reference.
        const QRect cell(20, 20, 60, int(std::round((kAscent + kDescent) * kEm)));
        SCOPED_TRACE(opaque);
        EXPECT_GT(Count(image, kRed), 60); // the stem of I
        // A point inside the cell but right of the I's stem, blue only when the background is
        // opaque.
        EXPECT_EQ(image.pixel(cell.right() - 3, cell.center().y()), opaque ? kBlue : kPaper);
        EXPECT_EQ(image.pixel(cell.left() + 1, cell.bottom() - 1), opaque ? kBlue : kPaper);
        // Ink here includes the blue box when opaque, and must still stay within the cell.
        EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(Ink(image)));
    }
}

// The opaque option fills the rectangle with the background colour (here with no characters at all:
// how programs fill a rectangle with text records). Text is not mixed by the pen mix, stays inside the
// metafile's clip, and the font and colours come back with RESTOREDC.
TEST(MetafileTextTest, OpaqueOptionFillsTheRectangleIgnoresPenMixesKeepsToTheClipAndIsRestored)
{
    // Each case adds its records before the text, then names the area that must be one colour
    // afterwards.
    struct Case { const char* name; std::function<void(EmfWriter&)> before; QRect box; QRgb colour; };
    const std::vector<Case> cases = {
        {"opaque option", [](EmfWriter&) {}, QRect(10, 20, 50, 50), kBlue},
        {"xor mix", [](EmfWriter& e) { e.Add(U_EMRSETROP2_set(U_R2_XORPEN)); }, QRect(10, 20, 50, 50), kBlue},
        {"clip", [](EmfWriter& e) { e.Add(U_EMRINTERSECTCLIPRECT_set(U_RECTL{0, 0, 35, 100})); },
         QRect(10, 20, 25, 50), kBlue},
        {"restored", [](EmfWriter& e) {
             // Saves, then spoils colour and clip; RESTOREDC -1 must bring back the blue
             // background and full clip.
             e.Add(U_EMRSAVEDC_set()).Add(U_EMRSETBKCOLOR_set(ToColourRef(kRed)));
             e.Add(U_EMRINTERSECTCLIPRECT_set(U_RECTL{0, 0, 1, 1})).Add(U_EMRRESTOREDC_set(-1));
         }, QRect(10, 20, 50, 50), kBlue},
    };
    for (const Case& c : cases) {
        // The character count is zeroed below, so only the rectangle remains to draw; the string
        // bytes stay in the record unread.
        char* text = TextRecord({{10, 10}, "H", {30}, U_ETO_OPAQUE, U_RECTL{10, 20, 60, 70}});
        const uint32_t noChars = 0;
        std::memcpy(text + offsetof(U_EMREXTTEXTOUTW, emrtext) + offsetof(U_EMRTEXT, nChars), &noChars, sizeof(noChars));
        EmfWriter emf(100, 100);
        WithFont(emf).Add(U_EMRSETBKCOLOR_set(ToColourRef(kBlue)));
        c.before(emf);
        emf.Add(text);
        EXPECT_TRUE(AreaIs(Render(emf.Finish(), {100, 100}), c.box, c.colour)) << c.name;
    }
}

TEST(MetafileTextTest, ClippedTextStaysInsideTheRectangle)
{
    // Four H's 30 apart: about 120 pixels of ink without clipping.
    const TextOut wide{{10, 20}, "HHHH", {30, 30, 30, 30}};
    const QRect whole = Ink(RenderText(wide));
    TextOut clipped = wide;
    clipped.options = U_ETO_CLIPPED;
    // Rectangle from x 40 to 80; U_ETO_CLIPPED must cut the ink to it.
    clipped.rectangle = U_RECTL{40, 0, 80, 45};
    const QRect ink = Ink(RenderText(clipped));
    EXPECT_TRUE(QRect(40, 0, 40, 45).contains(ink));
    // Some ink must still be drawn inside, so an empty result does not pass.
    EXPECT_GT(ink.width(), 30);
    // The unclipped width shows the clip, not the text, is what narrows it.
    EXPECT_GT(whole.width(), 100);
}

TEST(MetafileTextTest, UnderlineAndStrikeOutRunTheWholeAdvance)
{
    struct Case {
        uint8_t underline;
        uint8_t strikeOut;
        double highest; // where the line may lie, in ems above the baseline
        double lowest;
    };
    // An underline lies between the baseline and the descent below it; a strike-out between a
    // quarter of the capital height and a little over half.
    const Case cases[] = {{1, 0, 0, -kDescent}, {0, 1, kCapHeight / 2 + 0.05, kCapHeight / 4}};
    constexpr int baseline = 60;
    for (const Case& c : cases) {
        U_LOGFONT font = LogFont(-kEm);
        font.lfUnderline = c.underline;
        font.lfStrikeOut = c.strikeOut;
        // "I" then two spaces with advances 20, 40 and 40: the spaces run from x 40 to 120, where
        // only the line can put ink.
        const QImage image = RenderText({{20, baseline}, "I  ", {20, 40, 40}}, U_TA_BASELINE, {200, 100}, font);
        // The row blackest over the spaces' advance: black all along it, and paper past its end.
        const auto [row, most] = FullestRow(image, 60, 60, kBlack);
        SCOPED_TRACE(row);
        EXPECT_EQ(most, 60);
        // At baseline 60 an underline row must lie from 60 to about 68, a strike-out from about 44
        // to 53.
        EXPECT_GE(row, baseline - c.highest * kEm);
        EXPECT_LE(row, baseline - c.lowest * kEm);
        // Just past x = 120 the advance has ended, so the line must stop.
        EXPECT_EQ(image.pixel(122, row), kPaper);
    }
}

// --- Strings -------------------------------------------------------------------------------

TEST(MetafileTextTest, AnsiStringsDrawInTheCodePageOfTheFontsCharacterSet)
{
    struct Case {
        uint8_t charset;
        QByteArray bytes;
        std::vector<uint32_t> byteAdvances;
        QString text;
        std::vector<int32_t> advances;
    };
    // Each byte string in its charset's code page spells the given characters; the wide render of
    // those characters is the expected picture.
    const Case cases[] = {
        {U_ANSI_CHARSET, "H\xE9\x80", {30, 30, 30}, QStringLiteral("H\u00E9\u20AC"), {30, 30, 30}},
        {U_RUSSIAN_CHARSET, "\xCF\xF0\xE8", {30, 30, 30}, QStringLiteral("\u041F\u0440\u0438"), {30, 30, 30}},
        {U_GREEK_CHARSET, "\xD9\xE1", {30, 30}, QStringLiteral("\u03A9\u03B1"), {30, 30}},
        // Two bytes, one character: its advance is theirs added up.
        {U_SHIFTJIS_CHARSET, "A\x82\xA0" "B", {30, 20, 20, 30}, QStringLiteral("A\u3042B"), {30, 40, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.charset));
        U_LOGFONT font = LogFont(-kEm);
        font.lfCharSet = c.charset;
        EmfWriter ansi(200, 100);
        std::vector<uint32_t> dx = c.byteAdvances;
        // Built by hand because TextRecord's 8-bit path takes a QString's Latin-1 bytes, not raw
        // bytes in another code page.
        char* entry = emrtext_set(U_POINTL{20, 20}, uint32_t(c.bytes.size()), 1, const_cast<char*>(c.bytes.data()), 0,
                                  kNoRectangle, dx.data());
        WithFont(ansi, font)
            .Add(U_EMREXTTEXTOUTA_set(kNoBounds, U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(entry)));
        free(entry);
        const QImage image = RenderText({{20, 20}, c.text, c.advances}, U_TA_DEFAULT, {200, 100}, font);
        // Pixel-for-pixel equality: the 8-bit record must decode to exactly the same characters
        // and advances.
        EXPECT_EQ(Render(ansi.Finish(), {200, 100}), image);
        // More than 40 pixels of ink, so a blank pair of renders cannot pass.
        EXPECT_GT(Ink(image).width(), 40);
    }
}

TEST(MetafileTextTest, CharactersTheFaceLacksDrawFromAnotherFace)
{
    // A snowman is not in Liberation Sans; a private-use character is in no face, and draws the face's
    // missing-glyph box.
    const QImage snowman = RenderText({{20, 20}, QStringLiteral("\u2603"), {40}});
    const QImage missing = RenderText({{20, 20}, QStringLiteral("\uE000"), {40}});
    EXPECT_FALSE(Ink(snowman).isEmpty());
    // A differing picture shows the snowman was not drawn as the missing-glyph box.
    EXPECT_NE(snowman, missing);
}

TEST(MetafileTextTest, SmallTextOutDrawsLikeExtTextOut)
{
    EmfWriter small(200, 100);
    // U_ETO_SMALL_CHARS carries 8-bit characters and there is no spacing array, so natural
    // advances apply.
    WithFont(small).Add(U_EMRSMALLTEXTOUT_set(U_POINTL{20, 20}, 2, U_ETO_NO_RECT | U_ETO_SMALL_CHARS, U_GM_COMPATIBLE,
                                              1, 1, kNoBounds, "HI"));
    const QRect ink = Ink(Render(small.Finish(), {200, 100}));
    // The expected H advance is the font's, rounded: lround(28.9) = 29; the I's step is past the
    // end and does not matter.
    const QRect expected = Ink(RenderText({{20, 20}, "HI", {int32_t(std::lround(1479.0 / 2048 * kEm)), 10}}));
    EXPECT_TRUE(Near(ink.left(), expected.left(), "left"));
    EXPECT_TRUE(Near(ink.right(), expected.right(), "right"));
    // The top must match exactly, since both use the same font and reference point.
    EXPECT_EQ(ink.top(), expected.top());
}

TEST(MetafileTextTest, PolyTextOutDrawsEachStringLikeExtTextOut)
{
    const TextOut first{{20, 20}, "HI", {30, 30}};
    const TextOut second{{120, 50}, "T", {30}};
    EmfWriter poly(200, 100);
    // Both strings in one POLYTEXTOUTW record, against two EXTTEXTOUTW records below.
    WithFont(poly).Add(PolyTextRecord({first, second}));
    EmfWriter single(200, 100);
    WithFont(single).Add(TextRecord(first)).Add(TextRecord(second));
    const QImage image = Render(single.Finish(), {200, 100});
    EXPECT_EQ(Render(poly.Finish(), {200, 100}), image);
    // Ink from x 20 to past 120, so both strings were drawn.
    EXPECT_GT(Ink(image).width(), 120);
}

TEST(MetafileTextTest, GlyphIndicesDrawOnlyWithTheFaceTheyWereWrittenFor)
{
    QFont qtFont(QStringLiteral("Liberation Sans"));
    qtFont.setPixelSize(kEm);
    // Glyph numbers of H and T in Liberation Sans, to be written as the string's units.
    const QList<quint32> glyphs = QRawFont::fromFont(qtFont).glyphIndexesForString(QStringLiteral("HT"));
    ASSERT_EQ(glyphs.size(), 2);
    // Each glyph number goes in as one UTF-16 unit, which U_ETO_GLYPH_INDEX makes the player read
    // as a glyph number.
    const QString indices = QString(QChar(char16_t(glyphs[0]))) + QChar(char16_t(glyphs[1]));
    struct Case {
        const char* face;
        bool drawn;
    };
    for (const Case c : {Case{"Liberation Sans", true}, Case{"Arial", false}}) {
        SCOPED_TRACE(c.face);
        const U_LOGFONT font = LogFont(-kEm, c.face);
        // Only the Liberation Sans case must match the H and T drawn from characters; the Arial
        // case must draw nothing.
        const QImage image = RenderText({{20, 20}, indices, {30, 30}, U_ETO_GLYPH_INDEX}, U_TA_DEFAULT, {200, 100}, font);
        if (c.drawn)
            EXPECT_EQ(image, RenderText({{20, 20}, "HT", {30, 30}}, U_TA_DEFAULT, {200, 100}, font));
        else
            EXPECT_TRUE(Ink(image).isEmpty());
    }
}

TEST(MetafileTextTest, MappingAndWorldTransformPlaceText)
{
    struct Case {
        const char* what;
        // Window extent -100 against viewport 100 flips y, and the viewport origin moves to the
        // bottom: the reference (100, 50) still maps to y = 100 - 50 = 50.
        bool yUp;          // window extent (100, -100) onto viewport (100, 100): y up from the bottom
        U_XFORM world;
        uint32_t graphicsMode;
        bool upright;      // the T's bar above its stem
        double scale;      // of the capital height
    };
    const U_XFORM identity = Transform(1, 0, 0, 1, 0, 0);
    const Case cases[] = {
        {"y-up mapping, compatible", true, identity, U_GM_COMPATIBLE, true, 1},
        {"y-up mapping, advanced", true, identity, U_GM_ADVANCED, true, 1},
        {"world scaled twice", false, Transform(2, 0, 0, 2, -50, -25), U_GM_ADVANCED, true, 2},
        {"world mirrored", false, Transform(1, 0, 0, -1, 0, 100), U_GM_ADVANCED, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmfWriter emf(200, 100);
        WithFont(emf).Add(U_EMRSETTEXTALIGN_set(U_TA_BASELINE | U_TA_CENTER));
        if (c.yUp) {
            emf.Add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC))
                .Add(U_EMRSETWINDOWEXTEX_set(U_SIZEL{100, -100}))
                .Add(U_EMRSETVIEWPORTEXTEX_set(U_SIZEL{100, 100}))
                .Add(U_EMRSETVIEWPORTORGEX_set(U_POINTL{0, 100}));
        }
        emf.Add(U_EMRSETWORLDTRANSFORM_set(c.world));
        emf.Add(TextRecord({{100, 50}, "T", {30}, 0, kNoRectangle, c.graphicsMode}));
        const QImage image = Render(emf.Finish(), {200, 100});
        const QRect ink = Ink(image);
        EXPECT_TRUE(Near(ink.height(), kCapHeight * kEm * c.scale, "capital height"));
        // The row with the most non-paper pixels is the T's bar.
        const int bar = FullestRow(image, 0, image.width(), kPaper, true).first; // the T's bar
        // Upright means the bar lies in the top quarter of the ink's height.
        EXPECT_EQ(bar - ink.top() < ink.height() / 4, c.upright) << bar << " in " << ink.top() << ".." << ink.bottom();
    }
}

TEST(MetafileTextTest, TextInAPathBracketAddsItsOutlines)
{
    EmfWriter emf(200, 100);
    // Red brush and null pen: the filled outlines should be red with no black edge.
    WithFont(emf)
        .Select(emf.Brush(kRed))
        .Select(U_NULL_PEN)
        .Add(U_EMRBEGINPATH_set())
        .Add(TextRecord({{20, 20}, "HI", {30, 30}}))
        .Add(U_EMRENDPATH_set())
        .Add(U_EMRFILLPATH_set(kNoBounds));
    // Between BEGINPATH and ENDPATH the text adds outlines rather than drawing, and FILLPATH fills
    // them.
    const QImage image = Render(emf.Finish(), {200, 100});
    const QRect ink = Ink(image);
    const QRect drawn = Ink(RenderText({{20, 20}, "HI", {30, 30}}));
    // Each box contains the other grown by one pixel, so the outlines cover where the text would
    // draw.
    EXPECT_TRUE(drawn.adjusted(-1, -1, 1, 1).contains(ink) && ink.adjusted(-1, -1, 1, 1).contains(drawn));
    EXPECT_GT(Count(image, kRed), 200);
    // No black, so the text colour never painted glyphs directly.
    EXPECT_EQ(Count(image, kBlack), 0);
}

TEST(MetafileTextTest, NothingSelectedDrawsWithTheSystemFont)
{
    EmfWriter emf(200, 100);
    // No font selected and no background mode set.
    emf.Add(TextRecord({{20, 20}, "H", {20}}));
    // Only the ink's height is checked: about 16 pixels.
    const QRect ink = Ink(Render(emf.Finish(), {200, 100}), kPaper);
    // Opaque by default: a white cell 16 pixels high, with black ink in it.
    EXPECT_TRUE(Near(ink.height(), 16, "cell"));
}

// Figures leave the painter in Qt's opaque background mode, in which Qt drew cached glyphs at the top
// left of the picture.
TEST(MetafileTextTest, RegressionTextAfterAFigureLandsAtItsReferencePoint)
{
    const TextOut text{{100, 50}, "Hat", {20, 20, 20}};
    EmfWriter emf(200, 100);
    // A red rectangle from (0, 0) to (5, 5) drawn before the text, through a 20-pixel font.
    emf.Select(Font(emf, LogFont(-20))).Select(emf.Brush(kRed)).Add(U_EMRRECTANGLE_set(U_RECTL{0, 0, 5, 5}));
    emf.Add(U_EMRSETBKMODE_set(U_TRANSPARENT)).Add(TextRecord(text));
    QImage image = Render(emf.Finish(), {200, 100});
    // The same text rendered with no figure before it.
    const QImage alone = RenderText(text, U_TA_DEFAULT, {200, 100}, LogFont(-20));
    // Copies the reference's top-left 8 x 8 pixels over the rectangle, so only the text can make
    // the pictures differ.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, alone.pixel(x, y));
    EXPECT_EQ(image, alone);
}

// --- Sizes ---------------------------------------------------------------------------------

TEST(MetafileTextTest, AFontAMillionUnitsHighDrawsThePartInSight)
{
    // The picture lies in the middle of an I's stem, the baseline far below.
    constexpr int em = 1000000;
    // Glyph bounds are read at 1000 pixels and scaled by em / 1000, avoiding a million-pixel raw
    // font.
    QFont qtFont(QStringLiteral("Liberation Sans"));
    qtFont.setPixelSize(1000);
    const QRawFont raw = QRawFont::fromFont(qtFont);
    const QRectF stem = raw.boundingRect(raw.glyphIndexesForString(QStringLiteral("I")).value(0));
    // Puts the stem's middle at x = 50 in the picture.
    const int x = 50 - int(stem.center().x() * (em / 1000));
    // The baseline at y 500000 lies far below a 100-pixel picture that falls inside the stem's
    // height.
    const QImage image = RenderText({{x, em / 2}, "I", {em}}, U_TA_BASELINE, {100, 100}, LogFont(-em));
    // Every pixel must be black: the picture lies wholly inside the stem.
    EXPECT_TRUE(AreaIs(image, QRect(0, 0, 100, 100), kBlack));
}

TEST(MetafileTextTest, TenThousandGlyphsDrawToTheLastAtEverySize)
{
    // 9,999 spaces on the reference point, then an H.
    QString text(9999, QLatin1Char(' '));
    text += QLatin1Char('H');
    // All advances 0, so every glyph, the H included, starts at the reference point.
    std::vector<int32_t> dx(10000, 0);
    EmfWriter emf(200, 100);
    WithFont(emf).Add(TextRecord({{20, 20}, text, dx}));
    const QByteArray bytes = emf.Finish();
    // The same bytes rendered at 1 and 4 times the size, which scales every expected value.
    for (const int scale : {1, 4}) {
        SCOPED_TRACE(scale);
        const QSize size(200 * scale, 100 * scale);
        const QRect ink = Ink(Render(bytes, size));
        // The H's ink starts 3 pixels right of the reference at scale 1, 12 at scale 4.
        EXPECT_TRUE(Near(ink.left(), (20 + 3) * scale, "left"));
        EXPECT_TRUE(Near(ink.height(), kCapHeight * kEm * scale, "height"));
    }
}

// --- Malformed records ---------------------------------------------------------------------

TEST(MetafileTextTest, RecordsWhoseStringOrSpacingLeavesTheRecordAreSkipped)
{
    struct Case {
        const char* what;
        size_t field;   // offset of the field to spoil, from the record's start
        uint32_t value;
    };
    // Where the text entry starts in the record; the fields below are offsets from it.
    constexpr size_t entry = offsetof(U_EMREXTTEXTOUTW, emrtext);
    // Each case puts a huge value in one field so the string or spacing would reach far past the
    // record's end.
    const Case cases[] = {
        {"string offset past the end", entry + offsetof(U_EMRTEXT, offString), 0x7FFFFFF0},
        {"character count past the end", entry + offsetof(U_EMRTEXT, nChars), 0x40000000},
        {"spacing offset past the end", entry + sizeof(U_EMRTEXT) + sizeof(U_RECTL), 0xFFFFFFF0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char* text = TextRecord({{20, 20}, "HHH", {30, 30, 30}});
        // Only one field is spoiled; the rest of the record stays valid.
        std::memcpy(text + c.field, &c.value, sizeof(c.value));
        EmfWriter emf(100, 100);
        // After the broken record the writer adds a red rectangle, which must still be drawn.
        WithFont(emf).Add(text).Select(emf.Brush(kRed)).Select(U_NULL_PEN);
        emf.Add(U_EMRRECTANGLE_set(U_RECTL{50, 50, 90, 90}));
        // A red square shows playback skipped the broken record and went on.
        EXPECT_TRUE(AreaIs(Render(emf.Finish(), {100, 100}), QRect(50, 50, 40, 40), kRed));
    }
}

// Symbol faces draw their pictographs from the packaged stand-ins (fonts-wine), their codes mapped as
// Windows maps a symbol font's: 8-bit codes and U+0020 to U+00FF go to U+F000 plus the code in the
// face's symbol table, or to the code itself in a face that keeps its glyphs there (the stand-in
// Symbol). Each string draws the same ink as the expected glyph of the stand-in's file drawn alone.
TEST(MetafileTextTest, SymbolFacesDrawTheirPictographsAsWindowsMapsTheirCodes)
{
    struct Case {
        const char* name;
        const char* face;
        const char* file;
        QString text;
        bool wide;
        char16_t expected; // the character of the file's table that is drawn
    };
    // Each case gives the code written, 8-bit or wide, and the character of the face file's own
    // table that must be drawn.
    const Case cases[] = {
        {"Wingdings bullet, 8-bit", "Wingdings", "wingding.ttf", QStringLiteral("l"), false, 0xF06C},
        {"Wingdings check, wide", "Wingdings", "wingding.ttf", QString(QChar(0xFC)), true, 0xF0FC},
        {"Wingdings checked box, its symbol code", "Wingdings", "wingding.ttf", QString(QChar(0xF0FE)), true, 0xF0FE},
        {"Symbol omega, 8-bit", "Symbol", "symbol.ttf", QStringLiteral("W"), false, 0x57},
        {"Symbol heart, its symbol code", "Symbol", "symbol.ttf", QString(QChar(0xF0A9)), true, 0xA9},
        {"Webdings maximize, 8-bit", "Webdings", "webdings.ttf", QStringLiteral("1"), false, 0xF031},
    };
    const QSize size(120, 90);
    for (const Case& c : cases) {
        // The face file is read from the folder the renderer takes its symbol faces from.
        const QString path = QString::fromLatin1(platform::MetafileTextFonts::kSymbolFaceFolder) + u'/' + QLatin1String(c.file);
        QRawFont face(path, kEm, QFont::PreferNoHinting);
        // Without the file the comparison would mean nothing, so the case stops here.
        ASSERT_TRUE(face.isValid()) << path.toStdString() << " is missing: scripts/setup installs fonts-wine";
        const QList<quint32> glyph = face.glyphIndexesForString(QString(QChar(c.expected)));
        // Glyph 0 is the missing-glyph mark, so the expected character must map to another glyph.
        ASSERT_TRUE(!glyph.isEmpty() && glyph.front() != 0) << c.name;

        EmfWriter emf(size.width(), size.height());
        // U_SYMBOL_CHARSET makes the renderer map the codes as it does for symbol faces.
        WithFont(emf, LogFont(-kEm, c.face, 0, U_SYMBOL_CHARSET));
        // An empty spacing uses the face's own advances; wide picks a 16-bit or 8-bit record.
        emf.Add(TextRecord({{30, 20}, c.text, {}}, c.wide));
        const QImage played = Render(emf.Finish(), size);

        QImage alone(size, QImage::Format_ARGB32_Premultiplied);
        alone.fill(kPaper);
        QGlyphRun run;
        run.setRawFont(face);
        run.setGlyphIndexes(glyph);
        // Drawn alone at its own position; only the size and shape of the ink are compared, not
        // where it lies.
        run.setPositions({QPointF(30, 60)});
        QPainter painter(&alone);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::black);
        painter.drawGlyphRun(QPointF(), run);
        painter.end();

        const QRect playedInk = Ink(played);
        const QRect aloneInk = Ink(alone);
        ASSERT_FALSE(playedInk.isEmpty()) << c.name;
        EXPECT_LE(std::abs(playedInk.width() - aloneInk.width()), 1) << c.name;
        EXPECT_LE(std::abs(playedInk.height() - aloneInk.height()), 1) << c.name;
        // Both crops start at their ink's top-left and share the smaller size, so a one-pixel size
        // difference does not shift the comparison.
        const QSize common = playedInk.size().boundedTo(aloneInk.size());
        const PixelDifference difference = Compare(played.copy(QRect(playedInk.topLeft(), common)),
                                                   alone.copy(QRect(aloneInk.topLeft(), common)));
        // Fewer than 2% of pixels may differ by much.
        EXPECT_LT(difference.farShare, 0.02) << c.name;
    }
}

// A code the stand-in lacks draws no letter of another face in its place.
TEST(MetafileTextTest, SymbolCodesTheFaceLacksDrawNoLetter)
{
    EmfWriter emf(120, 90);
    WithFont(emf, LogFont(-kEm, "Wingdings", 0, U_SYMBOL_CHARSET));
    // 8-bit "AB", which maps to U+F041 and U+F042 in this face.
    emf.Add(TextRecord({{30, 20}, QStringLiteral("AB"), {}}, false));
    const QImage played = Render(emf.Finish(), {120, 90});
    QRawFont face(QString::fromLatin1(platform::MetafileTextFonts::kSymbolFaceFolder) + QStringLiteral("/wingding.ttf"), kEm,
                  QFont::PreferNoHinting);
    ASSERT_TRUE(face.isValid());
    const QList<quint32> missing = face.glyphIndexesForString(QStringLiteral("\uF041\uF042AB"));
    // All four lookups give glyph 0: the face has no glyph at either mapped code or the plain
    // letters.
    ASSERT_EQ(missing, QList<quint32>({0, 0, 0, 0})) << "the stand-in has no glyph for A or B";
    // The missing-glyph mark's width, in pixels at kEm.
    const QRect notdef = face.pathForGlyph(0).boundingRect().toAlignedRect();
    // At most two such marks with 2 pixels of slack each; a letter from another face would usually
    // be wider.
    EXPECT_LE(Ink(played).width(), 2 * (notdef.width() + 2)) << "at most the face's own missing-glyph mark";
}

} // namespace

