# Writes escape.zip: a model beside a member that climbs out of the folder
# it is unpacked into.
import sys, zipfile
triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
with zipfile.ZipFile(sys.argv[1] if len(sys.argv) > 1 else "escape.zip", "w") as z:
    z.writestr("model.obj", triangle)
    z.writestr("../escaped.obj", triangle)
