/*
 * Runs a stored procedure by handing its buffer to dobuf.
 */
#include "macro/procedure.h"

#include "macro/macro_buffers.h"

int run_procedure(Buffer* bp) { return dobuf(bp); }
