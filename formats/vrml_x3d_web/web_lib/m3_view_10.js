// Quenta: the viewer of the model pages (three.js r131). ViewerStart10 loads
// the model file (OBJ text in the suite's qmo form, y-up, with its material
// file when it names one: the qmo file itself carries its materials),
// shows it z-up in millimetres inside its extent (given z-up), and
// lets the mouse turn, move and zoom the view. What it did is kept on the
// page's body for whoever looks: data-m3-status ("loading", "loaded",
// "failed"), data-m3-vertices and data-m3-meshes.
/* global THREE, filePath */
var m3View = null;

function ViewerStart10(qmoFile, lw, ld, lh, gw, gd, gh) {
	"use strict";
	var body = document.body;
	body.dataset.m3Status = "loading";

	var min = new THREE.Vector3(lw, ld, lh);
	var max = new THREE.Vector3(gw, gd, gh);
	var centre = min.clone().add(max).multiplyScalar(0.5);
	var size = Math.max(max.distanceTo(min), 1);

	var scene = new THREE.Scene();
	scene.background = new THREE.Color(0x404040);
	scene.add(new THREE.AmbientLight(0xffffff, 0.5));
	var sun = new THREE.DirectionalLight(0xffffff, 0.6);
	sun.position.set(-600, -1000, 700);
	scene.add(sun);

	var camera = new THREE.PerspectiveCamera(45, window.innerWidth / Math.max(window.innerHeight, 1),
		size / 1000, size * 100);
	camera.up.set(0, 0, 1);
	var eye = new THREE.Vector3(-600, -1000, 700).normalize().multiplyScalar(size * 1.5);
	camera.position.copy(centre).add(eye);
	camera.lookAt(centre);

	// A browser without WebGL still gets the scene; it only cannot draw it.
	var renderer = null;
	try {
		renderer = new THREE.WebGLRenderer({ antialias: true });
	} catch (e) {
		body.dataset.m3Renderer = "none";
	}
	var controls = null;
	if (renderer) {
		renderer.setPixelRatio(window.devicePixelRatio);
		renderer.setSize(window.innerWidth, window.innerHeight);
		body.appendChild(renderer.domElement);
		controls = new THREE.OrbitControls(camera, renderer.domElement);
		controls.target.copy(centre);
		controls.update();
		window.addEventListener("resize", function () {
			camera.aspect = window.innerWidth / Math.max(window.innerHeight, 1);
			camera.updateProjectionMatrix();
			renderer.setSize(window.innerWidth, window.innerHeight);
		});
		renderer.setAnimationLoop(function () {
			controls.update();
			renderer.render(scene, camera);
		});
	}

	m3View = { scene: scene, camera: camera, renderer: renderer, vertexCount: 0 };

	function done(object) {
		// The model file is y-up, as OBJ files are: turned back to z-up.
		object.rotation.x = Math.PI / 2;
		scene.add(object);
		var vertices = 0;
		var meshes = 0;
		object.traverse(function (node) {
			if (node.isMesh || node.isLine || node.isPoints) {
				meshes += 1;
				vertices += node.geometry.attributes.position.count;
			}
		});
		m3View.vertexCount = vertices;
		body.dataset.m3Vertices = String(vertices);
		body.dataset.m3Meshes = String(meshes);
		body.dataset.m3Status = "loaded";
	}

	function failed() {
		body.dataset.m3Status = "failed";
	}

	var fileLoader = new THREE.FileLoader();
	fileLoader.load(qmoFile, function (text) {
		var objLoader = new THREE.OBJLoader();
		var mtl = /^\s*mtllib\s+(.+?)\s*$/m.exec(text);
		if (!mtl) {
			done(objLoader.parse(text));
			return;
		}
		var mtlLoader = new THREE.MTLLoader();
		mtlLoader.setPath(filePath.dir(qmoFile));
		mtlLoader.load(mtl[1], function (materials) {
			materials.preload();
			objLoader.setMaterials(materials);
			done(objLoader.parse(text));
		}, undefined, function () {
			done(objLoader.parse(text));
		});
	}, undefined, failed);
}
