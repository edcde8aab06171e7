#pragma once
// Numbers as clerks type them.  Chinese input methods type full-width
// digits ("１２０"), signs and the ideographic blank; every box or cell
// that takes a number reads them as the ASCII characters they stand for.

#include <QString>

// `text` with full-width digits, plus and minus signs turned into ASCII
// and the ideographic blank into a plain blank; nothing else changes.
QString NormaliseDigits(const QString& text);

// The whole number typed in `text`: NormaliseDigits, blanks around it
// ignored.  `ok` (when given) tells whether the text is a whole number;
// 0 when it is not.
int TypedNumber(const QString& text, bool* ok = nullptr);
