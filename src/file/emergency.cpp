#include "file/emergency.h"

// The file layer writes the changed buffers here. Until it exists there is
// nothing to write them with, and the lost-terminal path only restores the
// terminal and leaves.
void emergency_save() {}
