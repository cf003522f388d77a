/*
 * Splits a style file's name from its number and builds the path for another number.
 */
#include "plugins/karaoke/karaoke_series.h"

namespace karaoke {

std::filesystem::path StyleSeries::file(int n) const {
    return folder / (prefix + std::to_string(n) + ".KCT");
}

StyleSeries styleSeriesOf(const std::filesystem::path& chosen, bool* numbered) {
    std::string stem = chosen.stem().string();
    const std::size_t kept = stem.find_last_not_of("0123456789");
    // For song07, kept is 3 and end is 4; 4 < 6 sets numbered.
    const std::size_t end = kept == std::string::npos ? 0 : kept + 1;
    if (numbered) *numbered = end < stem.size();
    stem.resize(end);
    return {chosen.parent_path(), stem};
}

}  // namespace karaoke
