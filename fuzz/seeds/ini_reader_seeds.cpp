// Writes the seed corpus of the INI reader fuzz target into the folder given as
// the first argument: small settings texts, valid and broken.
#include <cstddef>
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"

namespace {

// A literal with its embedded 0 bytes, without the terminator.
template <size_t N>
std::string bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> seeds = {
      "[main]\r\nlanguage=russian\r\n",
      "[s]\r\nk=  ab  \r\nb = x\r\n[a]\r\nk=1\r\n",
      "[s]\na=b=c\nk=\n\n  later line\n",
      "[ main]\nlanguage=no\n[main\nk=[s]\n",
      "[a]\nb=12345678901\nk=-42\n[s]\nk=0.25",
      bytes("[s]\nk=a\0b\n[\0]\n="),
      "[][]=\r\r\n=\n[s]k=v",
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
