#include <memory>

#include "core/editor.h"
#include "core/startup.h"
#include "term/tty_driver.h"

int main(int argc, char** argv) {
    auto editor = std::make_unique<Editor>();
    ed = editor.get();
    int status = editor_main(argc, argv, install_tty_driver);
    free_editor_records();
    ed = nullptr;  // a signal from now on finds no editor to touch
    return status;
}
