#pragma once

#include "platform/metafile/MetafileClipArea.h"
#include "platform/metafile/MetafilePlayContext.h"
#include "platform/metafile/MetafileRecord.h"

#include <optional>

namespace platform {

// The clip records (INTERSECTCLIPRECT, EXCLUDECLIPRECT, EXTSELECTCLIPRGN, SELECTCLIPPATH,
// OFFSETCLIPRGN, SETMETARGN) and the painter's clip that follows from them: the caller's clip, the
// bubble's own rectangle, the meta region and the clip together.
class MetafileClipPlayer {
public:
    explicit MetafileClipPlayer(MetafilePlayContext& play) : m_play(play) {}

    void Run(const MetafileRecord& record);
    // Sets the painter's clip: the caller's, and where the metafile has a clip also the bubble's
    // rectangle and the clip with the meta region.
    void Apply();

private:
    // Combines the clip with area (reference-device units) by a region mode.
    void CombineClip(const MetafileClipArea& area, uint32_t mode);
    void SetClip(std::optional<MetafileClipArea> clip);
    void ClipToPath(const MetafileClipArea& area, Qt::ClipOperation first);
    // Whether Qt can clip to area quickly: few enough elements, and its edges cross the frame's rows
    // no more often than a figure's may.
    bool IsQuickToClip(const MetafileClipArea& area) const;
    // A rectangle in logical units, right and bottom edges left out, on the reference device.
    MetafileClipArea LogicalRectangle(const Rect& box) const;

    MetafilePlayContext& m_play;
};

} // namespace platform
