#!/usr/bin/env python3
"""Copies C++ sources with the characters of their narrow literals written as Shift-JIS escapes.

Clang encodes narrow literals only as UTF-8 and knows no -fexec-charset=CP932. Its copies of our
sources therefore spell every non-ASCII character inside a "..." or '...' literal as the octal
escapes of its code page 932 bytes ("位置" becomes "\\210\\312\\222\\165"), which every compiler
reads as the same bytes. Comments and other literals (u8"", L"", raw strings) stay as they are.

Usage: sjis_escape.py SOURCE_ROOT OUTPUT_ROOT FOLDER...   (copies *.h and *.cpp of each folder)
"""
import os
import sys


def escape_literals(text, name):
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(text[i:end])
            i = end
        elif c in "\"'":
            prefix = ""
            j = i
            while j > 0 and (text[j - 1].isalnum() or text[j - 1] == "_"):
                j -= 1
                prefix = text[j] + prefix
            narrow = prefix == ""
            if prefix.endswith("R") and c == '"':
                # A raw string runs to )delimiter"; nothing in it is an escape.
                open_paren = text.find("(", i)
                delimiter = text[i + 1:open_paren]
                end = text.find(")" + delimiter + '"', open_paren) + len(delimiter) + 2
                literal = text[i:end]
                if narrow or prefix == "R":
                    if any(ord(ch) > 0x7F for ch in literal):
                        sys.exit(f"{name}: a raw string with non-ASCII text cannot be escaped")
                out.append(literal)
                i = end
                continue
            out.append(c)
            i += 1
            while i < n and text[i] != c and text[i] != "\n":
                ch = text[i]
                if ch == "\\":
                    out.append(text[i:i + 2])
                    i += 2
                    continue
                if narrow and ord(ch) > 0x7F:
                    try:
                        encoded = ch.encode("cp932")
                    except UnicodeEncodeError:
                        sys.exit(f"{name}: {ch!r} has no Shift-JIS form")
                    out.append("".join(f"\\{b:03o}" for b in encoded))
                else:
                    out.append(ch)
                i += 1
            if i < n and text[i] == c:
                out.append(c)
                i += 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def main():
    source_root, output_root, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    for folder in folders:
        for directory, _, files in os.walk(os.path.join(source_root, folder)):
            for file in files:
                if not file.endswith((".h", ".cpp")):
                    continue
                source = os.path.join(directory, file)
                target = os.path.join(output_root, os.path.relpath(source, source_root))
                with open(source, encoding="utf-8") as f:
                    text = escape_literals(f.read(), source)
                # Unchanged copies keep their time stamps, so nothing is rebuilt for nothing.
                if os.path.exists(target):
                    with open(target, encoding="utf-8") as f:
                        if f.read() == text:
                            continue
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "w", encoding="utf-8") as f:
                    f.write(text)


if __name__ == "__main__":
    main()
