/*
 * Overrides the limit and direction of the library's position search.
 */
#include "apps/lunbri/library_profile.h"

#include "geometry/point_array.h"

void Lunbri_InstallLibraryProfile() {
  P3A_SetMaxSearchReader([] { return -1; });
  P3A_SetSearchBackward(true);
}
