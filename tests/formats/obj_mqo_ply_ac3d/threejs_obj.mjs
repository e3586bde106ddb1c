// Loads an OBJ file and its MTL file with three.js's OBJLoader and
// MTLLoader, as a web page of the model would, and prints what they made:
// one line per mesh or line set (kind, name, vertices, material name,
// whether it has a texture map, diffuse colour in sRGB hexadecimal). Images are not decoded under node: a stand-in
// element takes the texture's address.
//   node threejs_obj.mjs <node_modules holding three> <obj file> <mtl file>
// The loaders are taken from the given node_modules, where they find "three"
// themselves, so the script runs from anywhere.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";

const [modules, objPath, mtlPath] = process.argv.slice(2);
const loader = (name) => import(pathToFileURL(join(modules, "three/examples/jsm/loaders", name)).href);
const { MTLLoader } = await loader("MTLLoader.js");
const { OBJLoader } = await loader("OBJLoader.js");

globalThis.document = {
  createElementNS: () => ({ addEventListener() {}, removeEventListener() {}, style: {} }),
};

const materials = new MTLLoader().parse(readFileSync(mtlPath, "utf8"), dirname(mtlPath) + "/");
materials.preload();
const root = new OBJLoader().setMaterials(materials).parse(readFileSync(objPath, "utf8"));
root.traverse((o) => {
  if (!o.isMesh && !o.isLineSegments) return;
  const m = o.material;
  console.log(
    [o.isMesh ? "mesh" : "lines", o.name, o.geometry.getAttribute("position").count, m.name,
     m.map ? "map" : "-", m.color.getHexString()].join("|"));
});
