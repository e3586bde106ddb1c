// VRML 2.0 and X3D classic text files of both mesh forms: a comment head and
// one Shape per part with its appearance (a diffuse colour or one image
// texture) and an IndexedFaceSet of its positions, texture coordinates and
// faces. The model is turned so that its Z axis (up) becomes the file's Y
// axis, and its millimetres become metres; the caller's model is not
// changed. The first line is the X3D header for an "x3dv" path and the VRML
// 2.0 header for any other ("wrl", "qg3").
#pragma once

class GonsA;
class d3D_PgonsA;

// False when the file could not be written (the old file stays as it was).
// Parts without positions are left out.
bool GonsA_ToWRL(const GonsA& gonsA, const wchar_t* outName);
// The same for the array mesh: every part is written, and a part whose
// faces carry no texture coordinates gets them computed (100 x 100).
bool PgonsA_ToWRL(const d3D_PgonsA& pgonsA, const wchar_t* outName);
