// The outside image converter: ImageMagick's "convert", which reads the
// picture formats the own readers do not (Photoshop files and the like).
// It is used only when the "convert" found on the search path says it is
// ImageMagick; it is started with an argument vector, never through a
// command interpreter, and is given absolute paths only, so that no file
// name is ever read as an option or as a format prefix ("msl:", "-x.png").
// It reads the first picture of a source (the composite of a layered file).
// Each command line goes to the standard error stream before the start; an
// exit status other than 0 goes there and to the trace log.
#pragma once

#include <cstdint>
#include <string>

// The converter program when the "convert" on the search path is
// ImageMagick (its "-version" says so); empty otherwise. The answer is kept
// per program path for the life of the process.
std::wstring im_convert_program();

// Converts dib_path into a 32-bit BMP with alpha in the suite's dated
// temporary folder, "<file name>.bmp" or the first free "<file name>.NNN.bmp"
// (the name is taken by creating the file), at width resize_w (height by the
// aspect ratio) when resize_w is 1 or more. The path of that BMP, which the
// caller removes; empty, with nothing left behind, when the converter is
// missing or failed.
std::wstring im_convert_bmp(const std::wstring& dib_path, std::int32_t resize_w);

// Converts dib_path into out_path, in the format of out_path's extension.
// True when the converter ended with status 0 and out_path exists.
bool im_convert_to(const std::wstring& dib_path, const std::wstring& out_path);
