// JPEG decoder over libjpeg's IJG API (the only user of libjpeg): baseline and
// progressive, one, three or four components, decoded from memory into 32-bit
// R, G, B, A pixels. libjpeg's error exit jumps back here; nothing with a
// destructor lives in the frame that calls setjmp, and libjpeg never writes to stderr.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine_library/formats/content_origin.h"
#include "engine_library/image/image.h"
#include "engine_library/image/image_decoders.h"
#include "platform/log.h"

// After <cstdio>: jpeglib.h uses FILE and size_t without declaring them.
#include <jerror.h>
#include <jpeglib.h>

namespace {

// A progressive file may hold any number of scans, each a pass over the whole
// coefficient buffer; real images use about ten.
constexpr int max_scans = 500;
// The work of all scans together, in 8 x 8 blocks decoded: 64 passes over a
// one-component image of the pixel budget (4.2 million). The usual scans of a
// colour or four-component file of the budget visit 0.9 to 1.6 million; the
// 499 scans a small file may repeat over it would take seconds. A scan that
// costs more a block costs as many more bytes of the file.
constexpr uint64_t max_scan_blocks = 64 * (uint64_t(image_max_pixels) / 64);
// libjpeg's own working memory: the coefficient buffer of a progressive or
// multi-scan file is 2 bytes a sample, 32 MB for four components at the budget.
constexpr long max_work_memory = 64L * 1024 * 1024;

// header: up to the size checks; consuming: a multi-scan file's scans read into
// libjpeg's coefficient buffer (inside jpeg_start_decompress); decoding: rows out.
enum class jpeg_phase : int { header, consuming, decoding };

// Everything the jump target needs is plain data reached through one pointer,
// so its values are well defined after a longjmp.
struct jpeg_job {
  jpeg_error_mgr errors;  // first: libjpeg hands back a pointer to it
  std::jmp_buf jump;
  jpeg_progress_mgr progress;
  jpeg_decompress_struct cinfo;
  jpeg_phase phase;
  bool data_ended;       // the source ran out (libjpeg may still hold some of its bits)
  unsigned missing_from;  // the first row whose data is not in the file; the height when all are
  bool warned;
  char message[JMSG_LENGTH_MAX];  // the error, else the first warning
  const char* refusal;            // our own reason for refusing the file, or null
  bool refusal_logged;            // the refusal's line is already in the log
  int counted_scan;               // the last scan whose blocks are in scan_blocks
  uint64_t scan_blocks;
  const unsigned char* data;
  size_t size;
  s_image* image;
  const char* name;
  unsigned rows_done;
};

jpeg_job* job_of(j_common_ptr cinfo) { return reinterpret_cast<jpeg_job*>(cinfo->err); }

void jump_on_error(j_common_ptr cinfo) {
  jpeg_job* job = job_of(cinfo);
  (*cinfo->err->format_message)(cinfo, job->message);
  std::longjmp(job->jump, 1);
}

// When a file ends inside the scan being decoded row by row, libjpeg reports
// the end of the source as soon as its bit reader looks past it, and goes on
// with a fake end marker. The data really runs out where the entropy decoder
// first needs bits it has not got (its "premature end of data segment"): from
// the top of that iMCU row on, every row is filler. A file that lacks only its
// end marker never gets there and keeps every row. A progressive (or other
// multi-scan) file is read whole before the first row comes out, so the same
// rule is applied while its scans are consumed: the rows below the point where
// its data ran out hold only what earlier scans gave them, or nothing, and are
// missing as they are in a baseline file.
// True when libjpeg's upsampler blends vertically: smooth (fancy) upsampling
// of a component at exactly half the vertical rate, at the full or half
// horizontal rate (its h2v2 and h1v2 filters; other ratios repeat rows).
bool chroma_takes_the_row_below(j_decompress_ptr cinfo) {
  if (!cinfo->do_fancy_upsampling || cinfo->comp_info == nullptr) return false;
  for (int i = 0; i < cinfo->num_components; ++i) {
    const jpeg_component_info& c = cinfo->comp_info[i];
    const bool half_height = c.v_samp_factor * 2 == cinfo->max_v_samp_factor;
    const bool width_kept_or_halved =
        c.h_samp_factor == cinfo->max_h_samp_factor || c.h_samp_factor * 2 == cinfo->max_h_samp_factor;
    if (half_height && width_kept_or_halved) return true;
  }
  return false;
}

void note_end_of_data(jpeg_job* job, int code) {
  if (job->phase == jpeg_phase::header) return;
  if (code == JWRN_JPEG_EOF) job->data_ended = true;
  if (code != JWRN_HIT_MARKER || !job->data_ended) return;
  j_decompress_ptr cinfo = &job->cinfo;
  // Output is never scaled, so an iMCU row is max_v_samp_factor blocks of DCTSIZE rows;
  // input_iMCU_row is the one being decoded.
  unsigned row = unsigned(cinfo->input_iMCU_row) * unsigned(cinfo->max_v_samp_factor) * DCTSIZE;
  // Smooth upsampling of chroma at half the vertical rate (4:2:0, 4:4:0) makes
  // the lower row of each pair from its chroma row and the one below it, so
  // the last row above the missing data takes a quarter of its colour from
  // filler: it is not kept either.
  if (row > 0 && chroma_takes_the_row_below(cinfo)) --row;
  if (row < job->missing_from) job->missing_from = row;
}

// Warnings (level -1) are counted and the first is kept for the log line;
// trace messages are dropped.
void keep_warning(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  jpeg_job* job = job_of(cinfo);
  note_end_of_data(job, cinfo->err->msg_code);
  if (!job->warned) {
    (*cinfo->err->format_message)(cinfo, job->message);
    job->warned = true;
  }
  ++cinfo->err->num_warnings;
}

void no_output(j_common_ptr) {}

// libjpeg calls this before each iMCU row it consumes and each row it hands
// out. A scan is charged its blocks as it begins, before any of them is decoded.
void limit_scans(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  jpeg_job* job = job_of(cinfo);
  if (d->input_scan_number > max_scans) {
    std::snprintf(job->message, sizeof job->message, "more than %d scans", max_scans);
    std::longjmp(job->jump, 1);
  }
  if (d->input_scan_number == job->counted_scan) return;
  job->counted_scan = d->input_scan_number;
  for (int i = 0; i < d->comps_in_scan; ++i) {
    const jpeg_component_info* c = d->cur_comp_info[i];
    if (c) job->scan_blocks += uint64_t(c->width_in_blocks) * c->height_in_blocks;
  }
  if (job->scan_blocks > max_scan_blocks) {
    std::snprintf(job->message, sizeof job->message, "%d scans decode more than %llu blocks of 8 x 8",
                  d->input_scan_number, static_cast<unsigned long long>(max_scan_blocks));
    std::longjmp(job->jump, 1);
  }
}

// Kept out of the setjmp frame: s_image_info owns a string.
bool alloc_jpeg_image(s_image* image, uint32_t kind, unsigned width, unsigned height, const char* name) {
  s_image_info info;
  info.kind = kind;
  info.width = uint16_t(width);
  info.height = uint16_t(height);
  info.name = name;
  return s_image::alloc(info, image);
}

uint8_t times_255(unsigned a, unsigned b) { return uint8_t((a * b + 127) / 255); }

// CMYK as libjpeg gives it back, taken as inverted values (255 = no ink) with or
// without Adobe's marker: four-component files are written that way, and other
// readers take unmarked ones alike (reading them as ink shows the negative).
// Red is what cyan and black leave of white: C * K / 255 with inverted values.
void cmyk_to_rgba(const uint8_t* src, uint8_t* dst, unsigned width) {
  for (unsigned x = 0; x < width; ++x, src += 4, dst += 4) {
    const unsigned c = src[0], m = src[1], y = src[2], k = src[3];
    dst[0] = times_255(c, k);
    dst[1] = times_255(m, k);
    dst[2] = times_255(y, k);
    dst[3] = 255;
  }
}

// The setjmp frame: only the job pointer and PODs. Returns true when an image
// (complete or with the rows decoded so far) is in job->image.
bool run_jpeg_job(jpeg_job* job) {
  j_decompress_ptr cinfo = &job->cinfo;
  std::memset(cinfo, 0, sizeof *cinfo);
  cinfo->err = jpeg_std_error(&job->errors);
  job->errors.error_exit = jump_on_error;
  job->errors.emit_message = keep_warning;
  job->errors.output_message = no_output;
  job->progress.progress_monitor = limit_scans;
  job->phase = jpeg_phase::header;

  if (setjmp(job->jump)) {
    // A header-pass error fails the load; a decode-pass error keeps the rows so far.
    const bool keep = job->phase == jpeg_phase::decoding;
    jpeg_destroy_decompress(cinfo);
    return keep;
  }
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = max_work_memory;
  cinfo->progress = &job->progress;
  jpeg_mem_src(cinfo, job->data, static_cast<unsigned long>(job->size));
  jpeg_read_header(cinfo, TRUE);

  const unsigned width = cinfo->image_width;
  const unsigned height = cinfo->image_height;
  // Before jpeg_start_decompress: for a progressive file it makes the whole
  // coefficient buffer and reads every scan into it.
  if (!check_image_size(job->name, width, height)) {
    job->refusal_logged = true;
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  uint32_t kind = image_kind_none;
  bool cmyk = false;
  switch (cinfo->num_components) {
    case 1:
      // Shown as grey: g, g, g, 255.
      kind = image_kind_grey;
      cinfo->out_color_space = JCS_EXT_RGBA;
      break;
    case 3:
      kind = image_kind_jpeg_rgb;
      cinfo->out_color_space = JCS_EXT_RGBA;
      break;
    case 4:
      // Converted to R, G, B, 255: raw CMYK bytes are never shown as colours.
      kind = image_kind_rgba;
      cinfo->out_color_space = JCS_CMYK;
      cmyk = true;
      break;
    default:
      job->refusal = "only 1, 3 or 4 colour components are read";
      jpeg_destroy_decompress(cinfo);
      return false;
  }
  job->missing_from = height;
  job->phase = jpeg_phase::consuming;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != width || cinfo->output_height != height || cinfo->output_components != 4) {
    job->refusal = "unexpected output layout";
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  if (!alloc_jpeg_image(job->image, kind, width, height, job->name)) {
    job->refusal = "out of memory";
    jpeg_destroy_decompress(cinfo);
    return false;
  }

  // A multi-scan file was read whole by start_decompress (missing_from already
  // says where its data ran out); a single scan is decoded as its rows are read.
  job->phase = jpeg_phase::decoding;
  // The CMYK row lives in libjpeg's pool, so a jump out frees it with the decompressor.
  JSAMPARRAY cmyk_row =
      cmyk ? (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, width * 4, 1) : nullptr;
  const size_t stride = size_t(width) * 4;
  // Past the end of the data libjpeg would go on with made-up rows: keep the real ones only.
  while (cinfo->output_scanline < job->missing_from) {
    uint8_t* target = job->image->pixels + size_t(cinfo->output_scanline) * stride;
    JSAMPROW row = cmyk ? cmyk_row[0] : target;
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) break;
    if (cmyk) cmyk_to_rgba(cmyk_row[0], target, width);
    job->rows_done = cinfo->output_scanline < job->missing_from ? cinfo->output_scanline : job->missing_from;
  }
  // The read that decodes the iMCU row where the data ends may already have handed
  // out that row's first line, filler included: back to zero, as the rows never read are.
  if (job->rows_done < cinfo->output_scanline) {
    std::memset(job->image->pixels + size_t(job->rows_done) * stride, 0,
                size_t(cinfo->output_scanline - job->rows_done) * stride);
  }
  jpeg_destroy_decompress(cinfo);
  return true;
}

}  // namespace

bool decode_jpeg_image(const unsigned char* data, size_t size, const char* name, s_image* image) {
  image->free();
  if (!data || size == 0) {
    platform::log_line("IMAGE", "%s: empty JPEG data", name);
    return false;
  }
  jpeg_job* job = new jpeg_job;
  std::memset(static_cast<void*>(job), 0, sizeof *job);
  job->data = data;
  job->size = size;
  job->image = image;
  job->name = name;
  const bool kept = run_jpeg_job(job);
  if (!kept) {
    if (!job->refusal_logged) {
      platform::log_line("IMAGE", "%s: %s%s", name, job->refusal ? job->refusal : job->message,
                         content_origin_note().c_str());
    }
    image->free();
  } else if (job->rows_done < image->height) {
    platform::log_line("IMAGE", "%s: %s; rows %u and below are missing", name,
                       job->message[0] ? job->message : "decoding stopped", job->rows_done);
  } else if (job->warned) {
    platform::log_line("IMAGE", "%s: %s", name, job->message);
  }
  delete job;
  return kept;
}

namespace {

struct jpeg_size_job {
  jpeg_error_mgr errors;  // first: libjpeg hands back a pointer to it
  std::jmp_buf jump;
  jpeg_decompress_struct cinfo;
};

void jump_on_size_error(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<jpeg_size_job*>(cinfo->err)->jump, 1); }

void ignore_message(j_common_ptr, int) {}

// The setjmp frame: only the job pointer and PODs.
bool run_size_job(jpeg_size_job* job, const unsigned char* data, size_t size, unsigned* width, unsigned* height) {
  j_decompress_ptr cinfo = &job->cinfo;
  cinfo->err = jpeg_std_error(&job->errors);
  job->errors.error_exit = jump_on_size_error;
  job->errors.emit_message = ignore_message;
  job->errors.output_message = no_output;
  if (setjmp(job->jump)) {
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = max_work_memory;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  // The decoder never scales, so its output is the header's size.
  *width = cinfo->image_width;
  *height = cinfo->image_height;
  jpeg_destroy_decompress(cinfo);
  return true;
}

}  // namespace

bool read_jpeg_size(const unsigned char* data, size_t size, unsigned* width, unsigned* height) {
  if (!data || size == 0) return false;
  jpeg_size_job* job = new jpeg_size_job;
  std::memset(static_cast<void*>(job), 0, sizeof *job);
  const bool read = run_size_job(job, data, size, width, height);
  delete job;
  return read;
}
