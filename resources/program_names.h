// Names the program shows and is found by.
#pragma once

// Window class of the timer window and title of the program's message boxes;
// the first character is an ideographic space.
inline constexpr char kProgramTitle[] = "　Vantorel";
inline constexpr char kVersionText[] = "1.500";
