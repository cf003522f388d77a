#pragma once

// A numbered series of style files, one per caption of a song: the
// automatic generator writes it and the batch renders it, base + n + ".KCT"
// for n = 1, 2, 3, ... in decimal without gaps or leading zeros.

#include <filesystem>
#include <string>

namespace karaoke {

struct StyleSeries {
    std::filesystem::path folder;
    std::string prefix;  // may be empty: the files are then 1.KCT, 2.KCT, ...

    // folder / (prefix + n + ".KCT")
    std::filesystem::path file(int n) const;
};

// The series a chosen file belongs to: its name without its extension and
// without the decimal digits that end it ("song07.KCT" and "song.KCT" both
// give song1.KCT, song2.KCT, ...; "12.KCT" gives 1.KCT, 2.KCT, ... in its
// folder).  `numbered` tells whether the name ended in a digit.
StyleSeries styleSeriesOf(const std::filesystem::path& chosen, bool* numbered = nullptr);

}  // namespace karaoke
