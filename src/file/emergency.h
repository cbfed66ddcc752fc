// The last chance for the user's work when the editor loses its terminal.
#pragma once

// Writes every changed buffer somewhere it can be found again. Called once,
// on the way out after the terminal has gone away or a hang-up or
// termination signal arrived; it must not read keys or wait for the user.
void emergency_save();
