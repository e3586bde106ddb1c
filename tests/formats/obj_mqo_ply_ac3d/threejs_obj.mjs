// Loads an OBJ file and its MTL file with three.js's OBJLoader and
// MTLLoader, as a web page of the model would, and prints what they made:
// one line per mesh or line set (kind, name, vertices, material name,
// whether it has a texture map, diffuse colour in sRGB hexadecimal). Images are not decoded under node: a stand-in
// element takes the texture's address.
import { readFileSync } from "node:fs";
import { dirname } from "node:path";
import { MTLLoader } from "three/examples/jsm/loaders/MTLLoader.js";
import { OBJLoader } from "three/examples/jsm/loaders/OBJLoader.js";

globalThis.document = {
  createElementNS: () => ({ addEventListener() {}, removeEventListener() {}, style: {} }),
};

const [objPath, mtlPath] = process.argv.slice(2);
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
