#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace av {

// Checks the chunk layout of a RIFF file before a demuxer sees it: the form is one of forms
// ("WAVE", "AVI "), and every chunk but the bulk of sound or pictures ("data", the "movi" list,
// "idx1", which may be cut short in a damaged file) lies inside the file and inside the list that
// holds it. Demuxers size their buffers from these lengths, so a 45-byte file could otherwise ask
// for gigabytes. Empty when the layout is sound; otherwise what is wrong.
std::string RiffLayoutFault(const std::string& path, std::initializer_list<std::string_view> forms);

}  // namespace av
