// libjpeg reports errors through error_exit, which must not return: ours jumps
// back into compress. Nothing with a destructor lives between setjmp and the jump.
#include "tools/lib/jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// After <cstdio>: jpeglib.h uses FILE and size_t without declaring them.
#include <jpeglib.h>

#include "platform/log.h"

namespace tools {

namespace {

// base comes first so the error pointer libjpeg passes back can be cast to the whole struct.
struct error_manager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Formats the message before jumping, while cinfo still holds the error's details.
void on_error(j_common_ptr cinfo) {
  error_manager* errors = reinterpret_cast<error_manager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// Drops warnings and trace messages instead of printing them.
void on_message(j_common_ptr) {}

struct sample_layout {
  int width, height, components;
  s_jpeg_settings settings;
};

// Returns the malloc'ed buffer (or null) and its size; rows hold the layout's components.
bool compress(const unsigned char* samples, const sample_layout& layout, unsigned char** buffer, unsigned long* size,
              char* message) {
  jpeg_compress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  error_manager errors;
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = on_error;
  errors.base.output_message = on_message;
  errors.message[0] = '\0';
  // setjmp returns nonzero only when on_error jumps here: the compressor is destroyed and the
  // message copied out. A buffer jpeg_mem_dest already allocated is left for the caller to free.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
    return false;
  }
  jpeg_create_compress(&cinfo);
  // libjpeg allocates and grows the output buffer with malloc, which is why the callers release it
  // with std::free.
  jpeg_mem_dest(&cinfo, buffer, size);
  cinfo.image_width = JDIMENSION(layout.width);
  cinfo.image_height = JDIMENSION(layout.height);
  cinfo.input_components = layout.components;
  // One component is grey, three are RGB, and anything else is CMYK; the entry points pass only 1,
  // 3 or 4.
  cinfo.in_color_space = layout.components == 1 ? JCS_GRAYSCALE : layout.components == 3 ? JCS_RGB : JCS_CMYK;
  // The defaults overwrite every parameter, so they must come before quality and the overrides
  // that follow.
  jpeg_set_defaults(&cinfo);
  // Force-baseline TRUE keeps the quantisation values within 8 bits.
  jpeg_set_quality(&cinfo, layout.settings.quality, TRUE);
  // The integer transform: the same coefficients on every machine.
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.optimize_coding = FALSE;
  // CMYK keeps the Adobe marker the defaults chose; JFIF describes grey and YCbCr only.
  if (layout.components != 4) cinfo.write_JFIF_header = TRUE;
  if (layout.components == 4 && !layout.settings.adobe_marker) cinfo.write_Adobe_marker = FALSE;
  cinfo.restart_in_rows = layout.settings.restart_in_rows;
  // Component 0 is luma once RGB is converted to YCbCr, so only colour input takes these sampling
  // factors.
  if (layout.components == 3) {
    cinfo.comp_info[0].h_samp_factor = layout.settings.luma_h;
    cinfo.comp_info[0].v_samp_factor = layout.settings.luma_v;
  }
  if (layout.settings.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = size_t(layout.width) * size_t(layout.components);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg takes non-const rows; here it only reads them.
    JSAMPROW row = const_cast<JSAMPROW>(samples + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

// Alpha is dropped and the other settings keep their defaults; out is left untouched on failure.
bool encode_jpeg(const s_canvas& image, int quality, const char* label, std::string* out) {
  if (image.width() <= 0 || image.height() <= 0) {
    platform::log_line("TOOLS", "%s: nothing to compress", label);
    return false;
  }
  std::vector<unsigned char> rgb;
  rgb.reserve(image.pixels().size() * 3);
  for (const s_rgba& c : image.pixels()) rgb.insert(rgb.end(), {c.r, c.g, c.b});
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {};
  s_jpeg_settings settings;
  settings.quality = quality;
  const bool ok = compress(rgb.data(), {image.width(), image.height(), 3, settings}, &buffer, &size, message);
  if (ok) out->assign(reinterpret_cast<const char*>(buffer), size);
  // Freed on both paths, because the destination may have allocated before an error.
  std::free(buffer);
  if (!ok) platform::log_line("TOOLS", "%s: JPEG compressor: %s", label, message);
  return ok;
}

std::string encode_jpeg_samples(int width, int height, int components, const std::vector<uint8_t>& samples,
                                const s_jpeg_settings& settings) {
  // The sample count must equal width × height × components exactly; on failure an empty string is
  // returned and logged.
  if (width <= 0 || height <= 0 || (components != 1 && components != 3 && components != 4) ||
      samples.size() != size_t(width) * size_t(height) * size_t(components)) {
    platform::log_line("TOOLS", "JPEG samples: %d x %d x %d does not match %zu bytes", width, height, components,
                       samples.size());
    return {};
  }
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {};
  std::string out;
  if (compress(samples.data(), {width, height, components, settings}, &buffer, &size, message))
    out.assign(reinterpret_cast<const char*>(buffer), size);
  else
    platform::log_line("TOOLS", "JPEG samples: the compressor: %s", message);
  std::free(buffer);
  return out;
}

}  // namespace tools
