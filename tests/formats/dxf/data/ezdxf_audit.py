# Reads a DXF file with ezdxf, audits it and writes what it found to a text
# file (UTF-8): the number of audit errors, the layers with their colours, and
# one line per entity of the model space.
#   /usr/bin/python3 ezdxf_audit.py FILE.dxf REPORT.txt
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
lines = [f"errors {len(auditor.errors)}"]
lines += [f"error {e.message}" for e in auditor.errors]
lines += [f"layer {layer.dxf.name} {layer.dxf.color}" for layer in doc.layers]
for e in doc.modelspace():
    if e.dxftype() == "LINE":
        what = f"{e.dxf.start} {e.dxf.end}"
    elif e.dxftype() in ("CIRCLE", "ARC"):
        what = f"{e.dxf.center} {e.dxf.radius}"
        if e.dxftype() == "ARC":
            what += f" {e.dxf.start_angle} {e.dxf.end_angle}"
    elif e.dxftype() == "TEXT":
        what = f"{e.dxf.insert} {e.dxf.text} {e.dxf.height} {e.dxf.style}"
    elif e.dxftype() == "3DFACE":
        what = " ".join(str(v) for v in e.wcs_vertices())
    else:
        what = ""
    lines.append(f"{e.dxftype()} {e.dxf.layer} {e.dxf.color} {what}")
with open(sys.argv[2], "w", encoding="utf-8") as report:
    report.write("\n".join(lines) + "\n")
