#pragma once

#include <string>

// printf("%W.Df") in the C locale: the value with D decimals, padded with blanks on the left to
// at least W characters; '.' is the decimal point whatever the process locale.
std::string NumberField(double value, int width, int decimals);
