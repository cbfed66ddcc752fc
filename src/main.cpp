#include <memory>

#include "core/editor.h"
#include "core/startup.h"
#include "term/null_terminal.h"

int main(int argc, char** argv) {
    auto editor = std::make_unique<Editor>();
    ed = editor.get();
    int status = editor_main(argc, argv, open_null_terminal);
    free_editor_records();
    return status;
}
