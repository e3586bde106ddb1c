// Reading a binary 3DS file into a Chunk_3DS tree by recursive descent over
// its bytes. The chunks the vector mesh needs are decoded into the nodes'
// typed values; every other chunk is held raw (header and data, no
// children). Nothing is trusted: a length that runs past its parent or the
// file ends the walk there, so does a length shorter than the chunk's own
// 6-byte header, and a list holds only the entries the chunk and the file
// really have.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/support/chunk_3ds.h"

// The root chunk of the file; the empty tree (identifier 0xFFFF) for a
// missing file, one below 6 bytes or of 4 GiB or more, or one that cannot be
// read whole.
Chunk_3DS Load_3DS(const wchar_t* path);
// The root chunk at position 0 with its children, whatever its identifier;
// the empty tree for fewer than 6 bytes.
Chunk_3DS get_3ds(std::string_view buffer);

// Where the children of the first EDIT3DS chunk of a MAIN3DS buffer begin, in
// the order get_3ds reads them, for reading them one at a time with the
// readers below; none for a buffer without that chunk.
std::vector<std::size_t> get_3ds_edit_children(std::string_view buffer);

// The chunk readers, each at the position of a chunk's first header byte.
// A reader that finds another identifier there gives the header alone.
Chunk_3DS get_3ds_chunk(std::string_view buffer, std::size_t p);
Chunk_3DS get_3ds_nop(std::string_view buffer, std::size_t p);
Chunk_3DS get_3ds_edit(std::string_view buffer, std::size_t p);
Chunk_3DS get_3ds_e_material(std::string_view buffer, std::size_t p);
Chunk_3DS get_3ds_diffuse(std::string_view buffer, std::size_t p);
Chunk_3DS get_3ds_texmap(std::string_view buffer, std::size_t p);
Chunk_3DS get_3ds_object(std::string_view buffer, std::size_t p);
Chunk_3DS get_3ds_trimesh(std::string_view buffer, std::size_t p);
Chunk_3DS get_3ds_vertexl(std::string_view buffer, std::size_t p);
Chunk_3DS get_3ds_mapcoor(std::string_view buffer, std::size_t p);
Chunk_3DS get_3ds_facel(std::string_view buffer, std::size_t p);
Chunk_3DS get_3ds_material(std::string_view buffer, std::size_t p);
Chunk_3DS get_3ds_keyf(std::string_view buffer, std::size_t p);
Chunk_3DS get_3ds_key_obj(std::string_view buffer, std::size_t p);
Chunk_3DS get_3ds_hierarchy(std::string_view buffer, std::size_t p);

// The zero-terminated string at pos, at most max bytes and never past the
// buffer: UTF-8 as the writers store it, or one character per byte when the
// bytes are not UTF-8.
std::wstring get_3ds_string(std::string_view buffer, std::size_t pos, std::size_t max);
// The bytes of that string without its zero (what follows it starts one
// byte after them).
std::string_view get_3ds_string_bytes(std::string_view buffer, std::size_t pos, std::size_t max);
// 0 for bytes past the buffer.
std::uint16_t get_3ds_uc2(std::string_view buffer, std::size_t pos);
// Red, green, blue bytes as 0x00BBGGRR; a byte beyond len or the buffer is 0.
std::uint32_t get_3ds_RGB(std::string_view buffer, std::size_t pos, std::size_t len);
// Names as the 3DS readers decode them (see get_3ds_string).
std::wstring Name_From3DS(std::string_view bytes);
