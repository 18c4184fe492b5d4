// The three decoders over bytes in memory (load_image_file reads the file whole
// and hands its bytes here; the fuzz targets and benchmarks call them directly).
// Each keeps its working state in a per-call struct, so no reset is needed between loads.
#pragma once

#include <cstddef>

class s_image;

// [decoders]
// On success *image holds the decoded pixels and its kind, size, flags, gamma,
// aspect and name (= name), and true is returned. On failure one line
// "IMAGE: <name>: <reason>" is logged, *image is left without pixels, and false
// is returned. name only labels the image and the log line.
bool decode_gif_image(const unsigned char* data, size_t size, const char* name, s_image* image);
bool decode_tga_image(const unsigned char* data, size_t size, const char* name, s_image* image);
bool decode_jpeg_image(const unsigned char* data, size_t size, const char* name, s_image* image);

// [header sizes] The width and height a GIF's first image or a TGA's header
// gives, read without decoding anything (the mask search compares them with its
// image's before it decodes). False, with nothing logged, when the header cannot
// be read that far; the decoder then gives the reason. The texture store
// checks the decoded-pixel budgets with them before it decodes.
bool read_gif_size(const unsigned char* data, size_t size, unsigned* width, unsigned* height);
bool read_tga_size(const unsigned char* data, size_t size, unsigned* width, unsigned* height);
// The JPEG's frame size, from libjpeg's header pass alone (no scan is read).
bool read_jpeg_size(const unsigned char* data, size_t size, unsigned* width, unsigned* height);
