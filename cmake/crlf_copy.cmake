# Copies a text file with CR LF line ends, as Notepad and the rest of Windows expect them.
#   cmake -DFROM=FILE -DTO=FILE -P cmake/crlf_copy.cmake
file(READ "${FROM}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${TO}" "${text}")
