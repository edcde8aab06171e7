/*
 * Measures and cuts text by GBK width, trims ASCII blanks, repairs truncated UTF-8 buffers and
 * converts text to GBK for ordering. Width and LeftByWidth walk a surrogate pair as one character
 * of width 2; Compare orders texts by the bytes that ToGbk produces under one shared, locked iconv
 * descriptor.
 */
#include "GbkText.h"

#include <iconv.h>

#include <cstring>
#include <mutex>

namespace GbkText {

int Width(const QString& text)
{
    int width = 0;
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair adds its width only once, and its low half, being above 0x7F, gives 2.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        width += CharWidth(text[i]);
    }
    return width;
}

QString LeftByWidth(const QString& text, int width)
{
    int used = 0;
    int i = 0;
    while (i < text.size()) {
        const int step = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const int w = CharWidth(text[i]);
        // Stops before a character that would overflow, so "ab中" with width 3 gives "ab".
        if (used + w > width)
            break;
        used += w;
        i += step;
    }
    return text.left(i);
}

static bool IsAsciiSpace(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

QString TrimAscii(const QString& text)
{
    int begin = 0;
    int end = text.size();
    while (begin < end && IsAsciiSpace(text[begin]))
        ++begin;
    while (end > begin && IsAsciiSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

void DropIncompleteUtf8Tail(char* buffer)
{
    const int length = static_cast<int>(std::strlen(buffer));
    int start = length;
    // Find the start of the last character.
    while (start > 0 && (static_cast<unsigned char>(buffer[start - 1]) & 0xC0) == 0x80)
        --start;
    // The buffer is empty or holds only continuation bytes, so there is no lead byte to judge.
    if (start == 0)
        return;
    const unsigned char lead = static_cast<unsigned char>(buffer[start - 1]);
    int need = 1;
    if (lead >= 0xF0)
        need = 4;
    else if (lead >= 0xE0)
        need = 3;
    else if (lead >= 0xC0)
        need = 2;
    // Counts the bytes present from the lead on: a three-byte lead followed by one continuation
    // byte gives 2 < 3, so the buffer is cut at the lead.
    if (length - (start - 1) < need)
        buffer[start - 1] = '\0';
}

QByteArray ToGbk(const QString& text)
{
    // iconv descriptors are not thread-safe; the sort runs on one thread,
    // but the lock keeps a stray caller on another thread harmless.
    static std::mutex lock;
    static iconv_t cd = iconv_open("GBK", "UTF-8");
    const QByteArray in = text.toUtf8();
    QByteArray out;
    // When iconv_open failed, the UTF-8 bytes are returned unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return in;
    std::lock_guard<std::mutex> guard(lock);
    // Resets the shift state that an earlier call may have left on the shared descriptor.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // GBK needs at most two bytes per character and UTF-8 at least one, so twice the input size
    // fits.
    out.resize(in.size() * 2 + 4);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A character GBK cannot hold: write '?' and skip it.
        if (dstLeft == 0)
            break;
        *dst++ = '?';
        --dstLeft;
        ++src;
        --srcLeft;
        // Skips the continuation bytes of the refused character.
        while (srcLeft > 0 && (static_cast<unsigned char>(*src) & 0xC0) == 0x80) {
            ++src;
            --srcLeft;
        }
    }
    out.resize(static_cast<int>(dst - out.data()));
    return out;
}

int Compare(const QString& a, const QString& b)
{
    const QByteArray ga = ToGbk(a);
    const QByteArray gb = ToGbk(b);
    const int n = std::min(ga.size(), gb.size());
    const int c = std::memcmp(ga.constData(), gb.constData(), n);
    if (c != 0)
        return c;
    // When one text is a prefix of the other, the shorter text sorts first.
    return ga.size() - gb.size();
}

}  // namespace GbkText
