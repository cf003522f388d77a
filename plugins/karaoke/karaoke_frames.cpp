// The karaoke frame-parameter file in the dialog: its lines become the
// lyric list, its records the wipe frames of the chosen rows.

#include "plugins/karaoke/karaoke_state.h"

namespace karaoke {

void KaraokeState::Calc() {
    if (!frameFileLoaded || titleOne.empty() || count() == 0) return;
}

}  // namespace karaoke
