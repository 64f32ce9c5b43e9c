# Drawing files: server chassis fronts with grilles of small holes cut out of their panels, hatched
# fills, a bitmap pattern fill, and a 1-bit scan of a table of digits placed shrunk.
import sys; sys.path.insert(0, sys.path[0])
from uno_helpers import *
from com.sun.star.drawing import Hatch, PolyPolygonBezierCoords
from com.sun.star.drawing.HatchStyle import SINGLE, DOUBLE, TRIPLE
from com.sun.star.drawing.FillStyle import HATCH, BITMAP, NONE as NOFILL
from com.sun.star.drawing.BitmapMode import REPEAT
from com.sun.star.drawing.LineStyle import NONE as NOLINE
from com.sun.star.drawing.PolygonFlags import NORMAL, CONTROL

def rect(x, y, w, h):
    return (Point(x, y), Point(x + w, y), Point(x + w, y + h), Point(x, y + h), Point(x, y))

def circle(cx, cy, r):
    # Four Bezier quarters.
    k = int(round(r * 0.5523))
    points = [(cx + r, cy), (cx + r, cy + k), (cx + k, cy + r), (cx, cy + r), (cx - k, cy + r), (cx - r, cy + k),
              (cx - r, cy), (cx - r, cy - k), (cx - k, cy - r), (cx, cy - r), (cx + k, cy - r), (cx + r, cy - k),
              (cx + r, cy)]
    flags = [NORMAL, CONTROL, CONTROL] * 4 + [NORMAL]
    return tuple(Point(x, y) for x, y in points), tuple(flags)

def chassis(ctx, desktop, out, holes):
    """A chassis front: a panel with holes (rectangles cut out of it, one polygon), a plate with 16 x 11
    round holes in offset rows (one Bezier figure), two drive bays and a label strip."""
    doc, page = new_drawing(desktop, 10500, 8000)
    panel = [rect(300, 1500, 9900, 5000)] + holes
    shape(doc, page, "PolyPolygonShape", 300, 1500, 9900, 5000,
          PolyPolygon=uno.Any("[][]com.sun.star.awt.Point", tuple(panel)), FillColor=0xB0B4B8, LineStyle=NOLINE)
    shape(doc, page, "RectangleShape", 300, 1500, 9900, 5000, FillStyle=NOFILL, LineColor=0x303030, LineWidth=0)
    coordinates, flags = [rect(5100, 1900, 4700, 3600)], [(NORMAL,) * 5]
    for row in range(11):
        for column in range(16):
            points, pflags = circle(5350 + column * 280 + (140 if row % 2 else 0), 2150 + row * 310, 100)
            coordinates.append(points); flags.append(pflags)
    shape(doc, page, "ClosedBezierShape", 5100, 1900, 4700, 3600,
          PolyPolygonBezier=PolyPolygonBezierCoords(tuple(coordinates), tuple(flags)), FillColor=0x5A6068,
          LineStyle=NOLINE)
    shape(doc, page, "RectangleShape", 5100, 1900, 4700, 3600, FillStyle=NOFILL, LineColor=0x202020, LineWidth=0)
    for i in range(2):
        shape(doc, page, "RectangleShape", 700 + i * 2150, 3900, 2000, 2300, FillColor=0x8A9096, LineColor=0x202020,
              LineWidth=0, CornerRadius=150)
        shape(doc, page, "EllipseShape", 2350 + i * 2150, 5800, 220, 220, FillColor=0x20C040, LineColor=0x104020,
              LineWidth=0)
    label = shape(doc, page, "RectangleShape", 300, 600, 9900, 700, FillColor=0x23313F, LineStyle=NOLINE)
    label.String = "RACK UNIT 2U  -  FRONT"
    label.CharColor = 0xFFFFFF
    label.CharHeight = 10
    finish(ctx, doc, page, out)

def square_holes():
    # 24 x 10 square holes of 1.1 x 1 mm, 1.7 mm apart.
    return [rect(700 + column * 170, 2000 + row * 160, 110, 100) for row in range(10) for column in range(24)]

def slots():
    # Two rows of 100 upright slots 0.2 x 10 mm, 0.4 mm apart.
    return [rect(700 + column * 40, 1700 + row * 1050, 20, 1000) for row in range(2) for column in range(100)]

def hatches(ctx, desktop, out):
    doc, page = new_drawing(desktop, 10500, 8000)
    shape(doc, page, "RectangleShape", 300, 300, 4800, 3500, FillStyle=HATCH,
          FillHatch=Hatch(SINGLE, 0x1F4E79, 200, 450), FillBackground=False, LineColor=0x1F4E79, LineWidth=30)
    shape(doc, page, "EllipseShape", 5400, 300, 4800, 3500, FillStyle=HATCH,
          FillHatch=Hatch(TRIPLE, 0xB03020, 200, 0), FillBackground=True, FillColor=0xFFF2CC, LineColor=0xB03020,
          LineWidth=30)
    shape(doc, page, "RectangleShape", 300, 4200, 9900, 3500, FillStyle=HATCH,
          FillHatch=Hatch(DOUBLE, 0x385723, 180, 300), FillBackground=False, LineColor=0x385723, LineWidth=30,
          CornerRadius=600)
    finish(ctx, doc, page, out)

def pattern(ctx, desktop, out, tile):
    # The same tile repeated over a rectangle and, cut to its outline, over an ellipse.
    doc, page = new_drawing(desktop, 10500, 8000)
    provider = ctx.ServiceManager.createInstanceWithContext("com.sun.star.graphic.GraphicProvider", ctx)
    bricks = provider.queryGraphic((pv("URL", url(tile)),))
    for kind, x, y, w, h in (("RectangleShape", 300, 300, 5000, 4000), ("EllipseShape", 5600, 300, 4600, 4000)):
        shape(doc, page, kind, x, y, w, h, FillStyle=BITMAP, FillBitmap=bricks, FillBitmapMode=REPEAT,
              FillBitmapSizeX=1000, FillBitmapSizeY=1000, LineColor=0x385723, LineWidth=30)
    shape(doc, page, "RectangleShape", 300, 4700, 9900, 3000, FillColor=0xE2EFD9, LineColor=0x385723, LineWidth=30)
    finish(ctx, doc, page, out)

def scan(ctx, desktop, out, picture):
    doc, page = new_drawing(desktop, 10500, 8000)
    provider = ctx.ServiceManager.createInstanceWithContext("com.sun.star.graphic.GraphicProvider", ctx)
    shape(doc, page, "RectangleShape", 200, 200, 10100, 7600, FillColor=0xFFFFFF, LineColor=0x404040, LineWidth=30)
    s = shape(doc, page, "GraphicObjectShape", 500, 500, 9500, 6333)
    s.Graphic = provider.queryGraphic((pv("URL", url(picture)),))
    finish(ctx, doc, page, out)

if __name__ == "__main__":
    ctx, desktop = connect(sys.argv[1])
    out = sys.argv[2]
    chassis(ctx, desktop, out + "/chassis", square_holes())
    chassis(ctx, desktop, out + "/vents", slots())
    hatches(ctx, desktop, out + "/hatches")
    pattern(ctx, desktop, out + "/pattern", sys.argv[3])
    scan(ctx, desktop, out + "/scan", sys.argv[4])
