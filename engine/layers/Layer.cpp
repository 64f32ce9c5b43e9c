/*
 * Supplies the base behaviour of every layer kind. Most virtual operations here do nothing or
 * return null or false. Store writes the record's common part. The fitting methods size and centre
 * a movable layer against a reference size taken from the layer itself or from the document's
 * scene.
 */
#include "engine/layers/Layer.h"

#include "engine/document/Document.h"
#include "engine/layers/LayerGeometry.h"
#include "platform/ArchiveWriter.h"

#include <algorithm>
#include <cmath>

Layer::Layer(int32_t flags, int32_t tag) : flags(flags), tag(tag) {}

Layer::~Layer() = default;

void Layer::Draw(platform::DeviceContext&, const Rect&, const Rect&, int32_t) {}

void Layer::OnSelect() {}

void Layer::OnDeselect() {}

uint8_t* Layer::BeginEdit()
{
    dirty = EmptyRect;
    return nullptr;
}

bool Layer::EndEdit(PixelJournal&, int32_t)
{
    return false;
}

void Layer::AddDirty(const Rect& r)
{
    // Grows dirty to cover r: {10,10,20,20} with {15,5,30,12} gives {10,5,30,20}.
    dirty.left = std::min(dirty.left, r.left);
    dirty.top = std::min(dirty.top, r.top);
    dirty.right = std::max(dirty.right, r.right);
    dirty.bottom = std::max(dirty.bottom, r.bottom);
}

void Layer::RestorePixels(const uint8_t*, const Rect&) {}

Image* Layer::GetImage()
{
    return nullptr;
}

Image* Layer::GetSourceImage()
{
    return nullptr;
}

bool Layer::Store(platform::ArchiveWriter& archive)
{
    // Flags, then tag, then LayerInfo; this order is the record's layout.
    archive.WriteI32(flags);
    archive.WriteI32(tag);
    LayerInfo::Store(archive);
    return true;
}

void Layer::SetText(const QString&) {}

QString Layer::GetText() const
{
    return QString();
}

void Layer::ApplyColor() {}

PointF Layer::FitReference() const
{
    if (name.compare(QLatin1String("Background"), Qt::CaseInsensitive) == 0)
        return size;
    // Any other layer fits the document's scene; with no scene the reference is zero.
    if (g_document && g_document->scene)
        return g_document->scene->size;
    return {0.0f, 0.0f};
}

std::optional<float> Layer::FitScale(PointF contentSize) const
{
    const PointF reference = FitReference();
    const PointF extent = GetCropExtent();
    const float shownHeight = contentSize.y * extent.y;
    const float shownWidth = contentSize.x * extent.x;
    // A layer without a visible extent keeps its scale rather than taking an infinite one.
    if (shownHeight == 0.0f || shownWidth == 0.0f)
        return std::nullopt;
    // Example: a reference of 1000 by 800 and content of 400 by 400 fully shown give min(2, 2.5)
    // times 0.5, that is 1.0.
    return 0.5f * std::min(reference.y / shownHeight, reference.x / shownWidth);
}

void Layer::FitToBackground()
{
    if (flags & LayerFlagMove) {
        if (const std::optional<float> k = FitScale(size))
            scale = {*k, *k};
    }
    const PointF reference = FitReference();
    // Centring happens for every layer, movable or not.
    position = {reference.x * 0.5f, reference.y * 0.5f};
}

void Layer::FollowStoredSize(PointF storedSize)
{
    if (!(flags & LayerFlagMove) || storedSize == size)
        return;
    const std::optional<float> stored = FitScale(storedSize);
    const std::optional<float> now = FitScale(size);
    if (!stored || !now || !(*stored > 0.0f) || !(*now > 0.0f) || !std::isfinite(*stored) || !std::isfinite(*now))
        return;
    // Example: a stored fit of 0.5 and a current fit of 1.0 double the scale the person set.
    const float ratio = *now / *stored;
    scale = {scale.x * ratio, scale.y * ratio};
}
