// UTF-16 <-> UTF-8 and the surrogate helpers: the program's one text codec.
// Texts live as UTF-16 (Qt's QString, Windows' WCHAR); UTF-8 is what
// exception messages and the window table's sources hold. Lone surrogates
// stay themselves in UTF-16 (a field may hold one) and become U+FFFD only
// where UTF-8 cannot carry them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace calc::utf {

namespace detail {
constexpr char32_t kReplacement = U'\uFFFD';
} // namespace detail

constexpr bool isHighSurrogate(char16_t c) { return c >= 0xd800 && c < 0xdc00; }
constexpr bool isLowSurrogate(char16_t c) { return c >= 0xdc00 && c < 0xe000; }

constexpr char32_t combineSurrogates(char16_t high, char16_t low)
{
    return 0x10000 + ((char32_t(high) - 0xd800) << 10) + (char32_t(low) - 0xdc00);
}

// The code point at i: a valid pair combined, a lone surrogate as itself.
// i must be below text.size(); it is advanced past the code point.
inline char32_t codePointAt(std::u16string_view text, size_t &i)
{
    const char16_t c = text[i++];
    if (isHighSurrogate(c) && i < text.size() && isLowSurrogate(text[i]))
        return combineSurrogates(c, text[i++]);
    return c;
}

// A surrogate code point is appended as one code unit, as codePointAt reads
// it back; a value beyond U+10FFFF as U+FFFD.
inline void appendCodePoint(std::u16string &out, char32_t c)
{
    if (c < 0x10000) {
        out += char16_t(c);
    } else if (c <= 0x10ffff) {
        out += char16_t(0xd800 + ((c - 0x10000) >> 10));
        out += char16_t(0xdc00 + ((c - 0x10000) & 0x3ff));
    } else {
        out += char16_t(detail::kReplacement);
    }
}

namespace detail {

constexpr bool isSurrogate(char32_t c) { return c >= 0xd800 && c < 0xe000; }

// c below U+110000 and no surrogate.
inline void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
        return;
    }
    const int length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    constexpr unsigned char kLeadMarks[] = {0, 0, 0xc0, 0xe0, 0xf0};
    out += char(kLeadMarks[length] | (c >> (6 * (length - 1))));
    for (int shift = 6 * (length - 2); shift >= 0; shift -= 6)
        out += char(0x80 | ((c >> shift) & 0x3f));
}

// The well-formed UTF-8 sequences of several bytes by their lead byte (the
// Unicode Standard's table 3-7): how many bytes, and the range of the second one, which rules
// out overlong forms, surrogates and values beyond U+10FFFF. The bytes after
// the second are 80..BF.
struct Lead
{
    unsigned char first, last; // lead bytes
    int length;
    unsigned char low, high; // second byte
};

inline constexpr Lead kLeads[] = {
    {0xc2, 0xdf, 2, 0x80, 0xbf}, {0xe0, 0xe0, 3, 0xa0, 0xbf}, {0xe1, 0xec, 3, 0x80, 0xbf},
    {0xed, 0xed, 3, 0x80, 0x9f}, {0xee, 0xef, 3, 0x80, 0xbf}, {0xf0, 0xf0, 4, 0x90, 0xbf},
    {0xf1, 0xf3, 4, 0x80, 0xbf}, {0xf4, 0xf4, 4, 0x80, 0x8f},
};

inline const Lead *leadOf(unsigned char byte)
{
    for (const Lead &lead : kLeads)
        if (byte >= lead.first && byte <= lead.last)
            return &lead;
    return nullptr;
}

// The code point at i, i advanced past it. A malformed sequence reads as
// U+FFFD and is skipped up to the first byte that cannot continue it (the
// "maximal subpart" practice, as Windows and the WHATWG decoder do).
inline char32_t utf8At(std::string_view text, size_t &i)
{
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    const Lead *sequence = leadOf(lead);
    if (!sequence)
        return kReplacement;
    char32_t c = lead & (0x7f >> sequence->length);
    unsigned char low = sequence->low, high = sequence->high;
    for (int k = 1; k < sequence->length; ++k, ++i) {
        if (i == text.size())
            return kReplacement;
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < low || byte > high)
            return kReplacement;
        c = (c << 6) | (byte & 0x3f);
        low = 0x80;
        high = 0xbf;
    }
    return c;
}

} // namespace detail

// A lone surrogate becomes U+FFFD.
inline std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t c = codePointAt(text, i);
        detail::appendUtf8(out, detail::isSurrogate(c) ? detail::kReplacement : c);
    }
    return out;
}

// Malformed bytes become U+FFFD.
inline std::u16string toUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
        appendCodePoint(out, detail::utf8At(utf8, i));
    return out;
}

} // namespace calc::utf
