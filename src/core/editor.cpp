#include "core/editor.h"

#include "file/file_layer.h"
#include "text/buffer.h"
#include "text/kill_ring.h"
#include "text/line_block.h"
#include "window/screen.h"

Editor* ed = nullptr;

void free_editor_records() {
    free_all_screens();
    free_all_buffers();
    kill_free_all();
    close_file_quietly();
    line_block_free_all();
    ed->windows.current_window = nullptr;
    ed->windows.window_list = nullptr;
    ed->windows.saved_window = nullptr;
}
