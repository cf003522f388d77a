#pragma once

// Live titles: the table of the open document composed into every video
// sample before the renderer shows it.
//
// Threads.  compose() runs on the streaming thread for every sample; all
// else runs on the UI thread.  One lock guards the flags, the counters and
// the table that compose() draws from; a table is loaded outside the lock
// into a second table, which then takes the first one's place under it, so
// a sample is never drawn from a table that is being changed.  The table
// reads the picture store through a descriptor of its own, so closing or
// replacing the document never takes the file from under a sample.
//
// Which record a sample gets.  The counter is the frame number of the
// sample being drawn, taken from its time; a title's record i is drawn into
// the sample of frame start + i.  Playback takes the entries one after the
// other (next); a seek, a step or a dropped sample finds its entry in the
// table, so a title is on its frames whatever way they are reached.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "editor/document/title_document.h"
#include "editor/media/transport.h"
#include "editor/render/live_table.h"
#include "platform/gdi/bitmap.h"

namespace render {

class LiveCompositor : public LiveTitleCounter {
public:
    LiveCompositor();

    // ---- UI thread ------------------------------------------------------------
    // InitTiTle: loads the document's logo and frame records (with the load's
    // messages) and draws from them from now on; the result is the armed
    // flag.  `frameTime100ns` turns sample times into frame numbers.
    bool InitTiTle(const document::TitleDocument& document, std::int64_t frameTime100ns);
    // Live display on after a successful load: from the first entry.
    void switchOn();
    // Live display off: nothing is drawn, the logo neither; the store
    // descriptor is closed.
    void switchOff();
    // Title drawing stops until the table is loaded again; the logo stays.
    void clearArmed();

    bool liveOn() const;
    bool armed() const;
    bool logoLoaded() const;
    int loaded() const;
    int next() const;
    std::int32_t counter() const;

    // LiveTitleCounter, for the transport.
    void restart() override;
    void toEnd(std::int32_t frameCount) override;
    std::optional<std::int32_t> stopFrame() const override;

    // ---- streaming thread --------------------------------------------------------
    // Draws the logo and the entry of the sample's frame into it, in place.
    void compose(const platform::gdi::ImageView& frame, std::int64_t sampleTime100ns);

private:
    bool titlesShown() const;  // under lock_
    void drawEntry(int index, const platform::gdi::ImageView& frame);
    void readAhead(int fromEntry);

    mutable std::mutex lock_;
    // Under lock_.
    std::array<std::unique_ptr<LiveTable>, 2> tables_;
    LiveTable* table_;  // the table drawn from
    std::int64_t frameTime100ns_ = 0;
    bool armed_ = false;
    bool liveOn_ = false;
    bool drawing_ = false;
    bool logoLoaded_ = false;
    int next_ = 1;
    std::int32_t counter_ = 0;
};

}  // namespace render
