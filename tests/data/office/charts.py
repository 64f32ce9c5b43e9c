# Chart files: a wind rose (a stacked filled net chart of 16 directions and 4 speed classes with
# dotted grid rings, a legend and a title), and a pie chart of 24 sectors with a legend beside a column
# chart with dotted horizontal grid lines. The charts are made in Draw, as charts embedded in a page.
import sys; sys.path.insert(0, sys.path[0])
from uno_helpers import *
from com.sun.star.drawing import LineDash
from com.sun.star.drawing.LineStyle import DASH
from com.sun.star.drawing.DashStyle import RECTRELATIVE
from com.sun.star.chart.ChartLegendPosition import RIGHT, BOTTOM

CHART = "12dcae26-281f-416f-a234-c3086127382e"

def chart_shape(doc, page, x, y, w, h):
    s = doc.createInstance("com.sun.star.drawing.OLE2Shape")
    page.add(s)
    s.CLSID = CHART
    s.Position = Point(x, y); s.Size = Size(w, h)
    return s.Model

def dotted(grid, colour):
    # Dots as long as the line is wide and as far apart, a hairline.
    grid.LineStyle = DASH
    grid.LineDash = LineDash(RECTRELATIVE, 1, 100, 0, 0, 100)
    grid.LineColor = colour
    grid.LineWidth = 0

def data(chart, rows, columns, values):
    array = chart.Data
    array.setData(tuple(tuple(float(v) for v in row) for row in values))
    array.setRowDescriptions(tuple(rows))
    array.setColumnDescriptions(tuple(columns))

DIRECTIONS = ["N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE", "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"]
SPEEDS = ["0-2 m/s", "2-4 m/s", "4-6 m/s", "over 6 m/s"]
# Hours a month from each direction in each speed class (made up, with a prevailing south-westerly).
ROSE = [[6, 4, 2, 1], [5, 3, 1, 0], [4, 3, 1, 0], [4, 2, 1, 0], [5, 3, 2, 1], [6, 4, 2, 1], [7, 5, 3, 1],
        [8, 6, 4, 2], [9, 8, 6, 3], [10, 10, 8, 5], [11, 12, 10, 7], [10, 10, 8, 5], [8, 7, 5, 3],
        [7, 5, 3, 2], [6, 4, 3, 1], [6, 4, 2, 1]]

def wind_rose(ctx, desktop, out):
    doc, page = new_drawing(desktop, 10500, 8000)
    chart = chart_shape(doc, page, 0, 0, 10500, 8000)
    chart.Diagram = chart.createInstance("com.sun.star.chart.FilledNetDiagram")
    data(chart, DIRECTIONS, SPEEDS, ROSE)
    diagram = chart.Diagram
    diagram.Stacked = True
    diagram.HasXAxisGrid = True
    diagram.HasYAxisGrid = True
    dotted(diagram.XMainGrid, 0x808080)
    dotted(diagram.YMainGrid, 0x808080)
    chart.HasMainTitle = True
    chart.Title.String = "Wind at the pier, March"
    chart.Title.CharHeight = 11
    chart.HasLegend = True
    chart.Legend.Alignment = RIGHT
    finish(ctx, doc, page, out)

SHARES = [14, 11, 9, 8, 7, 6, 6, 5, 5, 4, 4, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0.6, 0.4]

def pie(ctx, desktop, out):
    doc, page = new_drawing(desktop, 10500, 8000)
    chart = chart_shape(doc, page, 0, 0, 6500, 8000)
    chart.Diagram = chart.createInstance("com.sun.star.chart.PieDiagram")
    data(chart, ["Part %d" % (i + 1) for i in range(len(SHARES))], ["Share"], [[v] for v in SHARES])
    chart.HasMainTitle = True
    chart.Title.String = "Where the hours go"
    chart.Title.CharHeight = 10
    chart.HasLegend = True
    chart.Legend.Alignment = BOTTOM
    chart.Legend.CharHeight = 6
    bars = chart_shape(doc, page, 6500, 0, 4000, 8000)
    bars.Diagram = bars.createInstance("com.sun.star.chart.BarDiagram")
    data(bars, ["Q1", "Q2", "Q3", "Q4"], ["Made", "Sold"], [[12, 9], [15, 14], [9, 11], [17, 13]])
    bars.Diagram.HasYAxisGrid = True
    dotted(bars.Diagram.YMainGrid, 0x606060)
    bars.HasLegend = True
    finish(ctx, doc, page, out)

if __name__ == "__main__":
    ctx, desktop = connect(sys.argv[1])
    wind_rose(ctx, desktop, sys.argv[2] + "/wind-rose")
    pie(ctx, desktop, sys.argv[2] + "/pie-chart")
