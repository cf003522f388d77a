// Feeds arbitrary bytes to the KSC reader as a script file: the lines are
// checked and converted at 25 fps.  A converted table must be one the .FRA
// reader accepts, and no lyric line may name a line past the add lines.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "editor/document/frame_file_io.h"
#include "editor/import/ksc_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto table = std::make_unique<timing::KaraokeFrameTable>();
    const auto lines =
        ksc::scriptLines(timing::splitTextLines({reinterpret_cast<const char*>(data), size}));
    ksc::KSCFileOK(lines);
    std::int32_t addLines = 0;
    for (const auto& line : lines) addLines += ksc::isAddLine(line) ? 1 : 0;
    if (ksc::convertScript(lines, 400'000.0, *table)) return 0;
    if (timing::checkKaraokeFrames(*table) != timing::FrameFileError::None) std::abort();
    if (table->count > 0 && table->slot(table->count).line > addLines) std::abort();
    return 0;
}
