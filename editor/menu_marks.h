#pragma once

class QAction;

// A selectable menu item shows that it is selected by carrying image 0 of the
// menu image list, and image -1 (no image) when it is not; no check marks.
// "Selected" means image index 0.
void setImageIndex(QAction* item, int imageIndex);
int imageIndex(const QAction* item);
inline bool isSelected(const QAction* item) { return imageIndex(item) == 0; }
inline void setSelected(QAction* item, bool selected) { setImageIndex(item, selected ? 0 : -1); }
