// Variables of the macro language, as far as start-up needs them.
#pragma once

// Sets the variable of that name (with its "$" or "%") to the text; FALSE
// after "%No such variable as '...'" when there is none.
int set_variable_by_name(const char* name, const char* value);
