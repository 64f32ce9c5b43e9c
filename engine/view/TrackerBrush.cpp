/*
 * Loads the paint and erase stamps, picks the brush cursors and paints each dragged segment. Each
 * segment goes into one target layer, or into every paintable layer when no target is set. The
 * stroke's length is summed as it goes. When the drag ends during the face outline step and the
 * pen has stopped close to where it started, a last segment joins the end back to the start.
 */
#include "engine/view/TrackerBrush.h"

#include "engine/base/AppPaths.h"
#include "engine/document/Document.h"
#include "engine/document/ToolId.h"
#include "engine/document/UpdateHint.h"
#include "engine/document/WizardState.h"
#include "engine/layers/Image.h"
#include "engine/layers/Layer.h"
#include "engine/view/DocumentView.h"
#include "engine/view/SharedCursors.h"
#include "platform/PathJoin.h"

#include <algorithm>
#include <cmath>

namespace {

QString ProgramFile(const QString& name)
{
    return platform::JoinPath(g_paths ? g_paths->resourceFolder : QString(), name);
}

} // namespace

// Widens r to take in p, using the floor for the low edges and the ceiling for the high ones. For
// example, p = (2.5, -1.2) makes left at most 2, right at least 3, top at most -2 and bottom at
// least -1. Points that are not finite are skipped, and the clamp keeps the int32 conversion from
// overflowing.
void GrowRectByPoint(Rect& r, PointF p)
{
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    constexpr float limit = 0x3FFFFFFF;
    const auto floorOf = [&](float v) { return static_cast<int32_t>(std::clamp(std::floor(v), -limit, limit)); };
    const auto ceilOf = [&](float v) { return static_cast<int32_t>(std::clamp(std::ceil(v), -limit, limit)); };
    r.left = std::min(r.left, floorOf(p.x));
    r.right = std::max(r.right, ceilOf(p.x));
    r.top = std::min(r.top, floorOf(p.y));
    r.bottom = std::max(r.bottom, ceilOf(p.y));
}

TrackerBrush::TrackerBrush(DocumentView* view) : Tracker(view)
{
    paintStamp.Load(ProgramFile(QStringLiteral("paint.bki")), false);
    stampSize = {static_cast<float>(paintStamp.width), static_cast<float>(paintStamp.height)};
    eraseStamp.Load(ProgramFile(QStringLiteral("erase.bki")), false);
}

TrackerBrush::~TrackerBrush() = default;

// Only a painted layer that holds a 32-bit working image and also a source image can be painted.
bool TrackerBrush::IsPaintTarget(Layer& layer)
{
    Image* image = layer.GetImage();
    return (layer.flags & LayerFlagPaint) && image && image->bitsPerPixel == 32 && layer.GetSourceImage();
}

bool TrackerBrush::SetCursor(PointF viewPoint)
{
    Document* document = GetDocument();
    if (!document || !g_cursors || !view)
        return false;
    const int32_t tool = document->tool;
    if (tool != ToolPaint && tool != ToolErase && tool != ToolOutline && tool != ToolMagicErase)
        return false;
    const PointF d = ViewToDocPoint(viewPoint);
    // Magic erase shows its cursor over any paintable layer; the other tools show theirs only over
    // the selected layer.
    if (tool == ToolMagicErase) {
        for (Node* node = document->layers.next; node != &document->layers; node = node->next) {
            auto* layer = static_cast<Layer*>(node);
            if (IsPaintTarget(*layer) && layer->HitTest(d)) {
                view->setCursor(g_cursors->m_eraseCursor);
                return true;
            }
        }
        return false;
    }
    const Layer* selected = document->GetSelectedLayer();
    if (!selected || !selected->HitTest(d))
        return false;
    view->setCursor(tool == ToolPaint ? g_cursors->m_paintCursor : g_cursors->m_eraseCursor);
    return true;
}

void TrackerBrush::OnBeginTrack(platform::DeviceContext& dc)
{
    // The length is counted again from zero for each drag, because CloseOutline compares the gap
    // against it.
    strokeLength = 0.0f;
    Tracker::OnBeginTrack(dc);
}

void TrackerBrush::OnErase(platform::DeviceContext&, PointF) {}

void TrackerBrush::OnDraw(platform::DeviceContext&, PointF)
{
    const PointF v = current - last;
    strokeLength += std::sqrt(v.x * v.x + v.y * v.y);
    ApplySegment();
}

void TrackerBrush::ApplySegment()
{
    if (target) {
        ApplyStroke();
        return;
    }
    Document* document = GetDocument();
    if (!document)
        return;
    // Each paintable layer becomes the target in turn so that ApplyStroke paints it. The target is
    // then cleared, so the next segment scans the layers again.
    for (Node* node = document->layers.next; node != &document->layers; node = node->next) {
        target = static_cast<Layer*>(node);
        if (IsPaintTarget(*target))
            ApplyStroke();
    }
    target = nullptr;
}

float TrackerBrush::StampReach() const
{
    return std::min(stampSize.x, stampSize.y) * brushScale;
}

void TrackerBrush::CloseOutline()
{
    const Document* document = GetDocument();
    if (!document || document->step != StepOutlineFace || tracking == 0)
        return;
    const PointF gap = anchor - last;
    const float distance = std::sqrt(gap.x * gap.x + gap.y * gap.y);
    // A zero gap means the outline is already closed. Otherwise the gap must be no larger than the
    // stamp's reach or ClosingShare of the stroke's length, whichever is bigger.
    if (distance == 0.0f || distance > std::max(StampReach(), strokeLength * ClosingShare))
        return;
    current = anchor;
    ApplySegment();
    last = current;
}

void TrackerBrush::OnEndTrack()
{
    // This runs before the target is cleared, so the closing segment is painted into the same
    // layer as the stroke.
    CloseOutline();
    target = nullptr;
    if (Document* document = GetDocument())
        document->UpdateAllViews(nullptr, HintRedraw);
}
