/*
 * Checks an enhanced metafile's bytes and turns the records the player draws into a list of
 * MetafileRecord values, with the header kept alongside them. Parse copies the file into
 * zero-padded, 4-byte aligned memory and validates the header through ParseHeader. It then walks
 * the record chain, checking each frame before Decode reads it. Decode builds simple records from
 * their fixed structs and hands poly records to template decoders through AddDecoded, object
 * creation to DecodeCreate, and the text, bitmap and region families to their own decoders. The
 * header's handle count, set before any record is decoded, bounds the object indices those records
 * may use.
 */
#include "platform/metafile/MetafileParser.h"

#include "platform/metafile/MetafileParseHelpers.h"

#include <uemf.h>
#include <uemf_safe.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace platform {
namespace {

using namespace metafile_parse;

// Every record size and the header's byte count must be a multiple of this; the walk refuses the
// file otherwise.
constexpr uint32_t kRecordAlignment = 4;
// An object index with this bit set names a stock object and is accepted without looking at the
// handle table.
constexpr uint32_t kStockObjectFlag = U_STOCK_OBJECT;
// The file is copied into 4-byte aligned memory followed by zeroed bytes: libUEMF reads records
// through struct pointers, and a few of its checks read one fixed field before comparing it with
// the record size.
constexpr size_t kSlackBytes = 64;

// The points of the 32- and 16-bit poly records start at the same place.
static_assert(offsetof(U_EMRPOLYLINE, cptl) == offsetof(U_EMRPOLYLINE16, cpts));
// These let DecodePoly, DecodePolyPoly and DecodePolyDraw use the 32-bit structs' offsets for the
// 16-bit records as well, so one template per shape serves both point sizes.
static_assert(offsetof(U_EMRPOLYLINE, aptl) == offsetof(U_EMRPOLYLINE16, apts));
static_assert(offsetof(U_EMRPOLYPOLYLINE, aPolyCounts) == offsetof(U_EMRPOLYPOLYLINE16, aPolyCounts));
static_assert(offsetof(U_EMRPOLYDRAW, aptl) == offsetof(U_EMRPOLYDRAW16, apts));

// The record types libUEMF has no check for (its check only prints a warning for them); none of
// them is read here, so our frame checks are all they need. And those checked here instead.
bool LibraryChecks(uint32_t type)
{
    // True means the record must also pass U_emf_record_safe before Decode sees it; false means
    // only the frame checks in Parse apply.
    switch (type) {
    case U_EMR_UNDEF69: case U_EMR_POLYTEXTOUTA: case U_EMR_POLYTEXTOUTW: case U_EMR_GLSRECORD:
    case U_EMR_GLSBOUNDEDRECORD: case U_EMR_DRAWESCAPE: case U_EMR_EXTESCAPE: case U_EMR_UNDEF107:
    case U_EMR_FORCEUFIMAPPING: case U_EMR_NAMEDESCAPE: case U_EMR_COLORCORRECTPALETTE:
    case U_EMR_SETICMPROFILEA: case U_EMR_SETICMPROFILEW: case U_EMR_UNDEF117:
    case U_EMR_SETLINKEDUFIS: case U_EMR_SETTEXTJUSTIFICATION: case U_EMR_COLORMATCHTOTARGETW:
        return false;
    // Pictures and pattern brushes: libUEMF's check refuses the run-length bitmaps it cannot read
    // itself. Their fixed parts are read only from records long enough to hold them, and every
    // offset and size of their bitmaps is checked by MetafileDib.
    case U_EMR_BITBLT: case U_EMR_STRETCHBLT: case U_EMR_MASKBLT: case U_EMR_PLGBLT: case U_EMR_SETDIBITSTODEVICE:
    case U_EMR_STRETCHDIBITS: case U_EMR_ALPHABLEND: case U_EMR_TRANSPARENTBLT: case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
    // Text: the library's check of SMALLTEXTOUT counts a rectangle that ETO_NO_RECT leaves out, and
    // refuses sound records; its decoder checks every field against the record.
    case U_EMR_SMALLTEXTOUT:
        return false;
    default:
        // Types outside the known range are not passed to the library; Decode's default case
        // ignores them.
        return type >= U_EMR_MIN && type <= U_EMR_MAX;
    }
}

// count points of PointType at offset, all inside the record.
template <class PointType>
bool ReadPoints(const char* record, uint32_t size, uint64_t offset, uint64_t count, std::vector<QPoint>& points)
{
    // The arithmetic is in 64 bits so a huge count cannot wrap. Example: a 40-byte record with
    // points at 28 leaves 12 bytes, room for one U_POINTL (8 bytes) or three U_POINT16 (4 bytes
    // each); a count of 2 U_POINTL is refused.
    if (offset > size || count > (size - offset) / sizeof(PointType))
        return false;
    points.resize(count);
    for (uint64_t i = 0; i < count; ++i) {
        PointType point;
        std::memcpy(&point, record + offset + i * sizeof(PointType), sizeof(point));
        points[i] = ToPoint(point);
    }
    return true;
}

// The size test guarantees the count word lies inside the record before it is read; ReadPoints
// then bounds the points themselves.
template <class PointType>
bool DecodePoly(const char* record, uint32_t size, MetafileRecord& out)
{
    constexpr size_t countOffset = offsetof(U_EMRPOLYLINE, cptl);
    constexpr size_t pointsOffset = offsetof(U_EMRPOLYLINE, aptl);
    return size >= pointsOffset
        && ReadPoints<PointType>(record, size, pointsOffset, Word(record, countOffset), out.points);
}

// The figures' point counts must add up to the record's total.
template <class PointType>
bool DecodePolyPoly(const char* record, uint32_t size, MetafileRecord& out)
{
    constexpr size_t figuresOffset = offsetof(U_EMRPOLYPOLYLINE, nPolys);
    constexpr size_t totalOffset = offsetof(U_EMRPOLYPOLYLINE, cptl);
    constexpr size_t countsOffset = offsetof(U_EMRPOLYPOLYLINE, aPolyCounts);
    // Both words read below sit before aPolyCounts, so this test keeps them inside the record.
    if (size < countsOffset)
        return false;
    const uint64_t figures = Word(record, figuresOffset);
    const uint64_t total = Word(record, totalOffset);
    // The per-figure counts must fit between aPolyCounts and the record's end. Figures are then
    // below 2^30 and each count is below 2^32, so the 64-bit sum cannot overflow.
    if (figures > (size - countsOffset) / sizeof(uint32_t))
        return false;
    out.counts.resize(figures);
    uint64_t sum = 0;
    for (uint64_t i = 0; i < figures; ++i) {
        out.counts[i] = Word(record, countsOffset + i * sizeof(uint32_t));
        sum += out.counts[i];
    }
    // Example: nPolys 2 with counts 3 and 2 needs cptl 5, and five points must follow right after
    // the two count words; any mismatch drops the record.
    return sum == total
        && ReadPoints<PointType>(record, size, countsOffset + figures * sizeof(uint32_t), total, out.points);
}

// Points followed by one type byte a point.
template <class PointType>
bool DecodePolyDraw(const char* record, uint32_t size, MetafileRecord& out)
{
    constexpr size_t countOffset = offsetof(U_EMRPOLYDRAW, cptl);
    constexpr size_t pointsOffset = offsetof(U_EMRPOLYDRAW, aptl);
    if (size < pointsOffset)
        return false;
    const uint64_t count = Word(record, countOffset);
    if (!ReadPoints<PointType>(record, size, pointsOffset, count, out.points))
        return false;
    // ReadPoints has already shown the points end at or before size, so typesOffset is at most
    // size and the subtraction below cannot wrap. Example: 2 U_POINTL at 28 end at 44; a 48-byte
    // record has 4 type bytes free, enough for 2.
    const uint64_t typesOffset = pointsOffset + count * sizeof(PointType);
    if (count > size - typesOffset)
        return false;
    const auto* types = reinterpret_cast<const uint8_t*>(record + typesOffset);
    out.counts.assign(types, types + count);
    return true;
}

// The With* helpers below start from Kind and fill only the fields a record kind uses; the rest
// keep MetafileRecord's defaults.
MetafileRecord Kind(MetafileRecordKind kind)
{
    MetafileRecord record;
    record.kind = kind;
    return record;
}

MetafileRecord WithValue(MetafileRecordKind kind, uint32_t value)
{
    MetafileRecord record = Kind(kind);
    record.value = value;
    return record;
}

template <class T>
MetafileRecord WithPoint(MetafileRecordKind kind, const T& point)
{
    MetafileRecord record = Kind(kind);
    record.point = QPoint(point.x, point.y);
    return record;
}

MetafileRecord WithExtent(MetafileRecordKind kind, const U_SIZEL& extent)
{
    MetafileRecord record = Kind(kind);
    record.point = QPoint(extent.cx, extent.cy);
    return record;
}

MetafileRecord WithTransform(MetafileRecordKind kind, const U_XFORM& xform, uint32_t mode)
{
    MetafileRecord record = WithValue(kind, mode);
    // The six values go in the struct's own order: the four matrix terms, then the two
    // translations.
    record.transform = {xform.eM11, xform.eM12, xform.eM21, xform.eM22, xform.eDx, xform.eDy};
    return record;
}

MetafileRecord WithArc(MetafileRecordKind kind, const U_EMRARC& arc)
{
    MetafileRecord record = Kind(kind);
    record.box = ToRect(arc.rclBox);
    record.point = ToPoint(arc.ptlStart);
    record.endPoint = ToPoint(arc.ptlEnd);
    return record;
}

MetafileRecord WithScale(MetafileRecordKind kind, const U_EMRSCALEWINDOWEXTEX& scale)
{
    MetafileRecord record = Kind(kind);
    // The numerators go into point and the denominators into endPoint; the player applies the
    // division.
    record.point = QPoint(scale.xNum, scale.yNum);
    record.endPoint = QPoint(scale.xDenom, scale.yDenom);
    return record;
}

} // namespace

bool MetafileParser::Parse(const QByteArray& bytes)
{
    // State is reset first so a second Parse on the same object starts from an empty header and
    // list.
    m_header = MetafileHeader();
    m_records.clear();
    m_decodedPixels = 0;
    // Offsets and sizes below are uint32_t, so a file longer than that cannot be walked. A file
    // shorter than the minimal header is refused.
    if (bytes.size() < qsizetype(U_SIZE_EMRHEADER_MIN) || bytes.size() > qsizetype(UINT32_MAX))
        return false;
    const auto fileSize = uint32_t(bytes.size());

    // Rounds down to words and adds one, leaving at least kSlackBytes of zeros past the file.
    // Example: a 108-byte file gives (108 + 64) / 4 + 1 = 44 words, 176 bytes.
    std::vector<uint32_t> words((fileSize + kSlackBytes) / sizeof(uint32_t) + 1, 0);
    std::memcpy(words.data(), bytes.constData(), fileSize);
    const char* base = reinterpret_cast<const char*>(words.data());

    // The zero padding makes this read safe even before ParseHeader has checked the header's size
    // against the file.
    const uint32_t headerSize = Word(base, offsetof(U_EMR, nSize));
    if (!ParseHeader(base, headerSize, fileSize))
        return false;

    // Records run to the header's byte count; bytes after it are not part of the metafile.
    const uint32_t end = Word(base, offsetof(U_EMRHEADER, nBytes));
    // The walk starts right after the header record, whose size ParseHeader has checked against
    // the file.
    uint32_t offset = headerSize;
    while (offset < end) {
        // The type and size words must both lie before the end, or the chain is broken.
        if (end - offset < sizeof(U_EMR))
            return false;
        const char* record = base + offset;
        const uint32_t type = Word(record, offsetof(U_EMR, iType));
        const uint32_t size = Word(record, offsetof(U_EMR, nSize));
        // A zero or short size would stall or overlap the walk, so the whole file fails rather
        // than just this record.
        if (size < sizeof(U_EMR) || size % kRecordAlignment != 0 || size > end - offset)
            return false;
        // A record that lies whole in the chain but cannot be read (a count that disagrees with its
        // size, an object index beyond the table, a font too short) is left out and the rest plays,
        // as Windows plays on past a record it cannot play.
        if (!LibraryChecks(type) || U_emf_record_safe(record))
            Decode(type, record, size);
        // Bytes between the end-of-file record and nBytes are never read.
        if (type == U_EMR_EOF)
            return true;
        offset += size;
    }
    return false; // no end-of-file record: truncated
}

bool MetafileParser::ParseHeader(const char* record, uint32_t size, uint32_t fileSize)
{
    // Frame checks run before the library's check and before Fixed reads the struct; size >
    // fileSize also keeps the record inside the copied bytes.
    if (Word(record, offsetof(U_EMR, iType)) != U_EMR_HEADER || size < U_SIZE_EMRHEADER_MIN
        || size % kRecordAlignment != 0 || size > fileSize || !U_emf_record_safe(record))
        return false;
    const auto header = Fixed<U_EMRHEADER>(record, size);
    // nBytes must cover at least the header and no more than the file, because Parse uses it as
    // the end of the record chain.
    if (header.dSignature != U_ENHMETA_SIGNATURE || header.nBytes < size || header.nBytes > fileSize
        || header.nBytes % kRecordAlignment != 0)
        return false;
    // The frame maps onto the target through the reference device's pixels per millimetre.
    if (header.szlDevice.cx <= 0 || header.szlDevice.cy <= 0 || header.szlMillimeters.cx <= 0
        || header.szlMillimeters.cy <= 0)
        return false;
    // Users take width and height as right - left and bottom - top.
    if (!ExtentsFit(header.rclBounds) || !ExtentsFit(header.rclFrame))
        return false;
    m_header.bounds = ToRect(header.rclBounds);
    m_header.frame = ToRect(header.rclFrame);
    m_header.devicePixelsX = header.szlDevice.cx;
    m_header.devicePixelsY = header.szlDevice.cy;
    m_header.deviceMillimetresX = header.szlMillimeters.cx;
    m_header.deviceMillimetresY = header.szlMillimeters.cy;
    // nHandles sets how many table slots records may create and select; IsCreatableIndex reads it
    // for every object record.
    m_header.handleCount = header.nHandles;
    return true;
}

bool MetafileParser::IsCreatableIndex(uint32_t index) const
{
    // Slot 0 is never creatable. Example: with nHandles 4 only indices 1, 2 and 3 pass.
    return index >= 1 && index < m_header.handleCount;
}

bool MetafileParser::IsSelectableIndex(uint32_t index) const
{
    // Stock indices pass on the flag alone; any other must be a creatable slot.
    return (index & kStockObjectFlag) != 0 || IsCreatableIndex(index);
}

bool MetafileParser::Decode(uint32_t type, const char* record, uint32_t size)
{
    using K = MetafileRecordKind;
    MetafileRecord out;
    switch (type) {
    // The poly families go through AddDecoded, which adds a record only when its template decoder
    // finds the variable part fits.
    case U_EMR_POLYBEZIER: return AddDecoded(K::PolyBezier, DecodePoly<U_POINTL>, record, size);
    case U_EMR_POLYGON: return AddDecoded(K::Polygon, DecodePoly<U_POINTL>, record, size);
    case U_EMR_POLYLINE: return AddDecoded(K::Polyline, DecodePoly<U_POINTL>, record, size);
    case U_EMR_POLYBEZIERTO: return AddDecoded(K::PolyBezierTo, DecodePoly<U_POINTL>, record, size);
    case U_EMR_POLYLINETO: return AddDecoded(K::PolylineTo, DecodePoly<U_POINTL>, record, size);
    case U_EMR_POLYBEZIER16: return AddDecoded(K::PolyBezier, DecodePoly<U_POINT16>, record, size);
    case U_EMR_POLYGON16: return AddDecoded(K::Polygon, DecodePoly<U_POINT16>, record, size);
    case U_EMR_POLYLINE16: return AddDecoded(K::Polyline, DecodePoly<U_POINT16>, record, size);
    case U_EMR_POLYBEZIERTO16: return AddDecoded(K::PolyBezierTo, DecodePoly<U_POINT16>, record, size);
    case U_EMR_POLYLINETO16: return AddDecoded(K::PolylineTo, DecodePoly<U_POINT16>, record, size);
    case U_EMR_POLYPOLYLINE: return AddDecoded(K::PolyPolyline, DecodePolyPoly<U_POINTL>, record, size);
    case U_EMR_POLYPOLYGON: return AddDecoded(K::PolyPolygon, DecodePolyPoly<U_POINTL>, record, size);
    case U_EMR_POLYPOLYLINE16: return AddDecoded(K::PolyPolyline, DecodePolyPoly<U_POINT16>, record, size);
    case U_EMR_POLYPOLYGON16: return AddDecoded(K::PolyPolygon, DecodePolyPoly<U_POINT16>, record, size);
    case U_EMR_POLYDRAW: return AddDecoded(K::PolyDraw, DecodePolyDraw<U_POINTL>, record, size);
    case U_EMR_POLYDRAW16: return AddDecoded(K::PolyDraw, DecodePolyDraw<U_POINT16>, record, size);

    // Fixed-layout records are read through their structs; these types all reach Decode only after
    // U_emf_record_safe accepted them.
    case U_EMR_SETWINDOWEXTEX: out = WithExtent(K::SetWindowExt, Fixed<U_EMRSETWINDOWEXTEX>(record, size).szlExtent); break;
    case U_EMR_SETVIEWPORTEXTEX: out = WithExtent(K::SetViewportExt, Fixed<U_EMRSETVIEWPORTEXTEX>(record, size).szlExtent); break;
    case U_EMR_SETWINDOWORGEX: out = WithPoint(K::SetWindowOrg, Fixed<U_EMRSETWINDOWORGEX>(record, size).ptlOrigin); break;
    case U_EMR_SETVIEWPORTORGEX: out = WithPoint(K::SetViewportOrg, Fixed<U_EMRSETVIEWPORTORGEX>(record, size).ptlOrigin); break;
    case U_EMR_SCALEWINDOWEXTEX: out = WithScale(K::ScaleWindowExt, Fixed<U_EMRSCALEWINDOWEXTEX>(record, size)); break;
    case U_EMR_SCALEVIEWPORTEXTEX: out = WithScale(K::ScaleViewportExt, Fixed<U_EMRSCALEVIEWPORTEXTEX>(record, size)); break;
    case U_EMR_SETMAPMODE: out = WithValue(K::SetMapMode, Fixed<U_EMRSETMAPMODE>(record, size).iMode); break;
    case U_EMR_SETBKMODE: out = WithValue(K::SetBkMode, Fixed<U_EMRSETBKMODE>(record, size).iMode); break;
    case U_EMR_SETPOLYFILLMODE: out = WithValue(K::SetPolyFillMode, Fixed<U_EMRSETPOLYFILLMODE>(record, size).iMode); break;
    case U_EMR_SETROP2: out = WithValue(K::SetRop2, Fixed<U_EMRSETROP2>(record, size).iMode); break;
    case U_EMR_SETBKCOLOR: out = WithValue(K::SetBkColor, ToColourRef(Fixed<U_EMRSETBKCOLOR>(record, size).crColor)); break;
    case U_EMR_SETARCDIRECTION: out = WithValue(K::SetArcDirection, Fixed<U_EMRSETARCDIRECTION>(record, size).iArcDirection); break;
    case U_EMR_SETMITERLIMIT: out = WithValue(K::SetMiterLimit, Fixed<U_EMRSETMITERLIMIT>(record, size).eMiterLimit); break;
    case U_EMR_MOVETOEX: out = WithPoint(K::MoveTo, Fixed<U_EMRMOVETOEX>(record, size).ptl); break;
    case U_EMR_LINETO: out = WithPoint(K::LineTo, Fixed<U_EMRLINETO>(record, size).ptl); break;
    case U_EMR_SAVEDC: out = Kind(K::SaveDc); break;
    // iRelative is a signed count carried in the unsigned value; a relative -1 is stored as
    // 0xFFFFFFFF.
    case U_EMR_RESTOREDC: out = WithValue(K::RestoreDc, uint32_t(Fixed<U_EMRRESTOREDC>(record, size).iRelative)); break;
    case U_EMR_SETWORLDTRANSFORM:
        out = WithTransform(K::SetWorldTransform, Fixed<U_EMRSETWORLDTRANSFORM>(record, size).xform, 0);
        break;
    case U_EMR_MODIFYWORLDTRANSFORM: {
        const auto modify = Fixed<U_EMRMODIFYWORLDTRANSFORM>(record, size);
        out = WithTransform(K::ModifyWorldTransform, modify.xform, modify.iMode);
        break;
    }
    case U_EMR_SELECTOBJECT:
    case U_EMR_DELETEOBJECT: {
        // Both record types are read through U_EMRSELECTOBJECT's ihObject.
        const uint32_t index = Fixed<U_EMRSELECTOBJECT>(record, size).ihObject;
        // An index outside the table and without the stock flag drops the record, and Decode
        // returns false.
        if (!IsSelectableIndex(index))
            return false;
        out = WithValue(type == U_EMR_SELECTOBJECT ? K::SelectObject : K::DeleteObject, index);
        break;
    }
    case U_EMR_ANGLEARC: {
        const auto arc = Fixed<U_EMRANGLEARC>(record, size);
        out = WithPoint(K::AngleArc, arc.ptlCenter);
        out.value = arc.nRadius;
        out.angles = {arc.eStartAngle, arc.eSweepAngle};
        break;
    }
    case U_EMR_ELLIPSE: out = Kind(K::Ellipse); out.box = ToRect(Fixed<U_EMRELLIPSE>(record, size).rclBox); break;
    case U_EMR_RECTANGLE: out = Kind(K::Rectangle); out.box = ToRect(Fixed<U_EMRRECTANGLE>(record, size).rclBox); break;
    case U_EMR_ROUNDRECT: {
        const auto round = Fixed<U_EMRROUNDRECT>(record, size);
        out = WithExtent(K::RoundRect, round.szlCorner);
        out.box = ToRect(round.rclBox);
        break;
    }
    case U_EMR_ARC: out = WithArc(K::Arc, Fixed<U_EMRARC>(record, size)); break;
    case U_EMR_CHORD: out = WithArc(K::Chord, Fixed<U_EMRCHORD>(record, size)); break;
    case U_EMR_PIE: out = WithArc(K::Pie, Fixed<U_EMRPIE>(record, size)); break;
    case U_EMR_ARCTO: out = WithArc(K::ArcTo, Fixed<U_EMRARCTO>(record, size)); break;
    case U_EMR_BEGINPATH: out = Kind(K::BeginPath); break;
    case U_EMR_ENDPATH: out = Kind(K::EndPath); break;
    case U_EMR_CLOSEFIGURE: out = Kind(K::CloseFigure); break;
    case U_EMR_FILLPATH: out = Kind(K::FillPath); break;
    case U_EMR_STROKEANDFILLPATH: out = Kind(K::StrokeAndFillPath); break;
    case U_EMR_STROKEPATH: out = Kind(K::StrokePath); break;
    case U_EMR_ABORTPATH: out = Kind(K::AbortPath); break;
    case U_EMR_EXTTEXTOUTA: case U_EMR_EXTTEXTOUTW: case U_EMR_POLYTEXTOUTA: case U_EMR_POLYTEXTOUTW:
    case U_EMR_SMALLTEXTOUT: case U_EMR_SETTEXTALIGN: case U_EMR_SETTEXTCOLOR:
        // These families add their own records and return true, so Decode adds nothing further for
        // them.
        return DecodeText(type, record, size);
    case U_EMR_BITBLT: case U_EMR_STRETCHBLT: case U_EMR_MASKBLT: case U_EMR_PLGBLT: case U_EMR_SETDIBITSTODEVICE:
    case U_EMR_STRETCHDIBITS: case U_EMR_ALPHABLEND: case U_EMR_TRANSPARENTBLT: case U_EMR_SETSTRETCHBLTMODE:
    case U_EMR_SETBRUSHORGEX:
        return DecodeBitmap(type, record, size);
    case U_EMR_INTERSECTCLIPRECT: case U_EMR_EXCLUDECLIPRECT: case U_EMR_EXTSELECTCLIPRGN: case U_EMR_SELECTCLIPPATH:
    case U_EMR_OFFSETCLIPRGN: case U_EMR_SETMETARGN: case U_EMR_FILLRGN: case U_EMR_FRAMERGN: case U_EMR_INVERTRGN:
    case U_EMR_PAINTRGN: case U_EMR_WIDENPATH: case U_EMR_FLATTENPATH: case U_EMR_GRADIENTFILL: case U_EMR_SETPIXELV:
        return DecodeRegion(type, record, size);
    case U_EMR_CREATEPEN: case U_EMR_EXTCREATEPEN: case U_EMR_CREATEBRUSHINDIRECT:
    case U_EMR_CREATEMONOBRUSH: case U_EMR_CREATEDIBPATTERNBRUSHPT: case U_EMR_EXTCREATEFONTINDIRECTW:
    case U_EMR_CREATEPALETTE: case U_EMR_CREATECOLORSPACE: case U_EMR_CREATECOLORSPACEW:
        return DecodeCreate(type, record, size);
    default:
        return true; // header, end of file, comments and everything the player does not draw
    }
    // Reached only by the cases that break out of the switch with out filled in.
    Add(std::move(out));
    return true;
}

// Every object-creating record names its table slot in the word after the type and size.
bool MetafileParser::AddDecoded(MetafileRecordKind kind, Decoder decode, const char* record, uint32_t size)
{
    // The kind is set before the decoder runs, which fills only points and counts; on failure the
    // half-filled record is discarded.
    MetafileRecord out = Kind(kind);
    if (!decode(record, size, out))
        return false;
    Add(std::move(out));
    return true;
}

bool MetafileParser::DecodeCreate(uint32_t type, const char* record, uint32_t size)
{
    // The word is read before the size test; the record lies inside the padded buffer, and a
    // record too short to hold it is then refused.
    const uint32_t index = Word(record, sizeof(U_EMR));
    if (size < sizeof(U_EMR) + sizeof(uint32_t) || !IsCreatableIndex(index))
        return false;
    // Starts as a bare slot, so a font, palette or colour space still claims its index when the
    // player runs it.
    MetafileRecord out = WithValue(MetafileRecordKind::CreateOther, index);
    MetafileObject& object = out.object;
    switch (type) {
    case U_EMR_CREATEPEN: {
        const U_LOGPEN pen = Fixed<U_EMRCREATEPEN>(record, size).lopn;
        out.kind = MetafileRecordKind::CreatePen;
        object.kind = MetafileObject::Kind::Pen;
        object.style = pen.lopnStyle;
        // A negative width becomes 0.
        object.width = uint32_t(std::max(pen.lopnWidth.x, 0));
        object.colour = ToRgb(pen.lopnColor);
        break;
    }
    case U_EMR_EXTCREATEPEN: {
        constexpr size_t penOffset = offsetof(U_EMREXTCREATEPEN, elp);
        constexpr size_t entriesOffset = penOffset + offsetof(U_EXTLOGPEN, elpStyleEntry);
        // The fixed part of the extended pen, up to its style entries, must fit before the struct
        // is read.
        if (size < entriesOffset)
            return false;
        const U_EXTLOGPEN pen = Fixed<U_EMREXTCREATEPEN>(record, size).elp;
        const uint64_t entries = pen.elpNumEntries;
        // The dash entries are bounded in 64 bits against the bytes left after the fixed part, so
        // a large elpNumEntries cannot overflow or run past the record.
        if (entries > (size - entriesOffset) / sizeof(uint32_t))
            return false;
        out.kind = MetafileRecordKind::CreatePen;
        object.kind = MetafileObject::Kind::Pen;
        object.extended = true;
        object.style = pen.elpPenStyle;
        object.width = pen.elpWidth;
        object.colour = ToRgb(pen.elpColor);
        object.penBrushStyle = pen.elpBrushStyle;
        object.hatch = pen.elpHatch;
        object.dashes.resize(entries);
        for (uint64_t i = 0; i < entries; ++i)
            object.dashes[i] = Word(record, entriesOffset + i * sizeof(uint32_t));
        // Runs after the pen fields are set, because it fills the pattern of the same object.
        DecodePatternPen(record, size, object);
        break;
    }
    case U_EMR_CREATEBRUSHINDIRECT: {
        const U_LOGBRUSH brush = Fixed<U_EMRCREATEBRUSHINDIRECT>(record, size).lb;
        out.kind = MetafileRecordKind::CreateBrush;
        object.kind = MetafileObject::Kind::Brush;
        object.style = brush.lbStyle;
        object.colour = ToRgb(brush.lbColor);
        object.hatch = brush.lbHatch;
        break;
    }
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
        DecodePatternBrush(type, record, size, out);
        break;
    case U_EMR_EXTCREATEFONTINDIRECTW:
        DecodeFont(record, size, out);
        break;
    default:
        // Reached for CREATEPALETTE, CREATECOLORSPACE and CREATECOLORSPACEW, which keep the
        // CreateOther kind.
        break; // a font, palette or colour space: a slot the player only keeps
    }
    Add(std::move(out));
    return true;
}

} // namespace platform
