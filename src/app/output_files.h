// The files a run writes stand apart from the files it reads and from one
// another. `--record glacius.hgh` would put a recording where the best
// score is, `--audio-out pingtitl.pix` break the next start, and
// `--record x --audio-out x` keep only one of the two: such a run is
// refused before anything is made. Two names are one file when they lead
// to the same place through symbolic links (also one to a file not there
// yet, which the write would make), or are hard links of one file.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace glacius::app {

// A file a run reads, and what it is to the player ("the file of the best
// score").
struct ReadFile {
    std::filesystem::path file;
    std::string what;
};

// Whether every file `options` writes (--record, --audio-out, each
// --screenshot) is none of `read` nor of the run's own --keys or --replay,
// and no other of them; else says which two meet on `errors`.
bool outputsStandApart(const Options& options, const std::vector<ReadFile>& read, std::ostream& errors);

}  // namespace glacius::app
