// The text source of an arcade map (the demo's maps are written this way) and
// its translation into the map file and the wall file. Each object is made by
// the unit factory and filled by its own transfer() in text mode; the map file
// then gets every property written back by transfer() in binary, so the text
// source, the writer and the reader share one path per field.
//
// One record a line; '#' starts a comment; words are separated by spaces:
//   map WIDTH HEIGHT [version V] [options BYTE]
//   proto TYPE [ID=VALUE ...]
//   inst PROTO_INDEX [parent=N] [colour=AARRGGBB] [colour2=RRGGBB] [ID=VALUE ...]
//   layer NAME members=A,B-C,... [proto=TYPE] [ID=VALUE ...]
//   wall X0 Y0 X1 Y1 [flags=N]
// Integer values are plain decimal without a leading zero; floats may have a
// fraction; names run to the next space.
#pragma once

#include <string>

struct s_map_build {
  std::string map;    // the map file's bytes
  std::string walls;  // the wall file's bytes
};

// False, with one "ARCADE:" line naming the source and the line, on the first
// line that cannot be used.
bool build_map_source(const std::string& text, const std::string& source_name, s_map_build& out);
