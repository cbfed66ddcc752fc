#include "macro/command_line.h"

#include "core/status.h"

int next_command_line_argument(char* buf, int size) {
    if (size > 0) buf[0] = '\0';
    return FALSE;
}
