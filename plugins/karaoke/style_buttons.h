#pragma once

// The karaoke form's buttons for style files, the automatic parameters and
// the batch, bound to their handlers.

namespace karaoke {

class TCaptionForm;

// Connects SaveStyle, LoadStyle, ZalvoCreate and WriteTiTle.  A finished
// or cancelled batch closes the form; while a batch item's stream is being
// written the form is disabled under the hourglass.
void bindStyleButtons(TCaptionForm& form);

}  // namespace karaoke
