// The region: the text between the point and mark 0 of the current window,
// in whichever order they stand, and the commands that act on it.
#pragma once
#include <cstdint>

struct Line;

struct Region {
    Line* line;    // where the region begins
    int16_t offset;
    int32_t size;  // characters, one for each line break inside
};

constexpr int kRegionTextMax = 127;  // characters of $region

int get_region(Region* r);
// The lines the region touches (0 when there is none); the point goes to
// the region's start.
int region_lines();
// The value of $region into dest (room for kRegionTextMax + 1): the first
// characters of the region, a line break as 13, or "ERROR" without one.
const char* region_text(char* dest);

int kill_region(bool f, int n);
int copy_region(bool f, int n);
int case_region_upper(bool f, int n);
int case_region_lower(bool f, int n);
int narrow_to_region(bool f, int n);
int widen_from_region(bool f, int n);
int indent_region(bool f, int n);
int undent_region(bool f, int n);
