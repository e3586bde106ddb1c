// Texture references of model files. When a model is read, a stored texture
// path (a bare name beside the model, a path relative to it, an absolute
// path from the machine that wrote it, with either slash) is turned into a
// path that exists where possible; when a model is written, a texture path
// is turned into the reference to store. Comparisons are exact.
#pragma once

#include <string>

class GonsA;

// The first that exists of: the reference itself (beside the model when it
// has no folder part); the model's folder with the reference's file name;
// that name normalised; the model's folder with the whole reference,
// normalised; a file of that name anywhere below the model's folder
// (shallower folders first). Otherwise the fourth, which does not exist.
// GetTexturePath takes a file found below the folder only when it is the
// only one of that name; GetTextureFullPath takes the first.
std::wstring GetTexturePath(const std::wstring& docPath, const std::wstring& tex_Path);
std::wstring GetTextureFullPath(const std::wstring& docPath, const std::wstring& tex_Path);

// The reference to store for the model file docPath: a texture in the
// model's folder or below it as its path relative to that folder with "/"
// ("wood.png", "tex/wood.png"), which every program resolves next to the
// model; any other as it is; empty for empty.
std::wstring GetSaveTextureName(const std::wstring& docPath, const std::wstring& tex_Path);
std::wstring GetSaveTexturePath(const std::wstring& docPath, const std::wstring& tex_Path);

// A copy of the model whose textures are resolved against the model's own
// name (the file it was read from); unchanged when the model has no name.
GonsA GonsA_SetTexturePath(const GonsA& gnsa_);
// A copy of the model whose textures are the references to store in outName.
GonsA GonsA_SetSaveTexturePath(const GonsA& gonsAry, const std::wstring& outName);
