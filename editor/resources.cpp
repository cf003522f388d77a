#include "editor/resources.h"

#include <QtGlobal>

// Outside any namespace, as the resource initialiser requires.
static void initEditorResources() { Q_INIT_RESOURCE(editor); }

void registerEditorResources() {
    static const bool registered = (initEditorResources(), true);
    (void)registered;
}
