// AMF documents of both mesh forms: one object, one mesh, one volume per
// part with its name and colour, one vertex per triangle corner (position
// and normal), texture mappings onto the document's channel textures, and
// those textures embedded as Base64. Written in millimetres, atomically.
#pragma once

class GonsA;
class d3D_PgonsA;

// False when the file could not be written (the old file stays).
bool GonsA_ToAMF(const GonsA& gonsAry, const wchar_t* outName);
// The caller has prepared the model's textures (PgonsA_CopyTexture).
bool PgonsA_ToAMF(const d3D_PgonsA& pgonsAry, const wchar_t* outName);
