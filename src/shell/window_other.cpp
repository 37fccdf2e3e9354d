// Any other window system (macOS, say): the toolkit's own title and handling of a lost window system stand.
#include "shell/window_system.h"

void endAtOnceWhenServerLost() {}
void nameWindow() {}
