// A terminal that shows nothing: the editor runs its start-up against it
// while no real terminal driver is available.
#pragma once

bool open_null_terminal();
