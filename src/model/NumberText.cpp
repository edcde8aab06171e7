/*
 * Turns full-width digits, signs and the ideographic blank into ASCII one QChar at a time;
 * TypedNumber then trims the result and parses it with toInt.
 */
#include "NumberText.h"

QString NormaliseDigits(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        // Full-width digits run in order, so the offset from '０' gives the ASCII digit: '３' is 3
        // past '０' and becomes '3'.
        if (u >= u'０' && u <= u'９')
            c = QChar(u'0' + (u - u'０'));
        else if (u == u'＋')
            c = QLatin1Char('+');
        else if (u == u'－')
            c = QLatin1Char('-');
        else if (u == u'\u3000')
            c = QLatin1Char(' ');
    }
    return result;
}

int TypedNumber(const QString& text, bool* ok)
{
    return NormaliseDigits(text).trimmed().toInt(ok);
}
