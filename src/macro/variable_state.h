// The state of the macro language's variables: the user-variable frames.
#pragma once

struct VariableState {};
