// The viewer page of a model: an HTML page filled in from a text template
// that loads three.js r131 with its orbit control and OBJ and MTL loaders
// and the suite's viewer script, names the model file (the qmo form beside
// the page) and its extent, and starts the viewer. The template lies in the
// template folder of the model (web_folders.h) and is written there from the
// built-in text when it is missing or older than that text.
//
// With a script server set, the page loads the library from it; without
// one, by root-relative addresses from the site that serves the page, and
// making a page puts the library into "_lib" of the page's web output root
// when it is not there yet.
#pragma once

#include <string>

#include "geometry/vector.h"

class GonsA;

// The built-in template text, every line ended by CR LF.
std::wstring HT_threejs_base_r131();
// The default template of a model: "three_js_2023_02.html" in the template
// folder (not created).
std::wstring HT_get_threejs_tmpl_w_conf(const std::wstring& modelPath);
// The same, made sure of: an outdated file is kept as ".old" and replaced,
// a missing one written from the built-in text with the script addresses
// of the settings.
std::wstring HT_get_threejs_tmpl_path(const std::wstring& modelPath);

// Makes the page at pagePath for the model file modelPath: the title
// (escaped; the page's own name when empty), the model's file name (as an
// address in a script string) and the extent go into the template (the
// default one, or tmplName in the template folder, as it is or with
// ".html" or ".htm"). An existing page is backed up first. False when no
// template could be read or the page could not be written.
bool HT_Make_three_js_html(const std::wstring& pagePath, const std::wstring& title,
                           const std::wstring& modelPath, const Extent3<double>& extent,
                           const wchar_t* tmplName);
// The same for one name: an "html" or "htm" name is the page and its "qmo"
// the model; any other name is the model and its "html" the page.
bool HT_Make_three_js_html(const std::wstring& name, const Extent3<double>& extent,
                           const wchar_t* tmplName);

// The web page of a vector mesh: the model written as qmo beside the page
// (the page's name with "qmo"), and the page (an output name of another
// extension than "html" or "htm" gets "html"). False, and nothing written,
// for a model without extent; false when the model or the page could not be
// written.
bool GonsA_ToWGL(const GonsA& gonsA, const wchar_t* outName);

// The folder whose "_lib" tree holds the script library as the pages
// address it: "FilePath" / "htm_lib_source" of the suite's settings, else
// the one laid out when the suite was built.
std::wstring HT_Get_script_library();
// Copies the script library into "_lib" of the web output root unless its
// viewer script is there already; false when it is missing afterwards. The
// root folder of the file system is never written to.
bool HT_Install_script_library(const std::wstring& outRoot);
