# Where ezdxf's own drawing add-on (through matplotlib) puts each TEXT of a
# file: for every text in the order of the file, a line "side x y" with the
# point at mid-height of the text's box on the side its justification holds
# (left, centre or right), written to OUT.txt:
#   /usr/bin/python3 ezdxf_text_places.py FILE.dxf OUT.txt
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt

import ezdxf
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
from ezdxf.math import Vec3

placed = []


class Recording(MatplotlibBackend):
    def draw_text(self, text, transform, properties, cap_height):
        placed.append((text, transform, cap_height))


doc = ezdxf.readfile(sys.argv[1])
fig = plt.figure()
ax = fig.add_axes([0, 0, 1, 1])
backend = Recording(ax, adjust_figure=False)
Frontend(RenderContext(doc), backend).draw_layout(doc.modelspace(), finalize=True)
texts = [e for e in doc.modelspace() if e.dxftype() == "TEXT"]
out = open(sys.argv[2], "w")
for entity, (text, transform, cap_height) in zip(texts, placed):
    width = backend.get_text_line_width(text, cap_height)
    name = entity.get_align_enum().name
    if name.endswith("LEFT"):
        side, x = "left", 0.0
    elif name.endswith("RIGHT"):
        side, x = "right", width
    else:
        side, x = "centre", width / 2
    p = transform.transform(Vec3(x, cap_height / 2, 0))
    out.write(f"{side} {p.x:.4f} {p.y:.4f}\n")
