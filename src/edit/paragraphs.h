// Paragraphs: filling one to the fill column, killing them, and counting
// the words of the region.
#pragma once

int fill_paragraph(bool f, int n);
int kill_paragraph(bool f, int n);
int count_words(bool f, int n);
