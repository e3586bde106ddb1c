# Writes the DXF fixtures of these tests with ezdxf (Debian's python3-ezdxf):
#   /usr/bin/python3 make_fixtures.py
# The three ezdxf_<version>.dxf files hold the same drawing, so that the
# tests expect one content of the three versions; ezdxf_texts_r12.dxf is a
# frame with a text above and one below it, reaching past its corners.
import ezdxf

# R12 in code page 932, R2000 in 1252 (so Japanese as \\U+XXXX), R2018 in UTF-8.
ENCODINGS = {"R12": "cp932", "R2000": "cp1252", "R2018": "cp1252"}


def drawing(version):
    doc = ezdxf.new(version)
    doc.encoding = ENCODINGS[version]
    doc.layers.add("Walls", color=1)
    doc.layers.add("日本語", color=3)
    box = doc.blocks.new("Box", base_point=(1, 1, 0))
    box.add_line((1, 1, 0), (2, 2, 0))
    box.add_line((2, 2, 0), (3, 1, 5))
    box.add_circle((0, 0), 9)
    msp = doc.modelspace()
    msp.add_line((1, 2, 0), (3, 4, 0), dxfattribs={"layer": "Walls", "color": 5})
    msp.add_line((0.5, 0.25, 7), (123456.78, -0.001, 0), dxfattribs={"layer": "日本語"})
    msp.add_point((7, 8, 9), dxfattribs={"thickness": 2})
    msp.add_circle((10, 10, 1), 5, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_arc((20, 0), 3, 350, 10)
    msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)])
    msp.add_text("日本語テキスト 25°", dxfattribs={
        "insert": (5, 6), "height": 2.5, "rotation": 30, "width": 0.8, "oblique": 15,
        "halign": 1, "valign": 2, "align_point": (9, 6), "layer": "日本語"})
    msp.add_polyline2d([(0, 0), (4, 0), (4, 3)], dxfattribs={"layer": "Walls"})
    msp.add_polyline3d([(0, 0, 0), (1, 0, 1), (1, 1, 2)], close=True)
    mesh = msp.add_polymesh(size=(2, 3))
    for m in range(2):
        for n in range(3):
            mesh.set_mesh_vertex((m, n), (m, n, m * n))
    face = msp.add_polyface()
    face.append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])
    face.append_face([(1, 0, 0), (2, 0, 0), (1, 1, 0)])
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 1)], dxfattribs={"invisible": 5})
    msp.add_blockref("Box", (100, 200, 0), dxfattribs={
        "xscale": 2, "yscale": 3, "zscale": 4, "rotation": 90})
    return doc


for version in ("R12", "R2000", "R2018"):
    drawing(version).saveas(f"ezdxf_{version.lower()}.dxf")


def texts():
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    for start, end in (((0, 0), (40, 0)), ((40, 0), (40, 20)), ((40, 20), (0, 20)), ((0, 20), (0, 0))):
        msp.add_line(start, end)
    msp.add_text("Quenta drawing text", dxfattribs={"insert": (-4, 22), "height": 5})
    msp.add_text("Below", dxfattribs={"insert": (10, -7), "height": 5})
    return doc


texts().saveas("ezdxf_texts_r12.dxf")


def aligned_texts():
    # Texts justified on their second alignment point (72 and 73 with 11 and
    # 21), and one fitted between its two points.
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for text, halign, valign, point, rotation in (
            ("Centre", 1, 0, (50, 10), 0),
            ("Middle", 4, 0, (50, 30), 0),
            ("Middle centre", 1, 2, (50, 50), 30),
            ("Top centre", 1, 3, (50, 70), 0),
            ("Bottom centre", 1, 1, (50, 90), 0),
            ("Middle right", 2, 2, (90, 130), 0),
            ("Top left", 0, 3, (10, 150), 0)):
        msp.add_text(text, dxfattribs={"insert": (0, 0), "height": 5, "rotation": rotation,
                                       "halign": halign, "valign": valign, "align_point": point})
    msp.add_text("Fit", dxfattribs={"insert": (10, 110), "height": 4, "halign": 5,
                                    "align_point": (90, 110)})
    return doc


aligned_texts().saveas("ezdxf_aligned_texts.dxf")
