/*
 * Turns a metafile's logical fonts into cached Qt faces for drawing text, together with the
 * metrics Windows would lay the text out with. Find keys each face by folded face name, weight in
 * hundreds, italic, pitch and family, and a power-of-two pixel size. It builds a QFont through
 * QtFont, putting any free substitute ahead of the named face, and takes that font's raw font.
 * When fontconfig gave another family, it uses a packaged symbol file instead, then reads metrics
 * from the OS/2, hhea and post tables. FindFallback caches, per face address and character, the
 * glyph Qt's own layout falls back on, which relies on m_faces being a std::map whose elements
 * never move. StockFont and DefaultFont hand out shared device-unit fonts that are built once.
 */
#include "platform/metafile/MetafileTextFonts.h"

#include <uemf.h>

#include <QByteArray>
#include <QFile>
#include <QGlyphRun>
#include <QTextLayout>
#include <QStringList>
#include <algorithm>
#include <array>

namespace platform {
namespace {

// Faces Windows documents are written with, and the free faces fontconfig has with the same metrics
// (the Liberation faces are installed with the program; Carlito and Caladea when present).
struct FaceSubstitute {
    const char* windowsFace;
    const char* freeFace;
};
// Families scans the whole table, and each Windows name appears once, so at most one substitute
// precedes the name itself: "arial" gives {"Liberation Sans", "arial"}.
constexpr std::array<FaceSubstitute, 8> kSubstitutes = {{
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Calibri", "Carlito"},
    {"Cambria", "Caladea"},
}};

constexpr int kDefaultWeight = 400;
constexpr int kLargestWeight = 1000;
constexpr uint8_t kFixedPitch = U_FIXED_PITCH;
constexpr uint8_t kFamilyMask = 0xF0;

// Stock font indices without the high bit.
constexpr uint32_t kOemFixedFont = 10;
constexpr uint32_t kAnsiFixedFont = 11;
constexpr uint32_t kAnsiVarFont = 12;
constexpr uint32_t kSystemFont = 13;
constexpr uint32_t kDeviceDefaultFont = 14;
constexpr uint32_t kSystemFixedFont = 16;
constexpr uint32_t kDefaultGuiFont = 17;
// The system font's cell and the dialog font's character height, in reference-device pixels.
constexpr int32_t kSystemFontCell = 16;
constexpr int32_t kGuiFontHeight = -11;

// Pitch lives in the low two bits and is checked before the family, so a fixed-pitch roman font
// gets Monospace rather than Serif.
QFont::StyleHint StyleHint(uint8_t pitchAndFamily)
{
    if ((pitchAndFamily & 0x3) == kFixedPitch)
        return QFont::Monospace;
    switch (pitchAndFamily & kFamilyMask) {
    case U_FF_ROMAN: return QFont::Serif;
    case U_FF_SWISS: return QFont::SansSerif;
    case U_FF_MODERN: return QFont::Monospace;
    case U_FF_SCRIPT: return QFont::Cursive;
    case U_FF_DECORATIVE: return QFont::Decorative;
    default: return QFont::AnyStyle;
    }
}

QStringList Families(const QString& face)
{
    QStringList families;
    for (const FaceSubstitute& substitute : kSubstitutes) {
        if (face.compare(QLatin1String(substitute.windowsFace), Qt::CaseInsensitive) == 0)
            families << QString::fromLatin1(substitute.freeFace);
    }
    if (!face.isEmpty())
        families << face;
    return families;
}

QFont QtFont(const MetafileFont& font, int pixelSize)
{
    QFont qtFont;
    const QStringList families = Families(font.faceName);
    if (!families.isEmpty())
        qtFont.setFamilies(families);
    qtFont.setStyleHint(StyleHint(font.pitchAndFamily));
    // A font with no face name and no known family still gets a definite hint, so Qt does not pick
    // an arbitrary face.
    if (families.isEmpty() && qtFont.styleHint() == QFont::AnyStyle)
        qtFont.setStyleHint(QFont::SansSerif);
    qtFont.setPixelSize(pixelSize);
    // A zero or negative weight means the default 400, and anything above 1000 is clamped, since
    // Qt 6 weights share Windows's 1 to 1000 scale.
    qtFont.setWeight(QFont::Weight(font.weight <= 0 ? kDefaultWeight : std::min(font.weight, kLargestWeight)));
    qtFont.setItalic(font.italic);
    // Laid out as Windows lays out: no kerning, advances in design units, grey antialiasing.
    qtFont.setKerning(false);
    qtFont.setHintingPreference(QFont::PreferNoHinting);
    qtFont.setStyleStrategy(QFont::StyleStrategy(QFont::NoSubpixelAntialias | QFont::PreferOutline));
    return qtFont;
}

// Callers check the table's size first: offset + 1 must lie inside it. With isSigned, the bytes
// 0xFF 0xFE give 0xFFFE = 65534, which becomes -2.
int BigEndian16(const QByteArray& table, qsizetype offset, bool isSigned)
{
    const auto high = uint8_t(table[offset]);
    const auto low = uint8_t(table[offset + 1]);
    const int value = high << 8 | low;
    return isSigned && value >= 0x8000 ? value - 0x10000 : value;
}

// The cell, width and line metrics from the face's OS/2, hhea and post tables (the values Windows
// uses), where the face has them.
MetafileTextFonts::Metrics ReadMetrics(const QRawFont& raw)
{
    MetafileTextFonts::Metrics metrics;
    const qreal unitsPerEm = raw.unitsPerEm();
    if (unitsPerEm <= 0)
        return metrics;
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray hhea = raw.fontTable("hhea");
    const QByteArray post = raw.fontTable("post");
    // Byte offsets of the 16-bit fields within each OpenType table.
    constexpr qsizetype kOs2AverageWidth = 2, kOs2StrikeSize = 26, kOs2StrikePosition = 28;
    constexpr qsizetype kOs2WinAscent = 74, kOs2WinDescent = 76;
    constexpr qsizetype kHheaAscender = 4, kHheaDescender = 6;
    constexpr qsizetype kPostUnderlinePosition = 8, kPostUnderlineThickness = 10;
    int ascent = 0;
    int descent = 0;
    // Windows's ascent and descent are preferred, and they need an OS/2 table of at least 78
    // bytes. Shorter tables fall back on hhea's typographic values.
    if (os2.size() >= kOs2WinDescent + 2) {
        ascent = BigEndian16(os2, kOs2WinAscent, false);
        descent = BigEndian16(os2, kOs2WinDescent, false);
        metrics.averageWidth = BigEndian16(os2, kOs2AverageWidth, true) / unitsPerEm;
        metrics.strikeOutThickness = BigEndian16(os2, kOs2StrikeSize, true) / unitsPerEm;
        metrics.strikeOutPosition = BigEndian16(os2, kOs2StrikePosition, true) / unitsPerEm;
    } else if (hhea.size() >= kHheaDescender + 2) {
        ascent = BigEndian16(hhea, kHheaAscender, true);
        // hhea gives the descender as a negative height below the baseline, so it is negated into
        // a depth like winDescent.
        descent = -BigEndian16(hhea, kHheaDescender, true);
    }
    // If neither table yields a positive cell, the default ascent of 0.9 and descent of 0.25 stay.
    if (ascent + descent > 0) {
        metrics.ascent = ascent / unitsPerEm;
        metrics.descent = descent / unitsPerEm;
    }
    if (post.size() >= kPostUnderlineThickness + 2) {
        // post gives the underline position as negative below the baseline, so it is negated to
        // match Metrics. With -150 at 2048 units per em, the result is 0.073.
        metrics.underlinePosition = -BigEndian16(post, kPostUnderlinePosition, true) / unitsPerEm;
        metrics.underlineThickness = BigEndian16(post, kPostUnderlineThickness, true) / unitsPerEm;
    }
    // Faces that leave a value out still draw something sensible.
    const MetafileTextFonts::Metrics defaults;
    // Only these four are replaced when zero or negative; the underline position and the cell are
    // kept as read.
    if (metrics.averageWidth <= 0)
        metrics.averageWidth = defaults.averageWidth;
    if (metrics.underlineThickness <= 0)
        metrics.underlineThickness = defaults.underlineThickness;
    if (metrics.strikeOutThickness <= 0)
        metrics.strikeOutThickness = defaults.strikeOutThickness;
    if (metrics.strikeOutPosition <= 0)
        metrics.strikeOutPosition = defaults.strikeOutPosition;
    return metrics;
}

// The symbol faces Windows documents use, by the file of the face that stands in for each.
struct SymbolFace {
    const char* name;
    const char* file;
};
constexpr std::array<SymbolFace, 3> kSymbolFaces = {{
    {"Symbol", "symbol.ttf"},
    {"Wingdings", "wingding.ttf"},
    {"Webdings", "webdings.ttf"},
}};

// The bytes of the stand-in for a symbol face name, read once; null when the name is none of them or
// the file is not installed.
const QByteArray* SymbolFaceData(const QString& faceName)
{
    // The function-local static is initialised once, on first call. A file that cannot be opened
    // leaves its entry empty, which the lookup below treats as absent.
    static const std::array<QByteArray, kSymbolFaces.size()> data = [] {
        std::array<QByteArray, kSymbolFaces.size()> bytes;
        for (size_t i = 0; i < kSymbolFaces.size(); ++i) {
            QFile file(QString::fromLatin1(MetafileTextFonts::kSymbolFaceFolder) + QLatin1Char('/')
                       + QLatin1String(kSymbolFaces[i].file));
            if (file.open(QIODevice::ReadOnly))
                bytes[i] = file.readAll();
        }
        return bytes;
    }();
    for (size_t i = 0; i < kSymbolFaces.size(); ++i) {
        if (faceName.compare(QLatin1String(kSymbolFaces[i].name), Qt::CaseInsensitive) == 0)
            return data[i].isEmpty() ? nullptr : &data[i];
    }
    return nullptr;
}

std::shared_ptr<const MetafileFont> DeviceFont(int32_t height, uint8_t pitchAndFamily, int32_t weight)
{
    auto font = std::make_shared<MetafileFont>();
    font->height = height;
    font->pitchAndFamily = pitchAndFamily;
    font->weight = weight;
    // The height is in device pixels, not logical units.
    font->deviceUnits = true;
    return font;
}

} // namespace

const MetafileTextFonts::Face& MetafileTextFonts::Find(const MetafileFont& font, qreal pixels)
{
    // The size doubles from 16 until it reaches pixels or 256. For example, 40 pixels gives 16,
    // then 32, then 64; 300 gives 256; 10 gives 16.
    int pixelSize = kSmallestFacePixels;
    while (pixelSize < kLargestFacePixels && pixelSize < pixels)
        pixelSize *= 2;
    constexpr int kWeightStep = 100;
    const int weight = font.weight <= 0 ? kDefaultWeight : std::min(font.weight, kLargestWeight);
    // The weight is rounded to the nearest hundred, so 550 gives (550 + 50) / 100 = 6 and 549
    // gives 5. The face name is case-folded so "ARIAL" and "Arial" share a face.
    const Key key{font.faceName.toCaseFolded(), (weight + kWeightStep / 2) / kWeightStep, font.italic,
                  font.pitchAndFamily, pixelSize};
    auto found = m_faces.find(key);
    if (found != m_faces.end())
        return found->second;
    // Nothing new is stored at the cap, so m_faces never exceeds kMostFaces. It returns the first
    // face of the same pixel size in key order, or otherwise the first face of all.
    if (m_faces.size() >= kMostFaces) {
        // Finding a face takes fontconfig tens of microseconds: a file of thousands of fonts draws the
        // rest with one found at the same size (or at all).
        const auto sameSize = std::find_if(m_faces.begin(), m_faces.end(),
                                           [&](const auto& entry) { return std::get<4>(entry.first) == pixelSize; });
        return sameSize != m_faces.end() ? sameSize->second : m_faces.begin()->second;
    }
    Face face;
    face.font = QtFont(font, pixelSize);
    face.raw = QRawFont::fromFont(face.font);
    face.symbol = font.charset == U_SYMBOL_CHARSET;
    // fontconfig has no face of a symbol face's name: the packaged stand-in draws its pictographs.
    if (!IsNamedFace(face, font)) {
        if (const QByteArray* data = SymbolFaceData(font.faceName)) {
            QRawFont standIn(*data, pixelSize, QFont::PreferNoHinting);
            if (standIn.isValid()) {
                face.raw = standIn;
                face.symbol = true;
                face.standIn = true;
            }
        }
    }
    face.metrics = ReadMetrics(face.raw);
    // References into the map stay valid across later insertions, which FindFallback's &face keys
    // and callers holding the returned Face rely on.
    return m_faces.emplace(key, std::move(face)).first->second;
}

const MetafileTextFonts::Fallback* MetafileTextFonts::FindFallback(const Face& face, char32_t character)
{
    const auto key = std::make_pair(&face, character);
    auto found = m_fallbacks.find(key);
    if (found == m_fallbacks.end()) {
        // At the cap, a character not yet looked up is neither searched nor cached, so it gets
        // null. Characters already cached still answer.
        if (m_fallbacks.size() >= kMostFallbacks)
            return nullptr;
        // Qt's own layout picks the face fontconfig falls back on for the character.
        std::optional<Fallback> fallback;
        QTextLayout layout(QString::fromUcs4(&character, 1), face.font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // Glyph index 0 is the missing glyph, so a run that found only that counts as no fallback.
        // The miss is cached as nullopt and not retried.
        if (!runs.isEmpty() && !runs.front().glyphIndexes().isEmpty() && runs.front().glyphIndexes().front() != 0)
            fallback = Fallback{runs.front().rawFont(), runs.front().glyphIndexes().front()};
        found = m_fallbacks.emplace(key, std::move(fallback)).first;
    }
    return found->second ? &*found->second : nullptr;
}

bool MetafileTextFonts::IsNamedFace(const Face& face, const MetafileFont& font)
{
    return !face.standIn && !font.faceName.isEmpty()
        && face.raw.familyName().compare(font.faceName, Qt::CaseInsensitive) == 0;
}

QList<quint32> MetafileTextFonts::SymbolGlyphs(const Face& face, const QString& chars)
{
    constexpr char16_t kSymbolBase = 0xF000;
    constexpr char16_t kLastCode = 0xFF;
    QString symbolCodes = chars; // in the face's symbol table
    QString plainCodes = chars;  // the codes themselves
    // For example, 'A' (0x41) becomes U+F041 in symbolCodes and stays 'A' in plainCodes. U+F041
    // stays in symbolCodes and becomes 'A' in plainCodes. Other units are the same in both.
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char16_t unit = chars[i].unicode();
        if (unit <= kLastCode)
            symbolCodes[i] = QChar(char16_t(kSymbolBase + unit));
        else if (unit >= kSymbolBase && unit <= kSymbolBase + kLastCode)
            plainCodes[i] = QChar(char16_t(unit - kSymbolBase));
    }
    QList<quint32> glyphs = face.raw.glyphIndexesForString(symbolCodes);
    const QList<quint32> plain = face.raw.glyphIndexesForString(plainCodes);
    // Each glyph missing from the symbol table is taken from the plain code's glyph, where that
    // exists.
    for (qsizetype i = 0; i < glyphs.size() && i < plain.size(); ++i) {
        if (glyphs[i] == 0)
            glyphs[i] = plain[i];
    }
    return glyphs;
}

const MetafileFont& MetafileTextFonts::DefaultFont()
{
    // The stock system font, shared with StockFont's own static.
    static const std::shared_ptr<const MetafileFont> font = StockFont(U_STOCK_OBJECT | kSystemFont);
    return *font;
}

std::shared_ptr<const MetafileFont> MetafileTextFonts::StockFont(uint32_t index)
{
    // All three are built on first call and shared by every caller and play.
    static const auto sans = DeviceFont(kSystemFontCell, U_VARIABLE_PITCH | U_FF_SWISS, kDefaultWeight);
    static const auto fixed = DeviceFont(kSystemFontCell, U_FIXED_PITCH | U_FF_MODERN, kDefaultWeight);
    static const auto gui = DeviceFont(kGuiFontHeight, U_VARIABLE_PITCH | U_FF_SWISS, kDefaultWeight);
    // Without the stock-object high bit the index is no stock object, so null is returned.
    if ((index & U_STOCK_OBJECT) == 0)
        return nullptr;
    switch (index & ~uint32_t(U_STOCK_OBJECT)) {
    case kOemFixedFont: case kAnsiFixedFont: case kSystemFixedFont: return fixed;
    case kAnsiVarFont: case kSystemFont: case kDeviceDefaultFont: return sans;
    case kDefaultGuiFont: return gui;
    default: return nullptr;
    }
}

} // namespace platform
