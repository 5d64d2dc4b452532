#include "platform/codepages.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

using ByteToUnicode = std::array<char16_t, 256>;
using UpperHalf = std::array<char16_t, 128>;

// Byte 0x98 is the one hole in code page 1251; a private-use character keeps
// it alive through decode() and encode().
constexpr char16_t Undefined1251 = 0xF898;
constexpr char16_t SoftHyphen = 0x00AD;

constexpr ByteToUnicode withAsciiLowerHalf(const UpperHalf& upper) {
    ByteToUnicode table{};
    for (int b = 0; b < 0x80; ++b)
        table[b] = char16_t(b);
    for (int b = 0x80; b < 0x100; ++b)
        table[b] = upper[b - 0x80];
    return table;
}

constexpr ByteToUnicode Cp866 = withAsciiLowerHalf({
    // 0x80: А-П, Р-Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, //
    // 0xA0: а-п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, //
    // 0xB0-0xDA: shades, lines, corners and junctions; 0xDB-0xDF: blocks
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, //
    // 0xE0: р-я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, //
    // 0xF0: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ NBSP
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0, //
});

constexpr ByteToUnicode Cp1251 = withAsciiLowerHalf({
    // 0x80: Ђ Ѓ ‚ ѓ „ … † ‡ € ‰ Љ ‹ Њ Ќ Ћ Џ
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    // 0x90: ђ ‘ ’ “ ” • – — (hole) ™ љ › њ ќ ћ џ
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,        //
    Undefined1251, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    // 0xA0: NBSP Ў ў Ј ¤ Ґ ¦ § Ё © Є « ¬ SHY ® Ї
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    // 0xB0: ° ± І і ґ µ ¶ · ё № є » ј Ѕ ѕ ї
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
    // 0xC0: А-Я, а-я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, //
});

constexpr ByteToUnicode Koi8R = withAsciiLowerHalf({
    // 0x80: lines, corners, junctions, blocks
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, //
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590, //
    // 0x90: ░ ▒ ▓ ⌠ ■ ∙ √ ≈ ≤ ≥ NBSP ⌡ ° ² · ÷
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248, //
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7, //
    // 0xA0, 0xB0: double lines, with ё at 0xA3, Ё at 0xB3 and © at 0xBF
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556, //
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E, //
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565, //
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9, //
    // 0xC0: ю а б ц д е ф г х и й к л м н о п я р с т у ж в ь ы з ш э щ ч ъ,
    // the lower-case letters in the order of their Latin sounds
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433, //
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, //
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432, //
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A, //
    // 0xE0: the capitals in the same order
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413, //
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, //
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412, //
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A, //
});

// KOI8-R with the Ukrainian letters in eight of its box drawing places:
// є і ї ґ at 0xA4 0xA6 0xA7 0xAD, Є І Ї Ґ at 0xB4 0xB6 0xB7 0xBD.
constexpr ByteToUnicode withKoi8UkrainianLetters(ByteToUnicode table) {
    constexpr std::pair<int, char16_t> letters[] = {{0xA4, 0x0454}, {0xA6, 0x0456}, {0xA7, 0x0457},
                                                    {0xAD, 0x0491}, {0xB4, 0x0404}, {0xB6, 0x0406},
                                                    {0xB7, 0x0407}, {0xBD, 0x0490}};
    for (const auto& [byte, letter] : letters)
        table[byte] = letter;
    return table;
}

constexpr ByteToUnicode Koi8U = withKoi8UkrainianLetters(Koi8R);

// Code page 1125, Ukrainian DOS: code page 866 with Ґ ґ Є є І і Ї ї at
// 0xF2-0xF9 in place of 866's Є є Ї ї Ў ў ° ∙.
constexpr ByteToUnicode withUkrainianLetters(ByteToUnicode table) {
    constexpr char16_t letters[] = {0x0490, 0x0491, 0x0404, 0x0454, 0x0406, 0x0456, 0x0407, 0x0457};
    for (std::size_t i = 0; i < std::size(letters); ++i)
        table[0xF2 + i] = letters[i];
    return table;
}

constexpr ByteToUnicode Cp1125 = withUkrainianLetters(Cp866);

// ISO 8859-5: the C1 controls at 0x80-0x9F, then the Cyrillic letters in
// the order of Unicode's Cyrillic block, № at 0xF0 and § at 0xFD.
constexpr ByteToUnicode Iso88595 = withAsciiLowerHalf({
    0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087, //
    0x0088, 0x0089, 0x008A, 0x008B, 0x008C, 0x008D, 0x008E, 0x008F, //
    0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097, //
    0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F, //
    0x00A0, 0x0401, 0x0402, 0x0403, 0x0404, 0x0405, 0x0406, 0x0407, //
    0x0408, 0x0409, 0x040A, 0x040B, 0x040C, 0x00AD, 0x040E, 0x040F, //
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, //
    0x2116, 0x0451, 0x0452, 0x0453, 0x0454, 0x0455, 0x0456, 0x0457, //
    0x0458, 0x0459, 0x045A, 0x045B, 0x045C, 0x00A7, 0x045E, 0x045F, //
});

// Mac Cyrillic as Apple's table has it since Mac OS 9 (Python's mac_cyrillic):
// Ґ ґ at 0xA2 0xB6 and € at 0xFF, where older tables have ¤ at 0xFF.
constexpr ByteToUnicode MacCyrillic = withAsciiLowerHalf({
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, //
    0x2020, 0x00B0, 0x0490, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x0406, //
    0x00AE, 0x00A9, 0x2122, 0x0402, 0x0452, 0x2260, 0x0403, 0x0453, //
    0x221E, 0x00B1, 0x2264, 0x2265, 0x0456, 0x00B5, 0x0491, 0x0408, //
    0x0404, 0x0454, 0x0407, 0x0457, 0x0409, 0x0459, 0x040A, 0x045A, //
    0x0458, 0x0405, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, //
    0x00BB, 0x2026, 0x00A0, 0x040B, 0x045B, 0x040C, 0x045C, 0x0455, //
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x201E, //
    0x040E, 0x045E, 0x040F, 0x045F, 0x2116, 0x0401, 0x0451, 0x044F, //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x20AC, //
});

// Unicode to byte in two steps: the high byte of the UTF-16 unit picks one of
// a few 256-byte pages, the low byte the entry. Page 0 is all '?', so every
// unit the code page lacks (surrogate halves included) lands on '?' without a
// test in the loop. Each code page touches at most six high bytes.
constexpr int MaxPages = 8;

struct UnicodeToByte {
    std::array<std::uint8_t, 256> pageOf{};
    std::array<std::array<char, 256>, MaxPages> pages{};

    constexpr char operator()(char16_t unit) const { return pages[pageOf[unit >> 8]][unit & 0xFF]; }
};

constexpr int pagesNeeded(const ByteToUnicode& table) {
    std::array<bool, 256> used{};
    int count = 1;
    for (char16_t unit : table) {
        if (!used[unit >> 8]) ++count;
        used[unit >> 8] = true;
    }
    return count;
}
static_assert(pagesNeeded(Cp866) <= MaxPages && pagesNeeded(Cp1251) <= MaxPages &&
              pagesNeeded(Koi8R) <= MaxPages && pagesNeeded(Koi8U) <= MaxPages &&
              pagesNeeded(Cp1125) <= MaxPages && pagesNeeded(Iso88595) <= MaxPages &&
              pagesNeeded(MacCyrillic) <= MaxPages);

constexpr UnicodeToByte invert(const ByteToUnicode& table) {
    UnicodeToByte inverse{};
    for (auto& page : inverse.pages)
        page.fill('?');
    int nextPage = 1;
    for (int b = 0; b < 256; ++b) {
        const int high = table[b] >> 8;
        if (inverse.pageOf[high] == 0) inverse.pageOf[high] = std::uint8_t(nextPage++);
        inverse.pages[inverse.pageOf[high]][table[b] & 0xFF] = char(b);
    }
    return inverse;
}

constexpr UnicodeToByte ToCp866 = invert(Cp866);
constexpr UnicodeToByte ToCp1251 = invert(Cp1251);
constexpr UnicodeToByte ToKoi8R = invert(Koi8R);
constexpr UnicodeToByte ToKoi8U = invert(Koi8U);
constexpr UnicodeToByte ToCp1125 = invert(Cp1125);
constexpr UnicodeToByte ToIso88595 = invert(Iso88595);
constexpr UnicodeToByte ToMacCyrillic = invert(MacCyrillic);

const ByteToUnicode& tableOf(CodePage codePage) {
    switch (codePage) {
    case CodePage::Dos866:
        return Cp866;
    case CodePage::Win1251:
        return Cp1251;
    case CodePage::Koi8R:
        return Koi8R;
    case CodePage::Koi8U:
        return Koi8U;
    case CodePage::Cp1125:
        return Cp1125;
    case CodePage::Iso88595:
        return Iso88595;
    case CodePage::MacCyrillic:
        return MacCyrillic;
    }
    return Cp1251;
}

const UnicodeToByte& inverseOf(CodePage codePage) {
    switch (codePage) {
    case CodePage::Dos866:
        return ToCp866;
    case CodePage::Win1251:
        return ToCp1251;
    case CodePage::Koi8R:
        return ToKoi8R;
    case CodePage::Koi8U:
        return ToKoi8U;
    case CodePage::Cp1125:
        return ToCp1125;
    case CodePage::Iso88595:
        return ToIso88595;
    case CodePage::MacCyrillic:
        return ToMacCyrillic;
    }
    return ToCp1251;
}

struct LookAlike {
    char16_t missing;
    char16_t shownAs;
};

// Code page 866 characters that code page 1251 lacks, and what stands in.
// Shades and blocks become '#', single and double vertical lines '|', the
// single horizontal line '-', the double one '=', every corner and junction
// '+'. The bullet operator takes the middle dot code page 1251 does have.
// clang-format off
constexpr LookAlike OemLookAlikes[] = {
    {u'░', u'#'}, {u'▒', u'#'}, {u'▓', u'#'}, {u'█', u'#'}, {u'▄', u'#'},
    {u'▌', u'#'}, {u'▐', u'#'}, {u'▀', u'#'}, {u'■', u'#'},
    {u'│', u'|'}, {u'║', u'|'}, {u'─', u'-'}, {u'═', u'='},
    {u'┌', u'+'}, {u'┐', u'+'}, {u'└', u'+'}, {u'┘', u'+'},
    {u'├', u'+'}, {u'┤', u'+'}, {u'┬', u'+'}, {u'┴', u'+'}, {u'┼', u'+'},
    {u'╔', u'+'}, {u'╗', u'+'}, {u'╚', u'+'}, {u'╝', u'+'},
    {u'╠', u'+'}, {u'╣', u'+'}, {u'╦', u'+'}, {u'╩', u'+'}, {u'╬', u'+'},
    {u'╒', u'+'}, {u'╕', u'+'}, {u'╘', u'+'}, {u'╛', u'+'},
    {u'╞', u'+'}, {u'╡', u'+'}, {u'╤', u'+'}, {u'╧', u'+'}, {u'╪', u'+'},
    {u'╓', u'+'}, {u'╖', u'+'}, {u'╙', u'+'}, {u'╜', u'+'},
    {u'╟', u'+'}, {u'╢', u'+'}, {u'╥', u'+'}, {u'╨', u'+'}, {u'╫', u'+'},
    {u'∙', u'·'}, {u'√', u'v'},
};
// clang-format on

// Code page 1251 characters that code page 866 lacks, and what stands in.
// One byte per character, so "…" can only become '.'. Quotes of every kind
// become ASCII quotes, dashes '-'; the Serbian, Macedonian and Ukrainian
// letters take the nearest Russian or Latin letter. The hole at 0x98 stays a
// hole.
// clang-format off
constexpr LookAlike WinLookAlikes[] = {
    {u'‚', u','}, {u'‘', u'\''}, {u'’', u'\''}, {u'„', u'"'}, {u'“', u'"'}, {u'”', u'"'},
    {u'«', u'"'}, {u'»', u'"'}, {u'‹', u'<'}, {u'›', u'>'},
    {u'–', u'-'}, {u'—', u'-'}, {u'¬', u'-'}, {SoftHyphen, u'-'},
    {u'…', u'.'}, {u'†', u'+'}, {u'‡', u'+'}, {u'±', u'+'}, {u'•', u'∙'},
    {u'€', u'E'}, {u'‰', u'%'}, {u'™', u'T'}, {u'®', u'R'}, {u'©', u'c'},
    {u'¦', u'|'}, {u'§', u'S'}, {u'µ', u'u'}, {u'¶', u'P'},
    {u'Ђ', u'Т'}, {u'Ћ', u'Т'}, {u'ђ', u'h'}, {u'ћ', u'h'},
    {u'Ѓ', u'Г'}, {u'ѓ', u'г'}, {u'Ґ', u'Г'}, {u'ґ', u'г'},
    {u'Љ', u'Л'}, {u'љ', u'л'}, {u'Њ', u'Н'}, {u'њ', u'н'},
    {u'Ќ', u'К'}, {u'ќ', u'к'}, {u'Џ', u'Ц'}, {u'џ', u'ц'},
    {u'І', u'I'}, {u'і', u'i'}, {u'Ј', u'J'}, {u'ј', u'j'}, {u'Ѕ', u'S'}, {u'ѕ', u's'},
    {Undefined1251, u'?'},
};
// clang-format on

using ByteMap = std::array<char, 256>;

template <std::size_t N>
constexpr char16_t standIn(char16_t unit, const LookAlike (&lookAlikes)[N]) {
    for (const LookAlike& entry : lookAlikes)
        if (entry.missing == unit) return entry.shownAs;
    return unit;
}

// A character both code pages share keeps its identity; any other goes
// through its look-alike.
template <std::size_t N>
constexpr ByteMap byteMap(const ByteToUnicode& from, const ByteToUnicode& to,
                          const UnicodeToByte& toInverse, const LookAlike (&lookAlikes)[N]) {
    ByteMap map{};
    for (int b = 0; b < 256; ++b) {
        const char16_t unit = from[b];
        const bool shared = to[std::uint8_t(toInverse(unit))] == unit;
        map[b] = toInverse(shared ? unit : standIn(unit, lookAlikes));
    }
    return map;
}

// Every character the target lacks has a look-alike, and every look-alike is
// in the target; a forgotten row fails the build rather than yielding '?'.
template <std::size_t N>
constexpr bool coversAllMissing(const ByteToUnicode& from, const ByteToUnicode& to,
                                const UnicodeToByte& toInverse, const LookAlike (&lookAlikes)[N]) {
    for (char16_t unit : from) {
        if (to[std::uint8_t(toInverse(unit))] == unit) continue;
        const char16_t shownAs = standIn(unit, lookAlikes);
        if (shownAs == unit || to[std::uint8_t(toInverse(shownAs))] != shownAs) return false;
    }
    return true;
}
static_assert(coversAllMissing(Cp866, Cp1251, ToCp1251, OemLookAlikes));
static_assert(coversAllMissing(Cp1251, Cp866, ToCp866, WinLookAlikes));

constexpr ByteMap OemToChar = byteMap(Cp866, Cp1251, ToCp1251, OemLookAlikes);
constexpr ByteMap CharToOem = byteMap(Cp1251, Cp866, ToCp866, WinLookAlikes);

} // namespace

CodePage codePageForCharset(int charsetCode) {
    return charsetCode == OemCharset ? CodePage::Dos866 : CodePage::Win1251;
}

QString decode(QByteArrayView bytes, CodePage codePage) {
    const ByteToUnicode& table = tableOf(codePage);
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = table[std::uint8_t(bytes[i])];
    return text;
}

namespace {

// Each UTF-16 unit's byte in one flat table, made the first time a code page
// encodes: one load a character, where the two-level table takes three.
using FlatInverse = std::array<char, 65536>;

FlatInverse flatten(const UnicodeToByte& inverse) {
    FlatInverse flat;
    for (int unit = 0; unit < 65536; ++unit)
        flat[unit] = inverse(char16_t(unit));
    return flat;
}

template <CodePage codePage> const FlatInverse& flatInverse() {
    static const FlatInverse flat = flatten(inverseOf(codePage));
    return flat;
}

const FlatInverse& flatInverseOf(CodePage codePage) {
    switch (codePage) {
    case CodePage::Dos866:
        return flatInverse<CodePage::Dos866>();
    case CodePage::Win1251:
        return flatInverse<CodePage::Win1251>();
    case CodePage::Koi8R:
        return flatInverse<CodePage::Koi8R>();
    case CodePage::Koi8U:
        return flatInverse<CodePage::Koi8U>();
    case CodePage::Cp1125:
        return flatInverse<CodePage::Cp1125>();
    case CodePage::Iso88595:
        return flatInverse<CodePage::Iso88595>();
    case CodePage::MacCyrillic:
        return flatInverse<CodePage::MacCyrillic>();
    }
    return flatInverse<CodePage::Win1251>();
}

} // namespace

QByteArray encode(QStringView text, CodePage codePage) {
    const char* const inverse = flatInverseOf(codePage).data();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    const char16_t* in = text.utf16();
    char* out = bytes.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = inverse[in[i]];
    return bytes;
}

QByteArray encodeCharacters(QStringView text, CodePage codePage) {
    QByteArray bytes = encode(text, codePage);
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++kept) {
        bytes[kept] = bytes[i];
        // Both halves are '?' already: the low one goes.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    }
    bytes.truncate(kept);
    return bytes;
}

void oemToCharInPlace(QByteArray& bytes) {
    for (char& byte : bytes)
        byte = OemToChar[std::uint8_t(byte)];
}

QByteArray charToOem(QByteArrayView bytes) {
    QByteArray converted(bytes.size(), Qt::Uninitialized);
    char* out = converted.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = CharToOem[std::uint8_t(bytes[i])];
    return converted;
}
