// Fuzz target for the TGA decoder (see image_decoder_fuzz.h for what is checked).
#include "fuzz/image_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return velmora_fuzz::fuzz_image_decoder(decode_tga_image, read_tga_size, "fuzz.tga", data, size);
}
