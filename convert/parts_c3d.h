// PartsA_C3D: a drawing model that reads itself from a file and writes
// itself to one, choosing the format by the extension (or, for another
// extension, by the root element of an XML file) and handing the work to
// the format readers and writers. Every model read or written is also kept
// as qpx text in the suite's private temporary tree; with the setting
// "PartsAry\Convert3D" / "UseCacheQPX" on, a later read of an unchanged
// source takes that text instead.
//
// A cache entry is named after the source's file name, a hash of its full
// path and its size, so that same-named files in two folders never share
// one; it counts as current while its modification time lies within 3
// seconds of the source's. A file that cannot be read gives 0 and writes no
// cache. Formats whose readers or writers are not part of the suite yet
// answer 0 (not supported) through the same entries.
#pragma once

#include <string>

#include "model/parts_array.h"

class PartsA_C3D : public PartsA {
 public:
  PartsA_C3D() = default;
  PartsA_C3D(const PartsA_C3D&) = default;
  PartsA_C3D& operator=(const PartsA_C3D&) = default;
  PartsA_C3D& operator=(const PartsA& other);
  ~PartsA_C3D() override = default;

  // 1 when the lower-cased extension can be read (stl, dxf, wrl, 3ds, obj,
  // qmo, off, svg, qpx) or written (stl, dxf, 3ds, obj, qmo, off, dae, svg,
  // qpx).
  static int IsSupportLoad(const wchar_t* pathName);
  static int IsSupportSave(const wchar_t* pathName);
  static int GetUseCache();
  // Whether ExportVRM writes the model as VRML 1.0: only the packager does,
  // switching it on once at start; elsewhere "wrl" is left to the mesh
  // writers and ExportVRM gives 0.
  static void SetWriteVRM(bool on);
  static int SetUseCache(const int use);
  // The cache file of a source (a qpx source is its own cache); its folder
  // is made on the way and registered for removal at the program's end.
  static std::wstring GetCacheName(const wchar_t* pathName);
  // The file a read of pathName should open: the cache when the setting is
  // on and the cache is current (a stale cache is deleted), else the path.
  static std::wstring GetReadName(const wchar_t* pathName);

  // Replaces the model by the file's content (name: the file read, the
  // cache's path when it was served from the cache) and caches it; 0, the
  // model empty, when the file cannot be read or its format is unknown.
  virtual int Import(const wchar_t* pathName);
  // Which previews a write of the cache makes: the cache's and the
  // source's (one picture where both look alike), the cache's only, or none
  // (the caller makes them, sharing its own picture).
  enum class CachePreviews { both, cacheOnly, none };
  // The same; with sourcePreview false the source's preview is left to the
  // caller (the cache's own is made all the same).
  int Import(const wchar_t* pathName, bool sourcePreview);
  int Import(const wchar_t* pathName, CachePreviews previews);
  // Writes the model in the path's format and caches it; 0 when nothing
  // was written.
  virtual int Export(const wchar_t* pathName);
  // The same, the cache with the previews asked for.
  int Export(const wchar_t* pathName, CachePreviews previews);
  // Ridge information: with force 0 nothing is done (1) for a model that
  // is flat on any axis or already has ridges; 0 for a model without faces.
  virtual int MakeEdge(const int force);
  // Lines along every face's sides, for a model without lines and ridges. 1.
  virtual int MakeWire();
  // The model with its ridges as the cache of pathName, and the previews of
  // both; 0 when the path is its own cache or nothing could be written.
  virtual int WriteCache(const wchar_t* pathName) const;
  // The same; with sourcePreview false only the cache file's preview.
  int WriteCache(const wchar_t* pathName, bool sourcePreview) const;
  int WriteCache(const wchar_t* pathName, CachePreviews previews) const;

  virtual int ImportSTL(const wchar_t* pathName);
  virtual int ImportDXF(const wchar_t* pathName);
  virtual int ImportVRM(const wchar_t* pathName);
  virtual int Import3DS(const wchar_t* pathName);
  virtual int ImportOBJ(const wchar_t* pathName);
  virtual int ImportOFF(const wchar_t* pathName);
  virtual int ImportX3D(const wchar_t* pathName);
  virtual int ImportNXR(const wchar_t* pathName);
  virtual int ImportDAE(const wchar_t* pathName);
  virtual int ImportSVG(const wchar_t* pathName);
  virtual int Import_qx(const wchar_t* pathName);
  virtual int ExportSTL(const wchar_t* pathName) const;
  virtual int ExportDXF(const wchar_t* pathName) const;
  virtual int ExportVRM(const wchar_t* pathName) const;
  virtual int Export3DS(const wchar_t* pathName) const;
  virtual int ExportOBJ(const wchar_t* pathName) const;
  virtual int ExportOFF(const wchar_t* pathName) const;
  virtual int ExportX3D(const wchar_t* pathName) const;
  virtual int ExportNXR(const wchar_t* pathName) const;
  virtual int ExportDAE(const wchar_t* pathName) const;
  virtual int ExportSVG(const wchar_t* pathName) const;
  virtual int Export_qx(const wchar_t* pathName) const;
  // The qpx file by path: 0 for another extension, a file that cannot be
  // read or a text that is refused (the model then empty).
  virtual int ImportTxt(const wchar_t* pathName);
  virtual int ExportTxt(const wchar_t* pathName) const;
};
