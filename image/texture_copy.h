// Texture copies and the texture table. A material names its texture by the
// path the image had where the model was made; to keep such names usable,
// every texture drawn or exported is copied into the suite's temporary tree
// and converted so that a PNG and a TGA copy exist, and a table records per
// texture (its full path) its title (the file name without folder and
// extension) and where its copies lie. A model that later names a texture
// no longer at its path still gets a picture from the table: the texture's
// own, never that of another file of the same name.
//
// The tree, shared by every program of the suite for the user, lies in the
// user's private temporary tree:
//   Tex_Path/Tex_Path.csv     the table (columns Name, Path, PNG, TGA, then
//                             any the code does not know, kept as they are)
//   Tex_Path/Log/             backups of the table, one per minute changed
//   Tex_Path/DIB/PNG, TGA     the PNG and TGA copies
//   Tex_Path/DIB/OTH          other textures, copied as they are, and the
//                             copy log CopyDIB.txt, newest lines first
// Below PNG, TGA and OTH each texture's copies lie in a folder of its own,
// named by a short digest of the texture's full path.
// Each change of the table is made under the file's lock on what the file
// holds at that moment, and replaces it through a temporary file, so that
// programs changing it at once lose no row and a table that cannot be read
// is never overwritten. A copy is named after its source file: the PNG copy
// of wood.bmp is wood.bmp.png, of wood.jpg wood.jpg.png, of wood.png itself
// wood.png (each in the folder of its texture).
#pragma once

#include "document/csv_document.h"

#include <functional>
#include <memory>
#include <string>

class Image;

// One row of the table.
class TextureTo_1 : public qDocCSV1 {
 public:
  TextureTo_1() = default;
  TextureTo_1(const TextureTo_1&) = default;
  TextureTo_1& operator=(const TextureTo_1&) = default;
  ~TextureTo_1() override = default;

  // 1 "Name", 2 "Path", 3 "PNG", 4 "TGA" (exact), otherwise 0.
  long GetFieldNo(const std::wstring& fieldName) override;
  // Fields 1 to 4 are set (true); any other value is kept as unknown data
  // (false).
  bool SetDataCSV(const std::wstring& fieldData, long fieldNo) override;
  // "Name,Path,PNG,TGA"; the four values as CSV fields; the name.
  std::wstring MakeHead() override;
  std::wstring MakeCSV1() override;
  std::wstring GetSortKey() override;

  virtual std::wstring GetName() const { return m_name; }
  virtual std::wstring GetPath() const { return m_path; }
  virtual std::wstring GetPathPNG() const { return m_png; }
  virtual std::wstring GetPathTGA() const { return m_tga; }
  virtual bool SetName(const std::wstring& name);
  virtual bool SetPath(const std::wstring& path);
  virtual bool SetPathPNG(const std::wstring& path);
  virtual bool SetPathTGA(const std::wstring& path);

 private:
  std::wstring m_name;
  std::wstring m_path;
  std::wstring m_png;
  std::wstring m_tga;
};

// The table.
class TextureToPath : public qDocCSV {
 public:
  TextureToPath() = default;
  ~TextureToPath() override = default;

  // The rows are typed: the header names choose the fields.
  bool Import() override { return ImportCSV(); }
  bool Export() override { return ExportCSV(); }
  std::unique_ptr<qDocCSV1> GetRegBuffer() override;

  // The table file (its folder is made).
  virtual std::wstring GetPathTTP();
  // Loads the table file under its lock, first making it (a header line)
  // when it does not exist. False, the table empty, when it cannot be read.
  virtual bool Read();
  // Changes the table file: under the file's exclusive lock the file is read
  // into this table, `change` edits it and answers whether it changed
  // anything, and only then is the table written back through a temporary
  // file. The file is made when missing. False, the file untouched, when it
  // could not be read or written; the table then holds what was read.
  virtual bool Update(const std::function<bool(TextureToPath&)>& change);
  // Every row of reg's texture goes (the same full path; for a row without
  // a path, the same name), then reg is appended; false for null.
  virtual bool Reg(std::unique_ptr<TextureTo_1> reg);
  // The first row with that name; null when none. The table owns it.
  virtual TextureTo_1* GetTT1(const std::wstring& name) const;
  // The first row of the texture at that path (compared as full paths:
  // absolute, "." and ".." resolved); null when none.
  virtual TextureTo_1* GetTT1Path(const std::wstring& path) const;
  // Empties the PNG and TGA fields whose files are gone (the file is not
  // written); true.
  virtual bool CheckCopy();

 private:
  bool FromBytes(const std::string& bytes);
  std::string ToBytes();
};

class TextureCopy {
 public:
  TextureCopy() = default;
  virtual ~TextureCopy() = default;

  // The copy folder Tex_Path/DIB (made); srcDIB is not used.
  virtual std::wstring GetCopyPath(const std::wstring& srcDIB);
  // srcDIB's folder in the copy folder with the file name of srcDIB.
  virtual std::wstring GetCopyName(const std::wstring& srcDIB);
  // srcDIB's folders in the folders OTH, TGA and PNG (made) with the file
  // name of srcDIB; the TGA and PNG copies add their extension to the name
  // unless it has it already (any letter case), which then becomes lower
  // case.
  virtual std::wstring GetCopyNameOTH(const std::wstring& srcDIB);
  virtual std::wstring GetCopyNameTGA(const std::wstring& srcDIB);
  virtual std::wstring GetCopyNamePNG(const std::wstring& srcDIB);
  // The file to load for drawing: the texture itself when it exists and the
  // image readers take it, else its PNG copy (found through the table for a
  // texture that is gone); srcDIB itself when there is no usable copy.
  virtual std::wstring GetDrawPath(const std::wstring& srcDIB);
  // Copies the texture into the copy folders, converts it so that its PNG
  // and TGA copies exist, writes the log lines and registers its row. True
  // when something was copied or converted, or its row was new; false for a
  // missing file, for a file that is no picture (Image_IsPictureFile: nothing
  // of it enters the tree) and for a texture whose copies were all current.
  virtual bool Copy(const std::wstring& srcDIB);
  // Writes cpyDIB as srcDIB converted into cpyDIB's format, with srcDIB's
  // modification time. False when either format is not supported, the copy
  // already carries srcDIB's time, or loading or saving failed.
  virtual bool ConvertImage(const std::wstring& srcDIB, const std::wstring& cpyDIB);
  // The file the table gives for a texture: the row of its path (for a
  // bare name without a folder, the first row of that title), its source,
  // PNG or TGA copy, the first that exists; srcDIB when there is no row or
  // none of the row's files exists.
  virtual std::wstring GetPathTTP(const std::wstring& srcDIB);
  // The process-wide table, read afresh. What it holds is good until the
  // next call of any operation here.
  virtual TextureToPath* GetTTP();
  // Tidies the table: rows whose files are all gone go, rows whose source
  // exists but lacks a copy are copied again, and of two neighbouring rows
  // of one texture the one whose source is gone goes (the later when both
  // exist). True.
  virtual bool CheckTTP();
  // Copies the table into Log as Tex_Path_<yyyymmdd_HHMM of its
  // modification>.csv; false when that backup exists or the copy failed.
  virtual bool BackupTTP();
  // The backup name to use: backTTP.
  virtual std::wstring GetBackNameTTP(const std::wstring& backTTP);

  // The file to load for a texture name: copied once per name and process
  // (Copy, then GetDrawPath), then answered from memory. Safe from several
  // threads.
  static std::wstring GetDrawName(const std::wstring& srcDIB);

  // Where a conversion has the preview pictures of the source and the copy
  // refreshed; the 2D output layer, which writes them, installs its writer.
  using ThumbnailMaker = std::function<void(const std::wstring& fileName, const Image& img)>;
  static void SetThumbnailMaker(ThumbnailMaker maker);
};
