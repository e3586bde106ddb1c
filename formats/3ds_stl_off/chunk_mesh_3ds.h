// Between the 3DS chunk tree and the vector mesh: the tree read into parts
// (one per face-material group of every mesh object, with its material),
// and a mesh built into the tree the 3DS and qx3 writers write (per part a
// material, its objects and their keyframer nodes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/3ds_stl_off/exact_entries.h"
#include "formats/support/chunk_3ds.h"
#include "geometry/vector.h"
#include "model/gons.h"
#include "model/material.h"

// The materials of the EDIT3DS node's MATERIAL children in order: name,
// texture as stored, the first COL_TRU colour of MAT_DIFFUSE (0xC0C0C0
// without one).
std::vector<Material> Ch3_ToMaterial(const Chunk_3DS& edit);
// The parts of the first EDIT3DS of a MAIN3DS root: one per face-material
// group of each mesh object (the faces it lists, the material it names, or
// that of the group before it), and one per object whose faces have no
// group at all (the default material named after the object). Faces with a
// vertex number outside the vertex list are dropped; a corner whose vertex
// has no mapping coordinate has none. Vertex normals at 30 degrees.
GonsA Ch3_ToGonsA(const Chunk_3DS& root);
// The tree read from the file pathName (3DS or qx3) into the mesh, named
// pathName and visible, texture names resolved against the file's folder.
GonsA Ch3_ToGonsA(const Chunk_3DS& root, const std::wstring& pathName);
// The 3DS file read into the mesh so; without normals (those at 30 degrees
// that GonsA_CalcNormal makes) for a caller that makes them only when it
// needs them.
GonsA d3DS_ToGonsA(const wchar_t* pathName, bool normals = true);

// The chunk tree of the mesh for the output outPath, every length filled
// in. Parts get unique names of at most 10 characters; a part with more
// than 65535 vertices or faces is written as several objects of at most
// 65535 of each, all of its material. Texture references as stored for
// outPath.
Chunk_3DS GonsA_ToCh3(const GonsA& gonsAry, const std::wstring& outPath);

// The triangles of one triangulated part as 3DS faces (a, b, c, 0) over
// vertices that pair a position with a texture coordinate, equal pairs
// merged. A number outside its list gives the zero point or pair; polygons
// of fewer than three corners are passed over.
std::vector<Vector4<std::uint32_t>> to_pnt_uv(const Gons& gons, std::vector<Vector3<double>>* pnts,
                                              std::vector<Vector2<double>>* uvs);
// The first entry holding exactly p and uv, or -1.
std::int32_t V_3ds_search(const std::vector<Vector3<double>>& pnts,
                          const std::vector<Vector2<double>>& uvs, const Vector3<double>& p,
                          const Vector2<double>& uv);
// The entries of the two lists by exact value, kept by V_3ds_search_add.
using V_3ds_Index = ExactEntries<5>;
// The same through the index of the lists, appending p and uv when there is
// none.
std::int32_t V_3ds_search_add(V_3ds_Index* index, std::vector<Vector3<double>>* pnts,
                              std::vector<Vector2<double>>* uvs, const Vector3<double>& p,
                              const Vector2<double>& uv);

// The chunk builders: each node with its typed values and its data bytes;
// lengths are filled in by CountLen on the finished tree. Lists hold at
// most 65535 entries.
Chunk_3DS Ch3_edit_material(const std::wstring& name, std::uint32_t color,
                            const std::wstring& texture);
Chunk_3DS Ch3_mat_name01(const std::wstring& name);
Chunk_3DS Ch3_mat_diffuse(std::uint32_t color);
Chunk_3DS Ch3_col_tru(std::uint32_t color);
Chunk_3DS Ch3_mat_texmap(const std::wstring& texture);
Chunk_3DS Ch3_int_percentage();
Chunk_3DS Ch3_mat_mapname(const std::wstring& texture);
Chunk_3DS Ch3_mat_xA351();
Chunk_3DS Ch3_edit_object(const std::wstring& name);
Chunk_3DS Ch3_obj_trimesh(const std::vector<Vector3<double>>& pnts,
                          const std::vector<Vector2<double>>& uvs,
                          const std::vector<Vector4<std::uint16_t>>& faces,
                          const std::wstring& name);
Chunk_3DS Ch3_tri_vertexl(const std::vector<Vector3<double>>& pnts);
Chunk_3DS Ch3_tri_mappingcoors(const std::vector<Vector2<double>>& uvs);
// Its group lists every face under name.
Chunk_3DS Ch3_tri_facel(const std::vector<Vector4<std::uint16_t>>& faces, const std::wstring& name);
Chunk_3DS Ch3_tri_material(const std::vector<std::uint16_t>& faceNumbers, const std::wstring& name);
Chunk_3DS Ch3_keyf_objdes(const std::wstring& name);
Chunk_3DS Ch3_keyf_objhierarch(const std::wstring& name);
