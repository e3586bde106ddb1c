# Makes a small drawing with ezdxf and draws it with ezdxf's own drawing
# add-on through matplotlib, as a reference for our drawing of the same file:
#   /usr/bin/python3 ezdxf_draw.py OUT.dxf OUT.png WIDTH HEIGHT LEFT BOTTOM RIGHT TOP
# The picture is WIDTH x HEIGHT pixels on white, the model rectangle
# LEFT..RIGHT, BOTTOM..TOP filling it exactly (no margins, no axes).
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt

import ezdxf
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
from ezdxf.addons.drawing.properties import LayoutProperties

dxf_name, png_name = sys.argv[1], sys.argv[2]
width, height = int(sys.argv[3]), int(sys.argv[4])
left, bottom, right, top = (float(v) for v in sys.argv[5:9])

doc = ezdxf.new("R2000")
doc.styles.get("Standard").dxf.font = "DejaVuSans.ttf"
msp = doc.modelspace()
msp.add_line((10, 10), (90, 10), dxfattribs={"color": 1})
msp.add_line((10, 10), (10, 60), dxfattribs={"color": 5})
msp.add_line((10, 60), (90, 10), dxfattribs={"color": 3})
msp.add_line((55, 35), (90, 70), dxfattribs={"color": 7})
msp.add_circle((70, 45), 8, dxfattribs={"color": 6})
msp.add_arc((30, 25), 10, 30, 200, dxfattribs={"color": 4})
msp.add_text("DXF", dxfattribs={"insert": (15, 65), "height": 5, "color": 7})
msp.add_text("Lines 42", dxfattribs={"insert": (40, 63), "height": 4, "color": 1})
msp.add_text("UP", dxfattribs={"insert": (95, 20), "height": 4, "rotation": 90, "color": 5})
doc.saveas(dxf_name)

fig = plt.figure(figsize=(width / 100, height / 100), dpi=100)
ax = fig.add_axes([0, 0, 1, 1])
ctx = RenderContext(doc)
layout = LayoutProperties.from_layout(msp)
layout.set_colors("#ffffff")
Frontend(ctx, MatplotlibBackend(ax, adjust_figure=False)).draw_layout(
    msp, finalize=True, layout_properties=layout)
ax.set_aspect("auto")
ax.set_xlim(left, right)
ax.set_ylim(bottom, top)
fig.savefig(png_name, dpi=100, facecolor="#ffffff")
