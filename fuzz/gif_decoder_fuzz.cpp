// Fuzz target for the GIF decoder (see image_decoder_fuzz.h for what is checked).
#include "fuzz/image_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return velmora_fuzz::fuzz_image_decoder(decode_gif_image, read_gif_size, "fuzz.gif", data, size);
}
