// make_sounds OUTPUT_FOLDER: synthesizes the demo's sounds (the looping
// menu and level music and the effects), encodes them as Ogg Vorbis, then decodes every
// file back through the platform audio layer and checks its length.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/log.h"
#include "tools/lib/ogg_writer.h"
#include "tools/lib/synth.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    platform::log_line("TOOLS", "usage: make_sounds OUTPUT_FOLDER");
    return 2;
  }
  const std::string folder = argv[1];
  if (!tools::write_demo_sounds(folder)) return 1;

  static_assert(tools::k_demo_sound_rate == platform::audio_sample_rate, "no resampling on the way back");
  for (const tools::demo_sound& sound : tools::demo_sounds()) {
    const std::string path = (std::filesystem::path(folder) / sound.file_name).string();
    std::vector<float> stereo;
    int rate = 0;
    int channels = 0;
    if (!platform::audio_decode_file(path.c_str(), &stereo, &rate, &channels)) return 1;
    const size_t frames = sound.make().size();
    if (rate != tools::k_demo_sound_rate || channels != 1 || stereo.size() != frames * 2) {
      platform::log_line("TOOLS", "%s: decodes to %zu frames at %d Hz, %d channels; %zu mono frames were written",
                         path.c_str(), stereo.size() / 2, rate, channels, frames);
      return 1;
    }
  }
  platform::log_line("TOOLS", "%zu sounds written to %s and decoded back", tools::demo_sounds().size(),
                     folder.c_str());
  return 0;
}
