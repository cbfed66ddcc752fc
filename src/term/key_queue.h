// The input key queue that the sequence reader fills and get_key empties.
#pragma once

void queue_key(int code);
void queue_reset_key(int code);
bool key_queue_empty();
int key_queue_take();
// Non-zero when a key is queued or input is waiting to be read.
int typeahead();
