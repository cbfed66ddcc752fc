// A change of the terminal's size, applied wherever the editor stands: at
// the top of the command loop, or in the middle of a prompt, a question or
// a pop-up, whose read goes on afterwards.
#pragma once

// New screens for the size the terminal reports, one window, and the whole
// screen drawn again: the windows or the pop-up's page, the message line
// with any prompt and its reply, and the cursor where it was.
void apply_window_change();

// After a stop, with the terminal the editor's again: everything drawn
// anew as it stood, or at the new size when the size changed meanwhile.
void redraw_after_stop();
