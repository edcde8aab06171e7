#pragma once
// Text widths as the room office counts them: the width of a text is its
// length in the GBK code page, 1 for an ASCII character and 2 for any other
// character.  Field limits, wrapping and print widths use these widths; no
// cut ever splits a character.

#include <QString>

namespace GbkText {

// Width of one character (a surrogate pair counts as one character).
inline int CharWidth(QChar c) { return c.unicode() < 0x80 ? 1 : 2; }
// Width of a text.
int Width(const QString& text);
// The longest prefix of `text` whose width is at most `width`.
QString LeftByWidth(const QString& text, int width);
// `text` without ASCII white space (space, \t, \n, \v, \f, \r) at both ends.
QString TrimAscii(const QString& text);
// Cuts a NUL-terminated UTF-8 buffer before an incomplete last character.
void DropIncompleteUtf8Tail(char* buffer);
// Byte-wise comparison of the GBK encodings of two texts (the office's
// sort order, pinyin order for common characters): <0, 0 or >0.
int Compare(const QString& a, const QString& b);
// The GBK encoding of a text (characters outside GBK become '?').
QByteArray ToGbk(const QString& text);

}  // namespace GbkText
