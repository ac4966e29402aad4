#pragma once

#include <cstddef>
#include <istream>
#include <string>

// One line of a shown text file, read a character at a time so that a damaged file (no line
// breaks, binary bytes) costs no more than its pieces: at most maxChars characters; the line
// break after a full piece belongs to it, so a line of exactly that length is not followed by an
// empty one. Carriage returns are dropped. False at the end of the file with nothing read.
bool ReadTextLine(std::istream& in, std::string& line, std::size_t maxChars);
