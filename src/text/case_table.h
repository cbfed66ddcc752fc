// Letter case for ASCII and the Latin-1 letters, through two tables that a
// macro can extend at run time.
#pragma once


void init_case_tables();
bool is_lower(int c);
bool is_upper(int c);
bool is_letter(int c);
int to_upper(int c);
int to_lower(int c);
int flip_case(int c);
void upper_in_place(char* c);
void lower_in_place(char* c);
void set_upper_of(const char* a, const char* b);
void set_lower_of(const char* a, const char* b);
void reverse_string(char* s);
