#include "core/editor.h"

#include "text/buffer.h"
#include "window/screen.h"

Editor* ed = nullptr;

void free_editor_records() {
    free_all_screens();
    free_all_buffers();
    kill_free_all();
    ed->windows.current_window = nullptr;
    ed->windows.window_list = nullptr;
    ed->windows.saved_window = nullptr;
}
