#!/usr/bin/env python3
"""Writes the hostile seed files of the readers' fuzz corpora.

Each file is a small form of an input that once made its reader hang or
fill memory or disk; the tests read the full-size forms, generated in code.
The files go to tests/formats/<folder>/data/hostile/. Run from the
repository root: python3 fuzz/make_hostile_seeds.py
"""
import base64
import struct
from pathlib import Path

DATA = Path("tests/formats")


def write(folder, name, data):
    path = DATA / folder / "data" / "hostile" / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data.encode() if isinstance(data, str) else data)


def chunk(cid, body):
    return struct.pack("<HI", cid, 6 + len(body)) + body


def three_ds():
    # Chunk lengths of 0 inside the editor chunk.
    write("3ds_stl_off", "zero_length_chunks.3ds",
          chunk(0x4D4D, chunk(0x3D3D, bytes(4096))))
    # Many materials and as many face groups, each naming one.
    materials = b""
    groups = b""
    for k in range(300):
        name = b"m%d\0" % k
        materials += chunk(0xAFFF, chunk(0xA000, name) +
                           chunk(0xA020, chunk(0x0011, bytes([k % 250, 1, 7]))))
        groups += chunk(0x4130, name + struct.pack("<HH", 1, 0))
    vertices = struct.pack("<H", 3) + b"".join(
        struct.pack("<fff", x, y, 0) for x, y in ((0, 0), (1, 0), (0, 1)))
    faces = struct.pack("<HHHHH", 1, 0, 1, 2, 0) + groups
    trimesh = chunk(0x4100, chunk(0x4110, vertices) + chunk(0x4120, faces))
    write("3ds_stl_off", "many_face_groups.3ds",
          chunk(0x4D4D, chunk(0x3D3D, materials + chunk(0x4000, b"o\0" + trimesh))))


def off():
    write("3ds_stl_off", "byte_order_mark.off",
          "\ufeffOFF 4 4 0\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n"
          "3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n")


def ac3d_and_obj():
    text = "AC3Db\nOBJECT poly\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\n"
    text += "numsurf 5\n" * 400
    text += "numsurf 3\nSURF 0x21\nrefs 3\n0 0 0\n1 0 0\n2 0 0\nSURF 0x22\nrefs 2\n0 0 0\n1 0 0\n"
    write("obj_mqo_ply_ac3d", "short_surface_lists.ac", text)
    text = "".join("newmtl m%d\nKd 1 1 0\n" % k for k in range(400))
    text += "".join("usemtl m%d\n" % k for k in range(399, -1, -1))
    text += "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
    write("obj_mqo_ply_ac3d", "many_usemtl.obj", text)


def dxf():
    pairs = ["0", "SECTION", "2", "BLOCKS"]
    for k in range(300):
        pairs += ["0", "BLOCK", "2", "B%d" % k, "0", "ENDBLK"]
    pairs += ["0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"]
    for k in range(300):
        pairs += ["0", "INSERT", "2", "B299"]
    pairs += ["0", "ENDSEC", "0", "EOF"]
    write("dxf", "many_inserts.dxf", "\n".join(pairs) + "\n")


def vrml_and_x3d():
    points = ",".join("%d 0 %d" % (k, k % 7) for k in range(200))
    faces = " ".join("%d %d 0 -1" % (k, k + 1) for k in range(0, 200, 2))
    body = "Shape { children [\n" * 40
    body += ("Shape { geometry IndexedFaceSet { coord Coordinate { point [ %s ] }"
             " coordIndex [ %s ] } }\n" % (points, faces))
    body += "] }\n" * 40
    write("vrml_x3d_web", "nested_shapes.wrl", "#VRML V2.0 utf8\n" + body)
    scene = "<Shape>" * 40
    scene += ('<Shape><IndexedFaceSet coordIndex="%s"><Coordinate point="%s"/>'
              "</IndexedFaceSet></Shape>" % (faces, points.replace(",", " ")))
    scene += "</Shape>" * 40
    write("vrml_x3d_web", "nested_shapes.x3d",
          '<?xml version="1.0"?>\n<X3D profile="Immersive"><Scene>' + scene + "</Scene></X3D>\n")


def collada():
    p = "0 0 1 0 2 0 " * 2000
    geometry = (
        '<geometry id="g"><mesh>'
        '<source id="g-p"><float_array>0 0 0 1 0 0 1 1 0 0 0 5</float_array>'
        '<technique_common><accessor stride="3"/></technique_common></source>'
        '<source id="g-n"><float_array>0 0 1</float_array>'
        '<technique_common><accessor stride="3"/></technique_common></source>'
        '<vertices id="g-v"><input semantic="POSITION" source="#g-p"/></vertices>'
        '<triangles count="2000"><input semantic="VERTEX" source="#g-v" offset="0"/>'
        '<input semantic="NORMAL" source="#g-n" offset="1"/><p>' + p + "</p></triangles>"
        "</mesh></geometry>")
    nodes = '<node><instance_geometry url="#g"/></node>' * 400
    write("collada_zip", "many_placements.dae",
          '<?xml version="1.0"?><COLLADA version="1.4.1"><asset><up_axis>Z_UP</up_axis>'
          '<unit meter="0.001"/></asset><library_geometries>' + geometry +
          '</library_geometries><library_visual_scenes><visual_scene id="s">' + nodes +
          "</visual_scene></library_visual_scenes></COLLADA>")


def amf_and_3mf():
    volumes = ""
    for tex in ["1", "9", "10", "11", "12", "13", "14", "2"]:
        volumes += ('<volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3>'
                    '<texmap rtexid="%s" gtexid="%s" btexid="%s"><utex1>0</utex1><utex2>1</utex2>'
                    "<utex3>0</utex3><vtex1>0</vtex1><vtex2>0</vtex2><vtex3>1</vtex3></texmap>"
                    "</triangle></volume>" % (tex, tex, tex))
    vertices = "".join(
        "<vertex><coordinates><x>%d</x><y>%d</y><z>%d</z></coordinates></vertex>" % v
        for v in ((2, 0, 0), (0, 2, 0), (0, 0, 2)))
    textures = ('<texture id="1" width="2" height="2">%s</texture>'
                '<texture id="2" width="8000" height="8000">AAAA</texture>'
                % base64.b64encode(b"\xff\x00\x00\xff").decode())
    write("3mf_amf", "texture_keys.amf",
          '<amf><object id="1"><mesh><vertices>' + vertices + "</vertices>" + volumes +
          "</mesh></object>" + textures + "</amf>")
    write("3mf_amf", "empty.3mf", b"")
    write("3mf_amf", "converts_to_nothing.3mf", b"\x00\xff")


three_ds()
off()
ac3d_and_obj()
dxf()
vrml_and_x3d()
collada()
amf_and_3mf()
