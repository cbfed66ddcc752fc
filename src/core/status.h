// Status values and the one signature every editor command has.
#pragma once

constexpr int FALSE = 0;
constexpr int TRUE = 1;
constexpr int ABORT = 2;

// f: a numeric argument was given; n: the count (1 when none was given).
using CommandFn = int (*)(bool f, int n);

// Key codes: the character in the low byte, flag bits above it.
using KeyCode = int;

namespace Key {
constexpr KeyCode control = 0x0100;
constexpr KeyCode meta = 0x0200;
constexpr KeyCode ctlx = 0x0400;
constexpr KeyCode function = 0x0800;
constexpr KeyCode mouse = 0x1000;
constexpr KeyCode shift = 0x2000;
constexpr KeyCode alt = 0x4000;
}  // namespace Key

// Bits of last_command_flags / this_command_flags.
namespace CommandFlag {
constexpr int line_motion = 1;  // vertical motion: the goal column stays valid
constexpr int kill = 2;         // a kill: the next kill adds to the same text
constexpr int search = 4;       // a search: a repeat may skip the match at point
constexpr int yank = 8;         // a yank: yank-pop may follow
}  // namespace CommandFlag
