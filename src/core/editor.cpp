/*
 * Defines the pointer to the current editor, null until assigned.
 */
#include "core/editor.h"

Editor* ed = nullptr;
