// Writes the seed corpus of the arcade preset fuzz target into the folder
// given as the first argument: jump pad presets whole and damaged, loose
// animation sections with and without a default section, catapult and hook presets.
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"

int main(int argc, char** argv) {
  const std::string whole =
      "[default]\r\nframes=4\r\ntime=400\r\nbbx=-20\r\nbby=-40\r\nbbxs=40\r\nbbys=40\r\nsprx=-32\r\nspry=-64\r\n"
      "flip_dx=0\r\nflip_dy=0\r\nreverse=0\r\n"
      "[idle]\r\nname=data\\arcade\\objects\\jumpad\\mushroom_idle\r\n"
      "[active]\r\nname=data\\arcade\\objects\\jumpad\\mushroom_active\r\nframes=6\r\ntime=300\r\n"
      "[offset]\r\nskew=1\r\nperiod=250\r\ndelta=3\r\n"
      "[options]\r\ntime=500\r\nanimate=1\r\nsphere=0\r\ndestroy=0\r\nsound=spring\r\n"
      "[deform]\r\nperiod=120\r\ndelta=0.2\r\n"
      "[breath]\r\nperiod=2000\r\ndelta=0.02\r\n";
  const std::vector<std::string> seeds = {
      whole,
      whole.substr(0, whole.size() / 2),
      "[idle]\nname=x\nframes=-3\ntime=5\n[active]\nname=y\nframes=65536\ntime=2147483647\nreverse=256\n",
      "[options]\ntime=25\nanimate=1\ndestroy=1\nsphere=1\n[deform]\nperiod=-7\ndelta=1e38\n[breath]\nperiod=1\n",
      "[default]\nframes=8\ntime=800\n[walk]\nname=w\n[a]\nname=a\nframes=\nbbx=99999\n",
      "[idle]\nname=" + std::string(600, 'n') + "\n[options]\nsound=" + std::string(300, 's') + "\n",
      // The catapult's launcher and bag presets, and times that make q 0 or negative.
      "[main]\narrow=a\nspade_x=80\nspade_y=40\ncharge_time=1000\nlaunch_time=400\nintro_time=500\nvelocity=24\n"
      "gravity=0.4\nname=b\nframes=2\ntime=200\n[spade]\nimage=s\ncenter_x=-84\ncenter_y=-10\nbullet_x=-60\n"
      "bullet_y=0\n[bullet]\nimage=b\n",
      "[main]\ncharge_time=5\nlaunch_time=-400\nintro_time=-1\nspade_x=1e39\n",
      // The hook's hand and hook presets, and times and a rope spacing of 0 or less.
      "[main]\nhand_radius=10\ncharge_time=500\nacc_time=800\nintro_time=500\ngravity=0.2\nvel_min=8\nvel_max=32\n"
      "name=h\nframes=1\ntime=100\n[hook]\nimage=h\nrope_x=0\nrope_y=-50\nstart_rope_x=0\nstart_rope_y=-8\n"
      "phase=200\nradius=40\n[dot]\nstep=8\nimage=d\n",
      "[main]\ncharge_time=9\nacc_time=-5\nintro_time=-1\n[hook]\nphase=-200\nradius=1e38\n[dot]\nstep=-0.5\nimage=d\n",
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds, ".ini");
}
