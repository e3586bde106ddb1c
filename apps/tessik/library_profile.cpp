/*
 * Sets a class-wide switch, so call it before exporting.
 */
#include "apps/tessik/library_profile.h"

#include "convert/parts_c3d.h"

void Tessik_InstallLibraryProfile() { PartsA_C3D::SetWriteVRM(true); }
