#pragma once

// Registers the editor's pictures (splash, no-video picture, menu mark, ...),
// which live in the editor's static library; safe to call more than once.
void registerEditorResources();
