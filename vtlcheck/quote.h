// Script bytes as they are shown inside a message.
#pragma once
#include <string>

// text in 「」, with TAB as <TAB>, CR LF as <改行>, and every byte that is no character of
// Shift-JIS (control bytes, a lead byte without its trail, user-defined characters) as
// \xNN, so that the message converts cleanly to any console encoding.
std::string Quoted(const char* text);
