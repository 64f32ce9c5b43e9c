/*
 * Draws each help-tip picture: TipArt::Draw fills a Width x Height image with paper colour, clips
 * all drawing to SafeArea, has Illustration paint the mock-up for the tip number inside the Art
 * square on the left, then writes that tip's heading and body from Texts into the Heading and Body
 * boxes on the right. Illustration sends tips 1 to 10 to their own painters and any other number
 * to ChooseFace. The painters share the Panel, Label, Pointer, DashedBox and GlyphRow helpers and
 * place everything relative to Art. HelpMenu lays out its rows from HelpMenuEntries with TipArt's
 * row and separator heights, so the entry list and those heights together set where each menu row
 * falls.
 */
#include "tools/artgen/TipArt.h"

#include "tools/artgen/ArtKit.h"
#include "tools/artgen/Glyphs.h"
#include "tools/artgen/PanelArt.h"
#include "tools/contentgen/AccessoryArt.h"
#include "tools/contentgen/BubbleShape.h"
#include "tools/contentgen/FaceArt.h"
#include "tools/contentgen/SceneArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

using Glyph = Glyphs::Glyph;

// Paper is filled over the whole image before anything else; HeadingInk is also used to ring
// highlighted controls, and TextInk is the pen Label and the body text use.
const QColor Paper(255, 250, 232);
const QColor HeadingInk(200, 85, 10);
const QColor TextInk(50, 45, 40);
const QColor Frame(150, 150, 150);
const QColor Face(240, 240, 240);  // the face colour of mock windows and buttons

// The illustration's square on the left and the text on the right, inside the safe area.
const QRectF Art(14, 58, 170, 170);
// The text column starts at x 200, 16 pixels right of Art's right edge (14 + 170 = 184); Body
// begins 6 pixels below the bottom of Heading (60 + 30 = 90).
const QRect Heading(200, 60, 228, 30);
const QRect Body(200, 96, 228, 150);

struct TipText {
    const char* heading;
    const char* body;
};

// Draw picks an entry with (tip - 1) % TipCount, so tip 1 reads entry 0; tip is expected to be 1
// or more, because C++ % keeps the sign of a negative left side. The entries follow the case order
// of Illustration, and the last one matches ChooseFace, the default branch.
constexpr TipText Texts[TipArt::TipCount] = {
    {"Help tips", "A tip like this one comes before each step. If you switch them off, you can switch them on "
                  "again from the Help menu."},
    {"Next Step", "Press the Next Step button at the top left to go on to the next step."},
    {"Choose a scene", "Choose a background scene from the list on the right, or load one from your computer. "
                       "Then press Next Step."},
    {"Select the face", "Move and resize the selection box so that it encloses the face."},
    {"Outline the face", "Draw an outline around the face. Made a slip? The Undo and Redo buttons take it back."},
    {"Place the face", "Scale, rotate and move the face onto the scene; paint and erase its edges. Magic Erase "
                       "removes the faces of library scenes."},
    {"Accessories", "Choose accessories from the list on the right. Move, scale, rotate and flip them to fit."},
    {"Layers", "Put accessories in front of or behind each other, or delete them, with the Up, Down and Delete "
               "buttons of the layers panel."},
    {"Speech bubbles", "Choose a speech bubble and change its words with the Edit Text button. Move, rotate and "
                       "resize it as you like."},
    {"Finished!", "Your picture is ready. Save it from the File menu, or keep fine-tuning it."},
    {"Choose a face", "Choose a face photo from your computer or from the list on the right. Then press Next "
                      "Step."},
};

using ArtKit::Font;

// A mock window or button: light face, grey frame.
void Panel(QPainter& p, const QRectF& rect, const QColor& fill = Face)
{
    // A 1-pixel Frame pen around a filled rectangle; fill defaults to the light Face colour of
    // mock controls.
    p.setPen(QPen(Frame, 1));
    p.setBrush(fill);
    p.drawRect(rect);
}

// Label sets its own pen and font each time, so any later drawing that needs another pen must set
// it again.
void Label(QPainter& p, const QRectF& rect, const QString& text, int pixelSize = 12, int flags = Qt::AlignCenter)
{
    p.setPen(TextInk);
    p.setFont(Font(pixelSize));
    p.drawText(rect, flags, text);
}

// The arrow pointer of the mouse, its tip at tip.
void Pointer(QPainter& p, QPointF tip)
{
    // The outline is built with its tip at the origin, so translating by tip puts the point of the
    // arrow exactly on tip; the whole pointer is 12 by 20 pixels.
    QPolygonF arrow{{{0, 0}, {0, 17}, {4, 13}, {7, 20}, {10, 19}, {7, 12}, {12, 12}}};
    arrow.translate(tip);
    p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
}

void DrawPicture(QPainter& p, const QRectF& target, const QImage& picture)
{
    // drawImage stretches the picture to fill target; the result is smoothed because Draw turns on
    // SmoothPixmapTransform.
    p.drawImage(target, picture);
}

QImage SmileyFace()
{
    return FaceArt::Draw(FaceArt::Cartoon::Smiley);
}

// The face's own square within a face picture (the middle half).
QRectF FaceSquare(const QRectF& picture)
{
    // Insets a quarter of the width and height on each side: the 160 x 160 picture at (19, 63)
    // used by SelectFace gives an 80 x 80 square at (59, 103).
    return picture.adjusted(picture.width() / 4, picture.height() / 4, -picture.width() / 4,
                            -picture.height() / 4);
}

void DashedBox(QPainter& p, const QRectF& box, const QColor& colour, bool handles)
{
    // A solid 3-pixel white pass goes under the 2-pixel dashes so the box stays visible on dark
    // and light pictures alike; the 7 x 7 handles are offset by 3.5 so each is centred on its
    // corner.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3));
    p.drawRect(box);
    QPen dashes(colour, 2, Qt::CustomDashLine);
    dashes.setDashPattern({3.0, 2.0});
    p.setPen(dashes);
    p.drawRect(box);
    if (!handles)
        return;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    for (const QPointF corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        p.drawRect(QRectF(corner - QPointF(3.5, 3.5), QSizeF(7, 7)));
}

// The program's Help menu dropped from its title, the first entry highlighted and ticked, as the
// program shows it while tips are on.
void HelpMenu(QPainter& p)
{
    // A menu bar 24 pixels high sits 20 below Art's top, with the Help title highlighted over a
    // 46-pixel span starting 114 in.
    Panel(p, QRectF(Art.left(), Art.top() + 20, 170, 24));
    Label(p, QRectF(Art.left() + 6, Art.top() + 20, 60, 24), QStringLiteral("File"), 13, Qt::AlignVCenter);
    p.fillRect(QRectF(Art.left() + 114, Art.top() + 21, 46, 23), QColor(200, 220, 250));
    Label(p, QRectF(Art.left() + 114, Art.top() + 20, 46, 24), QStringLiteral("Help"), 13);
    const QRectF panel(TipArt::HelpMenuPanel);
    Panel(p, panel, Qt::white);
    qreal y = panel.top() + 1;
    for (const QString& entry : TipArt::HelpMenuEntries()) {
        if (entry.isEmpty()) {
            p.setPen(QPen(Frame, 1));
            p.drawLine(QPointF(panel.left() + 6, y + 3.5), QPointF(panel.right() - 6, y + 3.5));
            y += TipArt::HelpMenuSeparatorHeight;
            continue;
        }
        const QRectF row(panel.left() + 1, y, panel.width() - 2, TipArt::HelpMenuRowHeight);
        if (y == panel.top() + 1) {
            p.fillRect(row, QColor(200, 220, 250));
            p.setPen(QPen(TextInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF{{{row.left() + 5, row.center().y()}, {row.left() + 9, row.center().y() + 4},
                                      {row.left() + 16, row.center().y() - 6}}});
        }
        Label(p, row.adjusted(21, 0, 0, 0), entry, 11, Qt::AlignVCenter);
        y += TipArt::HelpMenuRowHeight;
    }
    Pointer(p, {Art.left() + 128, panel.top() + 2});  // on the first entry
}

void NextStepButton(QPainter& p)
{
    // A toolbar column 70 wide holds three 48-pixel glyphs on a 54-pixel pitch (tops at +8, +62,
    // +116); the orange rounded rectangle at +4, 56 high, rings only the first, the Next Step
    // glyph.
    Panel(p, QRectF(Art.left() + 40, Art.top(), 70, 170));
    const Glyph column[] = {Glyph::NextStep, Glyph::Undo, Glyph::Redo};
    for (int i = 0; i < 3; ++i)
        Glyphs::Draw(p, column[i], QRectF(Art.left() + 51, Art.top() + 8 + i * 54, 48, 48));
    p.setPen(QPen(HeadingInk, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(Art.left() + 46, Art.top() + 4, 58, 56), 6, 6);
    Pointer(p, {Art.left() + 88, Art.top() + 40});
}

void SceneList(QPainter& p)
{
    Panel(p, QRectF(Art.left() + 10, Art.top(), 150, 170), Qt::white);
    Panel(p, QRectF(Art.left() + 14, Art.top() + 4, 142, 24));
    Label(p, QRectF(Art.left() + 14, Art.top() + 4, 142, 24), QStringLiteral("Load scene from PC..."), 11);
    Label(p, QRectF(Art.left() + 20, Art.top() + 32, 130, 18), QStringLiteral("Scenes"), 12, Qt::AlignVCenter);
    // The beach is rendered at 220 x 164 and drawn into this 110 x 82 thumbnail. The 3-pixel red
    // selection frame below is inset by 1.5, half its width, so its stroke stays inside the
    // thumbnail.
    const QRectF thumb(Art.left() + 30, Art.top() + 56, 110, 82);
    DrawPicture(p, thumb, SceneArt::Beach({220, 164}));
    p.setPen(QPen(QColor(255, 0, 0), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(thumb.adjusted(1.5, 1.5, -1.5, -1.5));
    Label(p, QRectF(Art.left() + 30, Art.top() + 140, 110, 18), QStringLiteral("Beach"), 11);
    Pointer(p, {Art.left() + 100, Art.top() + 100});
}

void SelectFace(QPainter& p)
{
    const QRectF picture = Art.adjusted(5, 5, -5, -5);
    DrawPicture(p, picture, SmileyFace());
    // The selection box is the face square grown by 12 on each side: 80 x 80 becomes 104 x 104.
    DashedBox(p, FaceSquare(picture).adjusted(-12, -12, 12, 12), Qt::black, true);
    Glyphs::Draw(p, Glyph::MoveResize, QRectF(Art.right() - 36, Art.bottom() - 36, 36, 36));
}

void OutlineFace(QPainter& p)
{
    const QRectF picture = Art.adjusted(5, 5, -5, -5);
    DrawPicture(p, picture, SmileyFace());
    const QRectF face = FaceSquare(picture);
    QPen outline(QColor(255, 255, 255), 2.5, Qt::CustomDashLine);
    outline.setDashPattern({2.0, 1.5});
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    // Radii are 0.6 and 0.64 of the face square, 48 by 51.2 for an 80-pixel square; the black
    // dashes are drawn over the wider white ones so the outline shows against any colour.
    p.drawEllipse(face.center(), face.width() * 0.6, face.height() * 0.64);
    QPen dark(Qt::black, 1.5, Qt::CustomDashLine);
    dark.setDashPattern({3.0, 2.0});
    p.setPen(dark);
    p.drawEllipse(face.center(), face.width() * 0.6, face.height() * 0.64);
    Glyphs::Draw(p, Glyph::Undo, QRectF(Art.left(), Art.bottom() - 34, 34, 34));
    Glyphs::Draw(p, Glyph::Redo, QRectF(Art.left() + 36, Art.bottom() - 34, 34, 34));
}

void GlyphRow(QPainter& p, std::initializer_list<Glyph> glyphs, double top)
{
    const double size = 32;
    // Each glyph takes 32 pixels plus a 2-pixel gap, and the row is centred on Art's middle: five
    // glyphs span 170, so x starts at 99 - 85 = 14, Art's left edge, and the last ends at 182.
    double x = Art.center().x() - glyphs.size() * (size + 2) / 2;
    for (const Glyph glyph : glyphs) {
        Glyphs::Draw(p, glyph, QRectF(x, top, size, size));
        x += size + 2;
    }
}

void PlaceFace(QPainter& p)
{
    const QRectF scene(Art.left() + 5, Art.top(), 160, 128);
    DrawPicture(p, scene, SceneArt::Beach({320, 256}));
    // The clip to the scene lasts only until restore, so the smiley and selection box drawn next
    // are not cut by it.
    p.save();
    p.setClipRect(scene);
    SceneArt::DrawBody(p, SceneArt::Body::SuitAndTie, {scene.center().x(), scene.top() + 72}, 0.3);
    p.restore();
    Glyphs::Smiley(p, {scene.center().x(), scene.top() + 52}, 21);
    // The 50 x 50 box runs from top + 27 to top + 77, centred on the smiley drawn at top + 52.
    DashedBox(p, QRectF(scene.center().x() - 25, scene.top() + 27, 50, 50), Qt::black, true);
    GlyphRow(p, {Glyph::MoveResize, Glyph::Rotate, Glyph::Paint, Glyph::Erase, Glyph::MagicErase}, Art.bottom() - 34);
}

void Accessories(QPainter& p)
{
    const QPointF centre(Art.left() + 68, Art.top() + 118);
    const double radius = 46;
    Glyphs::Smiley(p, centre, radius);
    // The hat sits on the head, a little turned; its brim is the bottom of its picture.
    const QImage hat = AccessoryArt::Draw(AccessoryArt::Kind::PartyHat);
    p.save();
    // After translating, the origin is the bottom middle of the hat's rectangle (-38..38,
    // -102..0), 10 right of centre and 16 below the head's top, so the 14-degree rotation turns
    // the hat about its brim.
    p.translate(centre.x() + 10, centre.y() - radius + 16);
    p.rotate(14);
    DrawPicture(p, QRectF(-38, -102, 76, 102), hat);
    p.restore();
    const Glyph column[] = {Glyph::MoveResize, Glyph::Rotate, Glyph::Flip};
    // Three 34-pixel glyphs go down the right edge on a 40-pixel pitch.
    for (int i = 0; i < 3; ++i)
        Glyphs::Draw(p, column[i], QRectF(Art.right() - 36, Art.top() + 40 + i * 40, 34, 34));
}

void LayerPanel(QPainter& p)
{
    const double left = Art.left() + 10;
    Panel(p, QRectF(left, Art.top() + 10, 150, 150), Qt::white);
    const char* names[] = {"Up", "Down", "Delete"};
    for (int i = 0; i < 3; ++i) {
        // Buttons are 48 wide on a 49-pixel pitch; the first gets an arrow at -90 degrees, the
        // second at 90, the third a cross.
        const QRectF button(left + 2 + i * 49, Art.top() + 12, 48, 44);
        Panel(p, button);
        const QRectF picture(button.center().x() - 10, button.top() + 3, 20, 20);
        if (i == 2)
            Glyphs::Cross(p, picture);
        else
            Glyphs::Arrow(p, picture, i == 0 ? -90 : 90);
        Label(p, QRectF(button.left(), button.top() + 24, button.width(), 18), QString::fromLatin1(names[i]), 11);
    }
    Panel(p, QRectF(left + 2, Art.top() + 58, 146, 20));
    Label(p, QRectF(left + 8, Art.top() + 58, 140, 20), QStringLiteral("Layers"), 12, Qt::AlignVCenter);
    const char* rows[] = {"Scene 1", "Face 1", "Party Hat 1", "Glasses 1"};
    for (int i = 0; i < 4; ++i) {
        const QRectF row(left + 2, Art.top() + 80 + i * 20, 146, 20);
        // The third row, Party Hat 1, is filled as the selected layer; rows are 20 high starting
        // 80 below Art's top.
        if (i == 2)
            p.fillRect(row, QColor(200, 220, 250));
        Label(p, row.adjusted(6, 0, 0, 0), QString::fromLatin1(rows[i]), 12, Qt::AlignVCenter);
    }
}

void SpeechBubble(QPainter& p)
{
    const BubbleShape bubble = BubbleShape::Make(BubbleShape::Style::Oval);
    // Scaling makes the bubble 160 pixels wide inside Art's 5-pixel inset; the font size is
    // divided by the scale so the words come out near 28 pixels, so a 320-wide bubble gives scale
    // 0.5 and a 56-pixel font.
    const double scale = 160.0 / bubble.size.width();
    p.save();
    p.translate(Art.left() + 5, Art.top() + 5);
    p.scale(scale, scale);
    bubble.Draw(p);
    p.setPen(TextInk);
    p.setFont(Font(static_cast<int>(28 / scale), true));
    p.drawText(bubble.textRect, Qt::AlignCenter, QStringLiteral("Hello!"));
    p.restore();
    Glyphs::Draw(p, Glyph::EditText, QRectF(Art.right() - 40, Art.bottom() - 40, 40, 40));
}

void Finished(QPainter& p)
{
    const QRectF picture(Art.left() + 12, Art.top() + 12, 146, 112);
    // Two fills make the frame: an 8-pixel brown border, then a 3-pixel light mat over it, before
    // the beach, rendered at 292 x 224, is drawn into the 146 x 112 picture.
    p.fillRect(picture.adjusted(-8, -8, 8, 8), QColor(160, 110, 60));
    p.fillRect(picture.adjusted(-3, -3, 3, 3), QColor(230, 200, 150));
    DrawPicture(p, picture, SceneArt::Beach({292, 224}));
    Glyphs::Smiley(p, picture.center() + QPointF(0, 8), 26);
    // A green badge with a tick.
    const QPointF badge(Art.right() - 28, Art.bottom() - 28);
    p.setPen(QPen(QColor(20, 90, 25), 2));
    p.setBrush(QColor(60, 170, 60));
    p.drawEllipse(badge, 22, 22);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The tick is drawn in white with a 5-pixel pen across the 22-pixel badge.
    p.drawPolyline(QPolygonF{{badge + QPointF(-10, 0), badge + QPointF(-3, 8), badge + QPointF(11, -9)}});
}

void ChooseFace(QPainter& p)
{
    const QRectF photo(Art.left() + 40, Art.top() + 4, 120, 120);
    // A 4-pixel white border with a grey frame surrounds the 120 x 120 photo.
    p.fillRect(photo.adjusted(-4, -4, 4, 4), Qt::white);
    p.setPen(QPen(Frame, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(photo.adjusted(-4, -4, 4, 4));
    DrawPicture(p, photo, SmileyFace());
    p.save();
    p.translate(Art.left() + 4, Art.bottom() - 62);
    // The folder is drawn at four times its own size; save and restore keep that scale and
    // translation off the pointer drawn after it.
    p.scale(4, 4);
    PanelArt::DrawFolder(p, false);
    p.restore();
    Pointer(p, {photo.center().x() + 10, photo.center().y() + 20});
}

void Illustration(QPainter& p, int tip)
{
    // The case numbers follow the order of Texts; any other tip number, including the last entry
    // of Texts, gets ChooseFace.
    switch (tip) {
    case 1:
        return HelpMenu(p);
    case 2:
        return NextStepButton(p);
    case 3:
        return SceneList(p);
    case 4:
        return SelectFace(p);
    case 5:
        return OutlineFace(p);
    case 6:
        return PlaceFace(p);
    case 7:
        return Accessories(p);
    case 8:
        return LayerPanel(p);
    case 9:
        return SpeechBubble(p);
    case 10:
        return Finished(p);
    default:
        return ChooseFace(p);
    }
}

} // namespace

QStringList TipArt::HelpMenuEntries()
{
    // Empty strings are separators, drawn by HelpMenu as lines; the first entry is the one
    // HelpMenu highlights and ticks.
    return {QStringLiteral("Enable Help Tips"), QString(), QStringLiteral("Online Help"),
            QStringLiteral("Visit Snapmingle Site"), QString(), QStringLiteral("About Snapmingle...")};
}

QImage TipArt::Draw(int tip)
{
    QImage image(Width, Height, QImage::Format_ARGB32);
    image.fill(Paper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Clipping to SafeArea before Illustration keeps every painter and both texts within the safe
    // area, whatever coordinates they use.
    p.setClipRect(SafeArea);
    Illustration(p, tip);
    const TipText& text = Texts[(tip - 1) % TipCount];
    // Pen and font are set again here because the painters leave their own pens and fonts on the
    // painter.
    p.setPen(HeadingInk);
    p.setFont(Font(22, true));
    p.drawText(Heading, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(text.heading));
    p.setPen(TextInk);
    p.setFont(Font(16));
    p.drawText(Body, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromLatin1(text.body));
    return image;
}
