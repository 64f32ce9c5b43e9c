#pragma once

#include "platform/metafile/MetafileDeadline.h"
#include "platform/metafile/MetafileHeader.h"
#include "platform/metafile/MetafilePlayBitmap.h"
#include "platform/metafile/MetafilePlayClip.h"
#include "platform/metafile/MetafilePlayContext.h"
#include "platform/metafile/MetafilePlayFigures.h"
#include "platform/metafile/MetafilePlayRegion.h"
#include "platform/metafile/MetafilePlayText.h"
#include "platform/metafile/MetafileRecord.h"

#include <QPainter>
#include <QTransform>
#include <vector>

namespace platform {

// Draws decoded metafile records with a QPainter: keeps the device context state the state records
// set (mapping, modes, objects, saves) and hands each drawing record to its family's player, all of
// them sharing one MetafilePlayContext. The play stops when its deadline passes.
class MetafilePlayer {
public:
    // deviceToTarget maps reference-device units to the painter's device (its world transform
    // included); visible is the painter's whole device in device pixels, never just its clip, so that
    // a part drawn under a clip comes out as that part of the whole drawing. The painter's state is
    // the caller's to save and restore.
    MetafilePlayer(QPainter& painter, const MetafileHeader& header, const QTransform& deviceToTarget,
                   const QRectF& visible, MetafileDeadline& deadline);

    // Plays records before end until the deadline passes; answers the first record not played whole
    // (end when every one was).
    size_t Play(const std::vector<MetafileRecord>& records, size_t end);

private:
    void Run(const MetafileRecord& record);
    void RunState(const MetafileRecord& record);
    void SetMapMode(uint32_t mode);
    void SetWorld(const QTransform& world);
    void ModifyWorld(const MetafileRecord& record);
    void RestoreDc(int32_t which);
    void Select(uint32_t index);

    MetafilePlayContext m_play;
    std::vector<MetafileDcState> m_saved;
    MetafileFigurePlayer m_figures;
    MetafileClipPlayer m_clip;
    MetafileTextPlayer m_text;
    MetafileBitmapPlayer m_bitmaps;
    MetafileRegionPlayer m_regions;
};

} // namespace platform
