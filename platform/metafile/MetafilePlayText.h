#pragma once

#include "platform/metafile/MetafilePlayContext.h"
#include "platform/metafile/MetafileRecord.h"
#include "platform/metafile/MetafileText.h"
#include "platform/metafile/MetafileTextFonts.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QRawFont>
#include <QTransform>

namespace platform {

// Text: EXTTEXTOUTW/A, POLYTEXTOUTW/A and SMALLTEXTOUT, with SETTEXTALIGN and SETTEXTCOLOR; the faces
// found so far are kept for the play.
class MetafileTextPlayer {
public:
    explicit MetafileTextPlayer(MetafilePlayContext& play) : m_play(play) {}

    void Run(const MetafileRecord& record);

private:
    // One string of a text record, in the record's graphics mode.
    void DrawTextString(const MetafileTextString& string, bool advanced);
    // turn: each glyph's own turn about its origin, in text space.
    void DrawGlyphs(const QRawFont& raw, const QList<quint32>& glyphs, const QList<QPointF>& positions,
                    const QTransform& textToTarget, const QTransform& turn, bool asOutlines, const QColor& colour);
    // A rectangle filled behind text (on the painter's device), cut close around the visible area.
    QPainterPath CutBox(const QPolygonF& box) const;

    MetafilePlayContext& m_play;
    MetafileTextFonts m_fonts;
};

} // namespace platform
