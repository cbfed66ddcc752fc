#include <csignal>
#include <exception>
#include <memory>

#include "core/editor.h"
#include "core/startup.h"
#include "term/tty_driver.h"
#include "text/utf8.h"

int main(int argc, char** argv) {
    // An error that nothing handles (out of memory in the standard library)
    // must not leave the terminal raw: it takes the lost-terminal path.
    std::set_terminate(lose_terminal);
    // A write to a closed pipe or socket then fails with EPIPE, which the
    // driver treats as a lost terminal, instead of ending the editor with
    // no save and no restore.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);

    auto editor = std::make_unique<Editor>();
    ed = editor.get();
    // The locale's character set decides between Latin-1 and UTF-8 text;
    // it is read once, before anything is shown.
    choose_text_mode();
    int status = editor_main(argc, argv, install_tty_driver);
    free_editor_records();
    ed = nullptr;  // a signal from now on finds no editor to touch
    return status;
}
