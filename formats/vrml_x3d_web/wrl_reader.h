// VRML 2.0, VRML 1.0 and X3D classic text files read into both mesh forms.
// The reader is no VRML interpreter: it collects the shapes wherever they
// stand and reads one coordinate list, one texture-coordinate list, one
// diffuse colour, one texture file and the faces of each. Transforms, USE
// references, prototypes, inlines and every other node are not applied.
//
// The text is cut into its bracketed groups (the bracket tree of
// document/bracket_tree.h, built here straight from the file's bytes); the
// walkers find the shapes in that tree. A file that names none of the
// generators "StoneMeister", "PHOTRON" or "K.Orlent" (comments included) is
// taken as Y-up metres and turned and scaled into Z-up millimetres; a file
// of the two named other generators is read with the merging walkers, which
// join the shapes that stand side by side into one part.
//
// Corners whose position number is outside the shape's position list are
// dropped; a texture number outside the texture-coordinate list reads as
// none. Nesting deeper than kBracketMaxDepth refuses the file (no parts,
// a line in the trace log).
#pragma once

#include "document/bracket_tree.h"
#include "model/gons.h"
#include "model/pgons.h"

// The file entries: the model named with the path (the vector mesh also
// visible), texture names resolved against the file's folder. An unreadable
// file gives a model without parts.
GonsA WRL_ToGonsA(const wchar_t* path);
d3D_PgonsA WRL_ToPgonsA(const wchar_t* path);

// The walkers over a bracket tree (unnamed results, no turn, no scale).
// VRML 2.0: every node named "Shape" is a part.
GonsA WRL_ToGonsA(const Nst_E& node);
d3D_PgonsA WRL_ToPgonsA(const Nst_E& node);
// The merging walkers of the files of the two named generators: the shapes
// among one node's children become one part with the first one's material,
// behind the parts of the levels below (VRML 1.0: the "Separator" and
// "Group" children that hold a Material).
GonsA P_WRL_ToGonsA(const Nst_E& node);
d3D_PgonsA P_WRL_ToPgonsA(const Nst_E& node);
GonsA P_WR1_ToGonsA(const Nst_E& node);
d3D_PgonsA P_WR1_ToPgonsA(const Nst_E& node);
// VRML 1.0: a "Separator" or "Group" holding a Coordinate3 or an
// IndexedFaceSet is a part (nested groups inside it are not walked).
GonsA WR1_ToGonsA(const Nst_E& node);
d3D_PgonsA WR1_ToPgonsA(const Nst_E& node);

// The shape readers: one node in, one part out (an empty part when the node
// has no coordinates).
Gons1 WRL_Shape_To_(const Nst_E& node);
d3D_Pgons1 WRL_Shape_To(const Nst_E& node);
Gons1 WR1_Shape_To_(const Nst_E& node);
d3D_Pgons1 WR1_Shape_To(const Nst_E& node);

// A grouping node ("Separator" or "Group") whose body holds, directly or one
// level down, a Coordinate3 or an IndexedFaceSet (IsShape) or a Material
// (IsMaterial).
bool WR1_ToGonsA_IsShape(const Nst_E& node);
bool WR1_ToGonsA_IsMaterial(const Nst_E& node);
bool WR1_ToPgonsA_IsShape(const Nst_E& node);
bool WR1_ToPgonsA_IsMaterial(const Nst_E& node);
