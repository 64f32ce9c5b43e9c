/*
 * Renders the document's layers into pictures through an ImageDC on an ImageReference.
 * RenderRegion repaints one rectangle of the reused 24-bit render buffer for the current view.
 * RenderSelectedLayer draws the active layer and the layers before the selected one into a new
 * picture the size of the selected layer's crop. SavePicture draws the scene and every layer at
 * the scene's size with the export play time, switching viewMode to All Layers and restoring it
 * afterwards. OnSavePicture asks the dialog for a path and reports a failed save.
 */
#include "engine/document/Document.h"

#include "engine/base/Geometry.h"
#include "engine/document/GraphicsMode.h"
#include "engine/document/PictureDialogLink.h"
#include "engine/document/WizardState.h"
#include "engine/layers/ImageDC.h"
#include "engine/layers/ImageHelpers.h"
#include "engine/layers/ImageReference.h"
#include "engine/layers/Layer.h"
#include "platform/DeviceContext.h"
#include "platform/DocumentPrompts.h"
#include "platform/SaveFileCommit.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <cmath>
#include <limits>

PictureDialogLink* g_pictureDialog = nullptr;

namespace {

constexpr int32_t PictureBits = 24;
const QColor PaintViewBackground(255, 0, 255);  // magenta: what the layer leaves transparent
const QColor SceneChoiceBackground(255, 255, 255);
const QString PictureExtension = QStringLiteral(".jpg");
const QString PictureFailedText = QStringLiteral("Could not save the picture \"%1\".");

// The whole picture of width x height as an inclusive rectangle.
Rect WholeRect(int32_t width, int32_t height)
{
    // Inclusive corners, so a width of 800 and a height of 600 give {0, 0, 799, 599}.
    return Rect{0, 0, width - 1, height - 1};
}

// A rendered side from a float size: at least one pixel and within what a picture can hold; 0 otherwise.
int32_t PictureSide(double side)
{
    // NaN, values below one and values beyond int32 give 0, which callers treat as failure; 1.9
    // truncates to 1.
    if (!std::isfinite(side) || side < 1.0 || side > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(side);
}

void DrawList(const LayerList& layers, const Layer* until, platform::DeviceContext& dc, const Rect& clip,
              const Rect& source, int32_t mode)
{
    // Walks from the first node after the list head until it wraps back to the head or reaches
    // until, which is not drawn; a null until draws the whole list, later nodes over earlier ones.
    for (Node* node = layers.next; node != &layers && node != until; node = node->next)
        static_cast<Layer*>(node)->Draw(dc, clip, source, mode);
}

} // namespace

QString PictureFileName(const QString& chosen)
{
    const QFileInfo file(chosen);
    // completeBaseName drops only the last suffix, so "/pics/a.b.png" becomes "/pics/a.b.jpg".
    return file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + PictureExtension;
}

bool Document::RenderRegion(const Rect& rect)
{
    Layer* active = GetActiveLayer();
    if (!active)
        return false;
    const int32_t width = GetWorkWidth();
    const int32_t height = GetWorkHeight();
    const Rect work = WholeRect(width, height);
    // The buffer is reallocated only when its size or depth differs from the work area; otherwise
    // it is reused, and pixels outside the repainted rectangle keep what was drawn before.
    if (renderBuffer->width != width || renderBuffer->height != height || renderBuffer->bitsPerPixel != PictureBits) {
        if (!renderBuffer->Create(width, height, PictureBits, false))
            return false;
    }
    const ImageDC dc(*renderBuffer);
    if (!dc)
        return false;
    const GraphicsMode mode(*dc);
    dc->SetPlayTime({platform::MetafilePlayTime::kScreenLimit, m_playClock});
    Rect r = rect;
    ClampRect(r, work);
    // Inclusive to width and height: left 10 and right 19 give a width of 10.
    const QRect area(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
    // No clip region is set in the paint-layer view.
    if (viewMode != ViewModePaintLayer)
        dc->SetClipRegion(QRegion(area));

    if (viewMode == ViewModePaintLayer)
        dc->FillRect(area, PaintViewBackground);
    else if (viewMode == ViewModeCropLayer)
        FillRectWithBkColor(r.left, r.top, r.right + 1, r.bottom + 1, *dc);

    if (step == StepChooseScene) {
        // The start-up picture is not shown while the person chooses a scene.
        dc->SetBackgroundColour(SceneChoiceBackground);
        FillRectWithBkColor(r.left, r.top, r.right + 1, r.bottom + 1, *dc);
    } else {
        active->Draw(*dc, r, work, viewMode);
    }
    // In the All Layers view the list layers are drawn over the active layer.
    if (viewMode == ViewModeAllLayers)
        DrawList(layers, nullptr, *dc, r, work, viewMode);
    return true;
}

std::unique_ptr<ImageReference> Document::RenderSelectedLayer()
{
    Layer* selected = GetSelectedLayer();
    Layer* active = GetActiveLayer();
    if (!selected || !active || !selected->GetImage())
        return nullptr;
    // Example: crop corners 0.25 and 0.75 on a size of 400 give 200.
    const float cropWidth = (selected->cropBottomRight.x - selected->cropTopLeft.x) * selected->size.x;
    const float cropHeight = (selected->cropBottomRight.y - selected->cropTopLeft.y) * selected->size.y;
    // Rounded up before the check, so 199.2 becomes 200 and a zero or negative crop yields null.
    const int32_t width = PictureSide(std::ceil(cropWidth));
    const int32_t height = PictureSide(std::ceil(cropHeight));
    if (width < 1 || height < 1)
        return nullptr;
    auto picture = std::make_unique<ImageReference>();
    if (!picture->Create(width, height, PictureBits, false))
        return nullptr;
    const Rect work = WholeRect(GetWorkWidth(), GetWorkHeight());
    {
        const ImageDC dc(*picture);
        if (!dc)
            return nullptr;
        const GraphicsMode mode(*dc);
        dc->SetClipRegion(std::nullopt);
        dc->SetPlayTime({platform::MetafilePlayTime::kScreenLimit, m_playClock});
        active->Draw(*dc, work, work, DrawModeSelected);
        // Only the layers before the selected one are drawn over the active layer.
        DrawList(layers, selected, *dc, work, work, DrawModeSelected);
    }
    return picture;
}

bool Document::SavePicture(const QString& path)
{
    if (!scene)
        return false;
    const int32_t width = PictureSide(scene->size.x);
    const int32_t height = PictureSide(scene->size.y);
    ImageReference picture;
    if (width < 1 || height < 1 || !picture.Create(width, height, PictureBits, false))
        return false;

    // The composition is drawn as the All Layers view shows it, whatever the view and the wizard state.
    const int32_t keptViewMode = viewMode;
    // The assignment comes after the picture is created, and the restore below runs whether or not
    // the context opened.
    viewMode = ViewModeAllLayers;
    bool drawn = false;
    {
        const ImageDC dc(picture);
        if (dc) {
            const GraphicsMode mode(*dc);
            // The saved and sent picture waits longer for its bubbles than the screen does.
            dc->SetPlayTime({platform::MetafilePlayTime::kExportLimit, m_playClock});
            const Rect whole = WholeRect(width, height);
            scene->Draw(*dc, whole, whole, ViewModeAllLayers);
            DrawList(layers, nullptr, *dc, whole, whole, ViewModeAllLayers);
            drawn = true;
        }
    }
    viewMode = keptViewMode;
    if (!drawn)
        return false;

    // The encoder follows the name's extension; the file is replaced only once the picture is written.
    QSaveFile file(path);
    // Without the fallback, open fails when no temporary file can be used, instead of writing
    // straight into the target.
    file.setDirectWriteFallback(false);
    // The format comes from the lowercased suffix, so "Shot.JPG" uses "jpg".
    QImageWriter writer(&file, QFileInfo(path).suffix().toLower().toLatin1());
    QString error;
    // Each step runs only after the previous one succeeded; an uncommitted QSaveFile discards its
    // temporary file, leaving any existing target untouched.
    return picture.Picture() && file.open(QIODevice::WriteOnly) && writer.write(*picture.Picture()) &&
           platform::CommitSaveFile(file, error);
}

void Document::OnSavePicture()
{
    if (!g_pictureDialog)
        return;
    const std::optional<QString> path = g_pictureDialog->Run();
    if (!path)
        return;
    // A cancelled dialog returns no path and reports nothing; a failure is reported only when
    // prompts exist.
    if (!SavePicture(*path) && GetPrompts())
        GetPrompts()->ReportFailure(PictureFailedText.arg(*path));
}
