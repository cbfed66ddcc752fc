// The state of tag lookup: the tags file's index and the way back.
#pragma once

struct TagState {};
