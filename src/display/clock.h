// The clock shown on mode lines.
#pragma once

// The current local time in ctime's 24-character form, without the newline.
void current_time_text(char* dest);  // at least 25 bytes
// Hours and minutes ("14:05"): characters 11 to 15 of the time text.
void getdtime(char* dest);  // at least 6 bytes
