#pragma once
// The calculator state: the variables the window's logic shares. They start
// at zero, empty or false and are never reset while the window exists.

#include <cstddef>
#include <cstdint>
#include <string>

namespace calc {

struct State {
    double ICC = 0;       // intracluster correlation, from txtICC
    double Control = 0;   // control-group proportion, or minimum detectable mean difference
    double Inter = 0;     // intervention-group proportion
    std::int32_t Ave = 0; // average cluster size; once read, always at least 1
    std::int32_t ret = 0; // the user's default language identifier, found at load
    bool Eng = false;     // decimals written with a point (English, US or UK)
    // Scratch of the Calculate command's number reading: the 1-based position
    // of the foreign decimal mark in the text being read (0 when it has none)
    // and that text with the mark exchanged. Wide enough for any text.
    std::size_t SepPos = 0;
    std::string NumText;
};

} // namespace calc
