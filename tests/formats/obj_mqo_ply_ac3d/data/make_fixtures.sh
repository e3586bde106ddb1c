#!/usr/bin/env bash
# Remakes the fixtures written by outside programs from the hand-written
# sources src.obj (a cube in a textured and a plain material, with src.mtl
# and wood.png) and colour_src.ply (four vertices with colours).
set -euo pipefail
cd "$(dirname "$0")"
assimp export src.obj assimp_cube.obj
assimp export src.obj assimp_cube.ply -fply
assimp export src.obj assimp_cube_binary.ply -fplyb
osgconv src.obj osg_cube.ac
xvfb-run -a meshlabserver -i colour_src.ply -o meshlab_colours.ply -m vc sa
