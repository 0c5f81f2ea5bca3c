// How much of a string-table text the program loads.
#pragma once
#include <cstddef>

// Bytes, NUL included: every text of the table keeps within 119 bytes.
inline constexpr std::size_t kStringTextSize = 120;
