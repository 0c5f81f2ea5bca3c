/*
 * Reads one line from standard input, with the prompt and the echo switched off only when that
 * input is a terminal.
 */
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "vtlcheck/console_output.h"
#include "vtlcheck/password_option.h"
#include "vtlcheck/sjis_convert.h"

bool ReadSecretLine(const char* prompt, std::string* line) {
  const bool terminal = isatty(STDIN_FILENO) != 0;
  termios saved{};
  if (terminal) {
    WriteText(stderr, SjisToUtf8(prompt), OutputEncoding::kDefault);
    std::fflush(stderr);
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also drops what was typed before the prompt.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  line->clear();
  // An int, so that EOF stays distinct from a 0xFF byte.
  int c;
  while ((c = std::getchar()) != EOF && c != '\n') line->push_back(static_cast<char>(c));
  if (!line->empty() && line->back() == '\r') line->pop_back();
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputc('\n', stderr);
  }
  // A last line without a line end still counts.
  return c != EOF || !line->empty();
}
