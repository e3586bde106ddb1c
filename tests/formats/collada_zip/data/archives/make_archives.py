# Writes the archives of the zip tests with Python's zipfile (and, for the
# overlap bomb, raw zip records): the hostile ones, each to be refused whole,
# and one as Windows' own zip folders write it, its names in code page 932
# without the UTF-8 flag.
import struct, zipfile, zlib, os, sys

out = sys.argv[1] if len(sys.argv) > 1 else "."

def archive(name, members):
    with zipfile.ZipFile(os.path.join(out, name), "w", zipfile.ZIP_DEFLATED) as z:
        for arcname, data in members:
            z.writestr(arcname, data)

archive("slip.zip", [("good.txt", "fine\n"), ("../../escaped.txt", "outside\n")])
archive("absolute.zip", [("good.txt", "fine\n"), ("/tmp/quenta-absolute.txt", "outside\n")])
archive("drive.zip", [("good.txt", "fine\n"), ("C:\\quenta-drive.txt", "outside\n")])
archive("backslash_slip.zip", [("good.txt", "fine\n"), ("..\\..\\escaped.txt", "outside\n")])

# A member marked as a symbolic link (Unix mode 0120777) that points out.
with zipfile.ZipFile(os.path.join(out, "link.zip"), "w") as z:
    z.writestr("good.txt", "fine\n")
    info = zipfile.ZipInfo("evil-link")
    info.create_system = 3
    info.external_attr = (0o120777 << 16)
    z.writestr(info, "/etc/passwd")

# An overlap bomb: many central entries of their own names share one local
# record of 64 MiB of zeros (64 KiB packed), so the archive declares 6.4 GB.
data = bytes(64 << 20)
packer = zlib.compressobj(9, zlib.DEFLATED, -15)
packed = packer.compress(data) + packer.flush()
crc = zlib.crc32(data)
name = b"zeros"
first = name + b"0"
local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0, crc, len(packed), len(data),
                    len(first), 0) + first + packed
central = b""
count = 100
for i in range(count):
    entry = name + str(i).encode()
    central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0, crc,
                           len(packed), len(data), len(entry), 0, 0, 0, 0, 0, 0) + entry
end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(central), len(local), 0)
with open(os.path.join(out, "bomb.zip"), "wb") as f:
    f.write(local + central + end)

# Code page 932 names: the bytes go into the archive as they are, without the
# UTF-8 flag, which zipfile would set for any name beyond ASCII.
class RawName(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        return self.filename.encode("cp932"), self.flag_bits

with zipfile.ZipFile(os.path.join(out, "cp932_names.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in (("テクスチャ/木目.txt", "wood\n"), ("モデル.dae", "<COLLADA/>\n")):
        info = RawName(name)
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, data)
