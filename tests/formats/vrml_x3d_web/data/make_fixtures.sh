#!/bin/sh
# Remakes the fixtures written by other programs (Debian 12 packages
# assimp-utils, openctm-tools, admesh and view3dscene) from cube.obj,
# cube.mtl, wood.png and scene_src.wrl.
set -e
cd "$(dirname "$0")"
assimp export cube.obj assimp_cube.x3d
tovrmlx3d cube.obj --encoding classic > castle_cube.x3dv
tovrmlx3d scene_src.wrl > castle_scene.wrl
ctmconv cube.obj ctmconv_cube.wrl
assimp export cube.obj /tmp/admesh_cube.stl
admesh --write-vrml=admesh_cube.wrl /tmp/admesh_cube.stl
