// Quenta: the file-path helpers of the viewer pages. Addresses use "/" as
// the separator; a query or a fragment is not part of the name.
var filePath = (function () {
	"use strict";

	function strip(path) {
		var cut = path.search(/[?#]/);
		return cut < 0 ? path : path.substring(0, cut);
	}

	// The folder part with its final "/", or "" for a bare name.
	function dir(path) {
		var p = strip(path);
		var at = p.lastIndexOf("/");
		return at < 0 ? "" : p.substring(0, at + 1);
	}

	// The name with its extension.
	function name(path) {
		var p = strip(path);
		return p.substring(p.lastIndexOf("/") + 1);
	}

	// The name without its extension.
	function title(path) {
		var n = name(path);
		var dot = n.lastIndexOf(".");
		return dot <= 0 ? n : n.substring(0, dot);
	}

	// The extension in lower case, without its point.
	function ext(path) {
		var n = name(path);
		var dot = n.lastIndexOf(".");
		return dot <= 0 ? "" : n.substring(dot + 1).toLowerCase();
	}

	// A name beside the file of an address.
	function beside(path, other) {
		return dir(path) + other;
	}

	return { dir: dir, name: name, title: title, ext: ext, beside: beside };
})();
