// The COLLADA reader: a COLLADA 1.4.1 document into the vector mesh.
//
// get_dae collects what the suite understands of the document into records
// (dae_records.h): the asset's unit and up axis, images, effects (diffuse
// colour and image), materials, every geometry's mesh, and the geometry
// instances of the visual scenes, each with the transform of its node and
// the nodes above it and with all of its material bindings. Meshes are read
// from polylist, triangles and polygons elements; each input is taken from
// the source it names, the index tuple is as wide as the largest input offset
// plus one, a face with an index outside its source is dropped, and each
// primitive becomes one part holding only the values it uses.
//
// to_GonsA builds the model: every instance of a geometry gives one part per
// primitive, placed by its node's transform, with the material bound to the
// primitive's symbol (the primitive's own name and light grey when none is
// bound); then the document's Y up becomes the suite's Z up and its unit
// millimetres. Counts, indexes and nesting from the file never size an
// allocation beyond what the file holds, and instancing is bounded.
//
// The records and a listing of them go to the standard error stream as
// diagnostics, as do the elements the reader passes over.
#pragma once

#include <vector>

#include "document/xml_element.h"
#include "formats/support/dae_records.h"
#include "model/gons.h"
#include "model/material.h"

// The records of a document; empty records (metres, Y up) for a root that
// is not "COLLADA".
dae_collada get_dae(const Xml_E& root);
// One material per material record: its id as name, the colour and texture
// of its effect (0xFF4080C0 and none without one).
std::vector<Material> to_Material(const dae_collada& dae);
// The model of the records (taken over: a geometry's last instance moves its
// mesh instead of copying it).
GonsA to_GonsA(dae_collada dae);

// The mesh of a COLLADA file, named after the path and visible, with texture
// references resolved against the file's folder. A file that cannot be read
// gives an empty model.
GonsA DAE_ToGonsA(const wchar_t* pathName);
