#pragma once

// Taking a produced plug-in result into the title document: a single title
// or logo, or a batch of numbered hand-over files (ContinueKarOK).
//
// Results and the files they name come from a plug-in, so nothing in them is
// trusted: a frame range must be 0 or more and end inside int32, a single
// result's stream must be a file directly inside temp/, and a batch item's
// stream is always its own numbered file, whatever its result file says.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "common/plugin_records.h"
#include "editor/document/title_document.h"

namespace plugins {

// Removes what an earlier run may have left in temp/: the stream file and
// every numbered stream and result file.  Runs before each plug-in call, so
// a batch never imports an item it did not write.
void clearHandoverFolder();

// The stream file a single result names, when it is a regular file directly
// inside temp/ (links resolved); nothing otherwise.
std::optional<std::filesystem::path> handedOverStream(const common::PicCaptionResult& result);

// True when start and total frames are 0 or more and the last frame fits in
// int32; otherwise warns and returns false.
bool checkFrameRange(const common::PicCaptionResult& result);

// Stores a produced single result (title or logo): refused with a message
// when its range or path is bad or it overlaps a title.  The document's files
// must be open.  True when stored.
bool storeSingleResult(document::TitleDocument& document, const common::PicPluginInfo& info,
                       common::PicCaptionResult result);

// Imports the numbered batch items 1, 2, ... until the first missing stream.
// An item whose result file is missing, short or not produced is skipped and
// its files deleted; a refused item (bad range, overlap, failed store) ends
// the import, keeping the items stored before it.  Returns the items stored.
int ContinueKarOK(document::TitleDocument& document, const common::PicPluginInfo& info);

}  // namespace plugins
