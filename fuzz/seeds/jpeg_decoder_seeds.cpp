// Writes the seed corpus of the JPEG decoder fuzz target into the folder given
// as the first argument: tiny images compressed with libjpeg in one, three and
// four components, baseline and progressive, and progressive files cut short,
// with a scan repeated, or claiming a size past the pixel budget.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"
#include "testkit/hostile_media.h"
#include "tools/lib/jpeg_writer.h"

namespace {

std::vector<uint8_t> picture(int w, int h, int components) {
  std::vector<uint8_t> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < components; ++k) out.push_back(uint8_t((x * 16 + y * 8 + k * 60) & 0xFF));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using tools::encode_jpeg_samples;
  std::vector<std::string> seeds = {
      encode_jpeg_samples(16, 16, 3, picture(16, 16, 3), {75}),
      encode_jpeg_samples(9, 7, 3, picture(9, 7, 3), {50, true}),
      encode_jpeg_samples(8, 8, 1, picture(8, 8, 1), {90}),
      encode_jpeg_samples(12, 10, 1, picture(12, 10, 1), {60, true}),
      encode_jpeg_samples(8, 8, 4, picture(8, 8, 4), {80}),
  };
  const std::string progressive = encode_jpeg_samples(24, 24, 3, picture(24, 24, 3), {70, true});
  seeds.push_back(progressive.substr(0, progressive.size() * 2 / 3));
  seeds.push_back(velmora_test::jpeg_with_last_scan_repeated(progressive, 3));
  seeds.push_back(velmora_test::jpeg_with_size(progressive, 4096, 2048));
  return velmora_fuzz::write_seeds(argc, argv, seeds, ".jpg");
}
