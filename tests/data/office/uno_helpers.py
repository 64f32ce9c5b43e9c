# Helpers the makers share: a connection to a running soffice, Draw documents of one page, exports.
import os, uno
from com.sun.star.beans import PropertyValue
from com.sun.star.awt import Size, Point

def pv(name, value):
    p = PropertyValue(); p.Name = name; p.Value = value; return p

def connect(pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
    return ctx, ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)

def url(path):
    return uno.systemPathToFileUrl(os.path.abspath(path))

def new_drawing(desktop, width, height):
    """A Draw document of one page width x height (0.01 mm), no margins."""
    doc = desktop.loadComponentFromURL("private:factory/sdraw", "_blank", 0, (pv("Hidden", True),))
    page = doc.DrawPages.getByIndex(0)
    page.BorderLeft = page.BorderRight = page.BorderTop = page.BorderBottom = 0
    page.Width = width; page.Height = height
    return doc, page

def shape(doc, page, kind, x, y, w, h, **props):
    s = doc.createInstance("com.sun.star.drawing." + kind)
    page.add(s)
    s.Position = Point(x, y); s.Size = Size(w, h)
    for k, v in props.items():
        if isinstance(v, uno.Any):
            uno.invoke(s, "setPropertyValue", (k, v))
        else:
            s.setPropertyValue(k, v)
    return s

def export(ctx, source, path, media, filter_data=()):
    f = ctx.ServiceManager.createInstanceWithContext("com.sun.star.drawing.GraphicExportFilter", ctx)
    f.setSourceDocument(source)
    f.filter((pv("URL", url(path)), pv("MediaType", media), pv("FilterData", uno.Any("[]com.sun.star.beans.PropertyValue", tuple(filter_data)))))

def save_flat(doc, path):
    doc.storeToURL(url(path), (pv("FilterName", "OpenDocument Drawing Flat XML"),))

def finish(ctx, doc, page, out):
    """Saves the drawing as out.fodg (for a look) and its page as the metafile out.emf, and closes it."""
    save_flat(doc, out + ".fodg")
    export(ctx, page, out + ".emf", "image/x-emf")
    doc.close(True)

def render_emf(ctx, desktop, emf, png, width, height):
    """LibreOffice's own rendering of emf: the file placed in Draw at its own size, exported as a
    width x height PNG."""
    provider = ctx.ServiceManager.createInstanceWithContext("com.sun.star.graphic.GraphicProvider", ctx)
    graphic = provider.queryGraphic((pv("URL", url(emf)),))
    size = graphic.Size100thMM
    doc, page = new_drawing(desktop, size.Width, size.Height)
    s = shape(doc, page, "GraphicObjectShape", 0, 0, size.Width, size.Height)
    s.Graphic = graphic
    export(ctx, page, png, "image/png", (pv("PixelWidth", width), pv("PixelHeight", height)))
    doc.close(True)
