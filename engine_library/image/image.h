// Decoded images: s_image (32-bit pixels R, G, B, A, rows from the top), the info
// record a load asks for, the reference-counted holder the texture store keeps,
// and the loader that picks the GIF, TGA or JPEG decoder by the name's extension.
// Owns the pixel buffers (C allocator, zero-filled); knows nothing of the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// [pixel kinds and flags]
constexpr uint32_t image_kind_none = 0;    // makes allocation fail
constexpr uint32_t image_kind_mapped = 1;  // colour-mapped or opaque GIF
constexpr uint32_t image_kind_grey = 2;
constexpr uint32_t image_kind_16bit = 3;
constexpr uint32_t image_kind_jpeg_rgb = 5;  // three-component JPEG
constexpr uint32_t image_kind_rgba = 6;  // true colour with alpha, GIF with transparency, CMYK JPEG, blank store images
constexpr uint32_t image_flag_alpha = 1;  // flags bit 0: the alpha channel is meaningful

// Widths and heights of 0 or above this fail every load and allocation.
constexpr unsigned image_max_edge = 16384;
// Pixels one image may hold: 2^22 (2048 x 2048, 16 MB as R, G, B, A), more than
// eight full 800 x 600 screens. The decoders check it from the file's header
// before they make any buffer, so a small file cannot claim gigabytes.
constexpr uint32_t image_max_pixels = uint32_t(1) << 22;

// [image info]
// What a load is asked for (the name) and what a decoded image describes.
struct s_image_info {
  uint32_t kind = image_kind_none;
  uint16_t width = 0;
  uint16_t height = 0;
  uint32_t reserved[2] = {0, 0};
  uint32_t flags = 0;
  float gamma = 1.0f;
  float aspect = 1.0f;  // pixel aspect ratio; only a TGA extension area changes it
  std::string name;
};

// [image]
// Move-only; the destructor frees the buffer.
class s_image {
 public:
  s_image() = default;
  ~s_image() { free(); }
  s_image(const s_image&) = delete;
  s_image& operator=(const s_image&) = delete;
  s_image(s_image&& other) noexcept;
  s_image& operator=(s_image&& other) noexcept;

  // Copies the info and allocates width * height * 4 zero-filled bytes (a buffer
  // already held is freed first). False, with no buffer, when the kind is 0, the
  // size is not image_size_allowed, or the allocation fails.
  static bool alloc(const s_image_info& info, s_image* image);
  // Frees the buffer; the fields stay as they were, pixels becomes null.
  void free();

  // The info this image was allocated with (the name included).
  s_image_info info() const;
  size_t byte_size() const { return size_t(width) * height * 4; }

  uint8_t* pixels = nullptr;  // width * height * 4 bytes, or null
  uint32_t kind = image_kind_none;
  uint16_t width = 0;
  uint16_t height = 0;
  uint32_t reserved[2] = {0, 0};
  uint32_t flags = 0;
  float gamma = 1.0f;
  float aspect = 1.0f;
  std::string name;
};

// [holder]
// One per decoded image in the texture store. The owner is the store, opaque here.
struct s_image_holder {
  int ref_count = 0;  // 0 when made; the store counts its users
  void* owner = nullptr;
  s_image image;
};

// [size rules]
// Each edge 1..image_max_edge and at most image_max_pixels in all.
bool image_size_allowed(unsigned width, unsigned height);
// image_size_allowed, with one line "IMAGE: <name>: image is <w>x<h>, ..." when not.
bool check_image_size(const char* name, unsigned width, unsigned height);

// [loading]
// Decodes the file info.name (a data path) with the decoder its extension names:
// the text after the last "." (the whole name when there is none), its first
// three characters compared exactly with "gif", "tga", "jpg". Returns a new
// holder (count 0, the given owner; delete it to free it) or null after one log
// line "IMAGE: <file>: <reason>".
// A gate, when given, is asked with the size the file's header declares before
// anything is decoded; when it says no, null is returned and the gate has
// logged why (a file whose header cannot be read goes to its decoder, which fails).
class s_image_size_gate {
 public:
  virtual bool allow(const char* name, unsigned width, unsigned height) = 0;

 protected:
  ~s_image_size_gate() = default;
};
s_image_holder* load_image_file(const s_image_info& info, void* owner, s_image_size_gate* gate = nullptr);

// Looks beside the holder's image for a mask (for data\img\tree.jpg:
// data\img\_tree.gif, data\img\_tree.tga, data\img\tre_.gif, data\img\tre_.tga)
// and, when the first that loads has the image's size, gives its red channel to
// the image's alpha. Candidates that do not exist are skipped without a log line.
// A candidate's size is read from its header first: one whose header gives
// another size is never decoded (one line), and ends the search as a decoded
// mask of another size would.
void apply_alpha_mask(void* owner, s_image_holder* holder);

// [pixel copies]
// Image alpha = mask red, pixel by pixel, and flag bit 0 set. False (nothing
// done) when either has no pixels or their sizes differ.
bool copy_alpha(s_image_holder* image, const s_image_holder* mask);

// Copies a width x height rectangle of 32-bit pixels row by row, from
// source (x, y) with a pitch in bytes to destination (x, y) with a pitch in pixels.
// The caller keeps both rectangles inside their buffers.
void copy_pixels_rect(const void* source, int source_x, int source_y, int source_pitch_bytes, void* destination,
                      int destination_x, int destination_y, int width, int height, int destination_pitch_pixels);
