// The commands that change or describe key bindings.
#pragma once

int bind_to_key(bool f, int n);
int macro_to_key(bool f, int n);
int unbind_key(bool f, int n);
int describe_key(bool f, int n);
