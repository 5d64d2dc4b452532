#include "document/encoding.h"

#include "document/letterpairs.h"
#include "platform/codepages.h"
#include "platform/fileio.h"
#include "state/readerstate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

qint32 classifySample(QByteArrayView sample) {
    std::array<bool, 256> isOemLetter{};
    std::array<bool, 256> isWinLetter{};
    for (auto b : ReaderState::OemSampleLetters)
        isOemLetter[b] = true;
    for (auto b : ReaderState::WinSampleLetters)
        isWinLetter[b] = true;

    qint64 oemLetters = 0, winLetters = 0, crBytes = 0;
    for (char c : sample) {
        const auto b = static_cast<std::uint8_t>(c);
        oemLetters += isOemLetter[b];
        winLetters += isWinLetter[b];
        crBytes += (b == 13);
    }
    if (oemLetters >= winLetters) return EncodingKinds::Dos;
    return crBytes == 0 ? EncodingKinds::WinWithoutCr : EncodingKinds::Win;
}

qint32 detectEncodingOfFile(const QString& path) {
    const auto file = ReadOnlyFile::tryOpen(path);
    if (!file) return classifySample({});
    // What a read gives, not what the size promised: the kernel's files
    // give a size of 0 and still hold text, and a file may change between
    // the two.
    return classifySample(file->readUpTo(0, DetectionSampleSize));
}

namespace {

qint32 kindOfLineBreaks(bool hasCr) {
    return hasCr ? EncodingKinds::Win : EncodingKinds::WinWithoutCr;
}

// Whether a text holds a CR: in UTF-16 a whole unit 0x000D, not a byte 0D
// that is half of another character.
bool holdsCr(QByteArrayView text, TextEncoding encoding) {
    if (!isUtf16(encoding)) return text.contains('\r');
    const qsizetype low = encoding == TextEncoding::Utf16LE ? 0 : 1;
    for (qsizetype i = 0; i + 1 < text.size(); i += 2)
        if (text[i + low] == '\r' && text[i + 1 - low] == 0) return true;
    return false;
}

bool isAscii(QByteArrayView sample) {
    return std::all_of(sample.begin(), sample.end(), [](char c) { return std::uint8_t(c) < 0x80; });
}

// Whether the sample is strict UTF-8 (no overlong form, no surrogate,
// nothing past U+10FFFF) holding at least one whole character above U+007F.
// A character cut by the sample's end neither spoils it nor counts for it.
bool isUtf8Text(QByteArrayView sample) {
    bool holdsCharacter = false;
    for (qsizetype i = 0; i < sample.size();) {
        const int length = utf8CharacterAt(sample.sliced(i));
        if (length < 0) return holdsCharacter; // cut by the sample's end
        if (length == 0) return false;
        holdsCharacter = holdsCharacter || length > 1;
        i += length;
    }
    return holdsCharacter;
}

// Whether the text after a UTF-8 mark reads as UTF-8: at least as many of
// its bytes above 0x7F make whole characters as make none, so that a UTF-8
// file with a few broken bytes keeps its mark, and a code page text that
// happens to begin with "п»ї" (1251) or "я╗┐" (866) does not. A character
// cut by the sample's end counts for neither.
bool followsUtf8Mark(QByteArrayView text) {
    qsizetype whole = 0, broken = 0;
    for (qsizetype i = 0; i < text.size();) {
        const int length = utf8CharacterAt(text.sliced(i));
        if (length < 0) break;
        if (length == 0) {
            ++broken;
            ++i;
        } else {
            whole += length > 1 ? length : 0;
            i += length;
        }
    }
    return whole >= broken;
}

// The script a letter counts for: the Japanese scripts go with Han, as
// Japanese text mixes them.
QChar::Script scriptOfLetter(char32_t c) {
    const QChar::Script script = QChar::script(c);
    switch (script) {
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        return QChar::Script_Han;
    default:
        return script;
    }
}

// A byte that code page text does not hold: a control character other than
// TAB, LF, FF, CR and ESC (of ANSI art). UTF-16 text below U+2000 (Latin,
// Cyrillic, Greek, the line breaks and ASCII punctuation) has one in every
// unit, Chinese or Korean text in every line break or space.
constexpr bool isControlByte(std::uint8_t byte) {
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\f' && byte != '\r' &&
           byte != 0x1B;
}

// Whether the text after a UTF-16 mark reads as UTF-16 text, the way a
// program writes it, and not as the rest of a code page text that begins
// with the mark's two letters ("яю" in 1251 is FF FE, "юя" FE FF). Both must
// hold:
// - it holds a control byte (isControlByte()), which a code page text does
//   not;
// - nearly every character (7 in 8) is a line break, a tab, a space,
//   punctuation, a digit, a symbol, a letter of Latin or a letter of the
//   one other script most of its letters are in. Code page text with a
//   stray NUL still fails here: its letters make units of the private use
//   area, surrogate halves, unassigned ones and letters of many scripts
//   (1251 "онео" is EDEE EEE5).
// The mark alone (an empty text) is believed; the mark and one byte is a
// text of three letters. An odd last byte (a text cut short) and a high half
// at the end (a pair cut by the sample's end) count for neither.
bool followsUtf16Mark(QByteArrayView text, TextEncoding encoding) {
    const qsizetype units = text.size() / 2;
    if (units == 0) return text.isEmpty();
    const bool bigEndian = encoding == TextEncoding::Utf16BE;
    const auto* in = reinterpret_cast<const std::uint8_t*>(text.data());
    auto unitAt = [&](qsizetype k) {
        const std::uint8_t first = in[2 * k], second = in[2 * k + 1];
        return char16_t(bigEndian ? first << 8 | second : second << 8 | first);
    };
    std::array<qsizetype, QChar::ScriptCount> letters{};
    qsizetype counted = 0, plain = 0;
    bool controlByte = false;
    for (qsizetype k = 0; k < units; ++k) {
        char32_t c = unitAt(k);
        if (QChar::isHighSurrogate(c) && k + 1 == units) break;
        controlByte = controlByte || isControlByte(in[2 * k]) || isControlByte(in[2 * k + 1]);
        if (QChar::isHighSurrogate(c) && QChar::isLowSurrogate(unitAt(k + 1))) {
            c = QChar::surrogateToUcs4(char16_t(c), unitAt(++k));
            controlByte = controlByte || isControlByte(in[2 * k]) || isControlByte(in[2 * k + 1]);
        }
        ++counted;
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
            ++plain;
            continue;
        }
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
            break;
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other: {
            const QChar::Script script = scriptOfLetter(c);
            if (script == QChar::Script_Latin || script == QChar::Script_Common ||
                script == QChar::Script_Inherited)
                ++plain;
            else
                ++letters[script];
            break;
        }
        default: // marks, digits, punctuation, symbols, spaces
            ++plain;
        }
    }
    const qsizetype plausible = plain + *std::max_element(letters.begin(), letters.end());
    return controlByte && plausible * 8 >= counted * 7;
}

// Whether what follows a byte-order mark reads as text of the mark's
// encoding; when not, the mark's bytes are the first letters of a text
// without one ("яю" in 1251 is FF FE).
bool followsMark(QByteArrayView text, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? followsUtf8Mark(text)
                                          : followsUtf16Mark(text, encoding);
}

// The KOI8-R rule.
//
// KOI8-R puts its lower-case letters at C0..DF and its capitals at E0..FF,
// where code page 1251 has its capitals and its lower-case letters, and in
// another order. Real Russian prose is mostly lower case, so a KOI8-R text
// read as 1251 is mostly capitals, and its letters make no Russian words;
// a 1251 text read as KOI8-R is the same the other way round. The sample is
// read both ways and each reading costs what Russian text makes unlikely,
// in half nats (-2 ln P):
// - each letter after the one before (or at a word's start, and the end
//   after the last letter), from the table of letterpairs.h, which
//   tools/letterpairs.py counted from Russian text;
// - the case of each word: all lower case costs nothing, a capital first
//   little, a capital alone or a lower-case letter alone little, a word all
//   in capitals more (abbreviations are common, shouting is not), and
//   capitals after lower case most.
// The letter pairs see that "шеф" is Russian where the same bytes read as
// 1251, "ЫЕЖ", are not; the case alone would take every 1251 abbreviation
// such as "СССР" for a KOI8-R word.
//
// KOI8-R is taken only when its reading is clearly the cheaper one, and only
// when it looks like Russian text by itself: at least six letters, and at
// most one junk byte to eight letters, junk being a byte that is no letter
// in KOI8-R (code page 866 puts half its letters there, box drawing the
// rest), a letter pair Russian hardly ever shows, or a letter that goes on
// a run no word makes: the same three times ("────" of a DOS frame reads
// "дддд") or two in turn three times ("═╤═╤═" reads "мямям"). The margins
// were set on Russian prose of all sizes, on which the rule never fires for
// a 1251 or 866 text: bench/detection_accuracy.py measures it.
constexpr int KoiMargin = 20; // 10 nats: 1 to 22000 against code page 1251
constexpr int FewestKoiLetters = 6;
constexpr int LettersPerJunkByte = 8;
constexpr int RarePairCost = 16;  // P below 1 in 3000
constexpr int KoiClearLead = 400; // 200 nats

constexpr std::u16string_view Alphabet = u"абвгдежзийклмнопрстуфхцчшщъыьэюя";
constexpr std::uint8_t Edge = 32;              // a word's start or end, in place of a letter
constexpr std::uint8_t SampleStart = Edge + 1; // before the first byte: no word start to cost

enum Casing : std::uint8_t { Lower, Capital, NoLetter };

// A byte as one code page reads it: a letter of Alphabet ("ё" counts as
// "е") and its case, or no letter.
struct Letter {
    std::uint8_t index = Edge;
    Casing casing = NoLetter;
};

constexpr std::array<Letter, 256> koi8Letters() {
    constexpr std::u16string_view order = u"юабцдефгхийклмнопярстужвьызшэщчъ";
    std::array<Letter, 256> letters{};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto index = std::uint8_t(Alphabet.find(order[i]));
        letters[0xC0 + i] = {index, Lower};
        letters[0xE0 + i] = {index, Capital};
    }
    letters[0xA3] = {5, Lower};
    letters[0xB3] = {5, Capital};
    return letters;
}

constexpr std::array<Letter, 256> win1251Letters() {
    std::array<Letter, 256> letters{};
    for (std::uint8_t i = 0; i < Alphabet.size(); ++i) {
        letters[0xC0 + i] = {i, Capital};
        letters[0xE0 + i] = {i, Lower};
    }
    letters[0xA8] = {5, Capital};
    letters[0xB8] = {5, Lower};
    return letters;
}

constexpr auto Koi8Letters = koi8Letters();
constexpr auto Win1251Letters = win1251Letters();

// LetterPairCosts as numbers, with the row of the sample's start (all 0)
// and nothing to pay for one more byte that is no letter after another.
constexpr std::array<std::array<std::uint8_t, Edge + 1>, SampleStart + 1> pairCosts() {
    std::array<std::array<std::uint8_t, Edge + 1>, SampleStart + 1> costs{};
    for (std::size_t before = 0; before <= Edge; ++before)
        for (std::size_t after = 0; after <= Edge; ++after)
            costs[before][after] = std::uint8_t(LetterPairCosts[before][after] - 'a');
    costs[Edge][Edge] = 0;
    return costs;
}

constexpr auto PairCosts = pairCosts();

// The case of the word read so far, letter by letter, and what it costs
// when the word ends.
enum WordCase : std::uint8_t { NoWord, OneLower, OneCapital, AllLower, AllCapitals, Title, Mixed };

constexpr std::array<int, 7> WordCaseCost = {
    0,  // NoWord
    5,  // OneLower: "в"
    3,  // OneCapital: "А."
    0,  // AllLower: "слово"
    8,  // AllCapitals: "СССР"
    4,  // Title: "Слово"
    16, // Mixed: "сЛОВО"
};

constexpr std::array<std::array<WordCase, 3>, 7> NextWordCase = {{
    // Lower, Capital, NoLetter
    {OneLower, OneCapital, NoWord}, // NoWord
    {AllLower, Mixed, NoWord},      // OneLower
    {Title, AllCapitals, NoWord},   // OneCapital
    {AllLower, Mixed, NoWord},      // AllLower
    {Mixed, AllCapitals, NoWord},   // AllCapitals
    {Title, Mixed, NoWord},         // Title
    {Mixed, Mixed, NoWord},         // Mixed
}};

// One reading of the sample, byte by byte, without a branch: letters and
// the bytes between words come too irregularly for the processor to guess.
class Reading {
public:
    // Takes the next byte as `letter`; what its pair cost.
    int take(Letter letter) {
        const int pair = PairCosts[m_before][letter.index];
        m_cost += pair + (letter.casing == NoLetter ? WordCaseCost[m_case] : 0);
        m_case = NextWordCase[m_case][letter.casing];
        m_before = letter.index;
        return pair;
    }

    // The cost of the whole reading; a word cut by the sample's end costs
    // its case but no end.
    int cost() const { return m_cost + WordCaseCost[m_case]; }

private:
    int m_cost = 0;
    std::uint8_t m_before = SampleStart;
    WordCase m_case = NoWord;
};

bool readsAsKoi8R(QByteArrayView sample) {
    Reading koi8, win1251;
    int letters = 0, junk = 0;
    // The bytes before this one, the last in the lowest byte.
    std::uint64_t before = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sample.data());
    for (qsizetype i = 0; i < sample.size(); ++i) {
        const std::uint8_t byte = bytes[i];
        const Letter letter = Koi8Letters[byte];
        const int pair = koi8.take(letter);
        win1251.take(Win1251Letters[byte]);
        const bool isLetter = letter.casing != NoLetter;
        // "────" and "═╤═╤═": the byte goes on a run no word makes.
        const std::uint64_t withThis = before << 8 | byte;
        const bool repeats = (withThis & 0xFFFFFF) == byte * 0x010101u ||
                             ((withThis ^ withThis >> 16) & 0xFFFFFF) == 0;
        letters += isLetter;
        junk += isLetter ? pair >= RarePairCost || repeats : byte >= 0x80;
        before = withThis;
        // Once even letters to the end could not dilute the junk enough,
        // the answer is no: a 1251 or 866 text stops here about half way.
        // Once the reading is Russian clearly, with half the junk allowed
        // and a lead of KoiClearLead, the answer is yes; once it is behind
        // the 1251 reading by as much, no.
        if ((i & 63) == 63) {
            if (junk * LettersPerJunkByte > letters + (sample.size() - i - 1)) return false;
            if ((i & 255) == 255 && koi8.cost() - win1251.cost() > KoiClearLead) return false;
            if ((i & 511) == 511 && letters >= FewestKoiLetters &&
                junk * 2 * LettersPerJunkByte <= letters &&
                win1251.cost() - koi8.cost() > KoiClearLead)
                return true;
        }
    }
    return letters >= FewestKoiLetters && junk * LettersPerJunkByte <= letters &&
           win1251.cost() - koi8.cost() > KoiMargin;
}

// The rule of all code pages, Ukrainian and Belarusian text among them.
//
// The answer of the rules above (code page 866 or 1251 by classifySample(),
// or KOI8-R) holds for Russian text. Ukrainian and Belarusian letters (і ї
// є ґ ў) are where those code pages have box drawing or punctuation, and
// ISO 8859-5 and Mac Cyrillic put the letters elsewhere again. So the
// sample is read in each single-byte encoding and each reading costs what
// Russian, Ukrainian and Belarusian text make unlikely, in half nats as
// above: each letter after the one before from the table of the languages
// (CyrillicPairCosts), the case of each word, and each byte above 0x7F
// that is no letter of them: little for the punctuation of books («»—…№
// and the like), a little more for box drawing, much for anything else
// (control characters, letters of other languages, mathematical signs);
// and what a Mac Cyrillic text read as 1251 shows, which text does not
// (the costs below CyrillicMargin). The cheapest reading replaces the
// answer above when it costs clearly less than that answer's reading
// (CyrillicMargin) and looks like text by itself: four letters at least
// (six for the small margin below), few strange bytes among them. Where it
// only reads as letters what the answer's encoding reads as box drawing or
// symbols (KOI8-U for KOI8-R, code page 1125 for 866), or where the 1251
// reading shows a sign of Mac Cyrillic (holdsMacTelltale()), being cheaper
// at all is enough: one "і" in a line decides. Between readings that cost
// the same the answer above stays, then the earlier encoding of
// SingleByteEncodings.
constexpr int CyrillicMargin = 20;
constexpr int PunctuationCost = 8;
constexpr int BoxDrawingCost = 14;
constexpr int StrangeByteCost = 16;
constexpr int GluedCost = 10;
constexpr int RunCost = 16;
constexpr int FewestCyrillicLetters = 4;
constexpr int MixedCaseCost = 30;
// What text seldom shows and a Mac Cyrillic text read as code page 1251
// shows often (its capitals are 1251's punctuation and the letters of
// Serbian and Macedonian, its "я" 1251's "Я", its "є" "№", its "ї" "»"):
constexpr int StrangeGluedCost = 24; // a strange byte beside a letter: "Џараметр"
constexpr int NumeroAloneCost = 10;  // "№" without a number after it: "нема№ мех"
constexpr int CapitalAfterApostropheCost = 20; // "пов'Язан"
constexpr int OpeningAloneCost = 10; // an opening mark before a space: "“ наведених"
// "файл, Якщо", "азначаны Щ" (Mac's "якщо", "ў"); with the cost of a word in
// capitals first (4) no more than the margin, so that one Russian name
// ("в Японии") does not make a 1251 text Mac Cyrillic by itself.
constexpr int CapitalYaMidSentenceCost = 16;
constexpr int UnopenedCost = 20; // a closing quote with no opening one before it: "файлово» сист"
constexpr int ClosingAloneCost = 20; // a closing quote after a space: ". » е" (1251 "И" in Mac)

constexpr std::u16string_view CyrillicAlphabet = u"абвгдежзийклмнопрстуфхцчшщъыьэюяіїєґў";
constexpr std::uint8_t CyrillicEdge = std::uint8_t(CyrillicAlphabet.size());
constexpr std::uint8_t CyrillicSampleStart = CyrillicEdge + 1;
// A letter that no text the tables were counted from shows in that
// encoding: code page 866's "ў" (866 has no "і", so no Belarusian text is
// written in it). Every pair of it costs what a pair never seen costs.
constexpr std::uint8_t UnseenLetter = CyrillicSampleStart + 1;
constexpr std::uint8_t NeverSeen = 'u' - 'a';
constexpr auto YaIndex = std::uint8_t(CyrillicAlphabet.find(u'я'));
constexpr auto ShchaIndex = std::uint8_t(CyrillicAlphabet.find(u'щ'));

// A byte as one encoding reads it: a letter and its case, or what a byte
// that is no letter costs.
// What a byte is, as bits of CyrillicLetter::flags: the reading tests them
// with arithmetic rather than branches, which text makes the processor
// guess wrong; only the tests of bytes that text shows seldom (RareFlags)
// sit behind one branch, which is mostly not taken.
constexpr std::uint32_t IsLetter = 1u << 0;
constexpr std::uint32_t IsBoxDrawing = 1u << 1; // costs more beside a letter
// Punctuation but the apostrophe: costs more between two letters.
constexpr std::uint32_t IsPunctuation = 1u << 2;
constexpr std::uint32_t IsOpening = 1u << 3; // « „ “ ‘ №: no letter right before it
constexpr std::uint32_t IsClosing = 1u << 4; // » ” ’ — – …: no letter right after it
constexpr std::uint32_t IsNumero = 1u << 5;  // №: a number after it
constexpr std::uint32_t IsClosingQuote = 1u << 6; // » ”: no space right before it
constexpr std::uint32_t IsStrange = 1u << 7;
constexpr std::uint32_t IsCapital = 1u << 8;
constexpr std::uint32_t IsLower = 1u << 9;
constexpr std::uint32_t IsCapitalYaOrShcha = 1u << 10;
constexpr std::uint32_t IsSpace = 1u << 11;
constexpr std::uint32_t IsNewline = 1u << 12;
constexpr std::uint32_t IsTab = 1u << 13;
constexpr std::uint32_t IsBetweenWords = 1u << 14; // space, comma, hyphen, parenthesis
constexpr std::uint32_t IsDigit = 1u << 15;
constexpr std::uint32_t IsLatinLower = 1u << 16;
constexpr std::uint32_t IsApostrophe = 1u << 17;

// The flags of bytes that text shows seldom, beside which the reading tests
// more.
constexpr std::uint32_t RareFlags = IsBoxDrawing | IsPunctuation | IsOpening | IsClosing |
                                    IsNumero | IsClosingQuote | IsStrange | IsApostrophe;

// A byte as one encoding reads it: a letter and its case, or what a byte
// that is no letter costs, and what it is.
struct CyrillicLetter {
    std::uint8_t index = CyrillicEdge;
    Casing casing = NoLetter;
    std::uint8_t cost = 0;
    std::uint32_t flags = 0;
};

using CyrillicLetters = std::array<CyrillicLetter, 256>;

// WordCaseCost, but capitals after lower case ("длЯ", 1251 read as Mac
// Cyrillic) cost more: the KOI8-R rule never meets them that way; and a
// capital alone costs what a lower-case letter alone does, so that "Ў"
// alone in ISO 8859-5 is no cheaper than "о" alone in 866.
constexpr std::array<int, 7> CyrillicWordCaseCost = {0, 5, 5, 0, 8, 4, MixedCaseCost};

// NextWordCase and CyrillicWordCaseCost packed into numbers, a state in
// four bits and a cost in eight, so that the state of a word is taken from
// one byte to the next with a shift and not a load from memory: the load
// would make every byte wait for the one before.
constexpr std::array<std::uint32_t, 3> packedNextWordCase() {
    std::array<std::uint32_t, 3> packed{};
    for (std::size_t casing = 0; casing < 3; ++casing)
        for (std::size_t state = 0; state < NextWordCase.size(); ++state)
            packed[casing] |= std::uint32_t(NextWordCase[state][casing]) << (4 * state);
    return packed;
}

constexpr std::uint64_t packedCyrillicWordCaseCost() {
    std::uint64_t packed = 0;
    for (std::size_t state = 0; state < CyrillicWordCaseCost.size(); ++state)
        packed |= std::uint64_t(CyrillicWordCaseCost[state]) << (8 * state);
    return packed;
}

constexpr auto PackedNextWordCase = packedNextWordCase();
constexpr std::uint64_t PackedCyrillicWordCaseCost = packedCyrillicWordCaseCost();

constexpr int cyrillicWordCaseCost(std::uint32_t state) {
    return int(PackedCyrillicWordCaseCost >> (8 * state) & 0xFF);
}

constexpr std::u16string_view BookPunctuation = u"\u00A0«»—–…№„“”‘’‚°·§©®™•±\u00AD";

CyrillicLetters cyrillicLetters(CodePage codePage) {
    QByteArray bytes(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        bytes[b] = char(b);
    const QString text = decode(bytes, codePage);
    CyrillicLetters letters{};
    for (int b = 0; b < 0x80; ++b) {
        std::uint32_t& flags = letters[b].flags;
        flags |= b == ' ' ? IsSpace : 0;
        flags |= b == '\n' ? IsNewline : 0;
        flags |= b == '\t' ? IsTab : 0;
        flags |= b == ' ' || b == ',' || b == '-' || b == '(' ? IsBetweenWords : 0;
        flags |= b >= '0' && b <= '9' ? IsDigit : 0;
        flags |= b >= 'a' && b <= 'z' ? IsLatinLower : 0;
        flags |= b == '\'' ? IsApostrophe : 0;
    }
    auto among = [](std::u16string_view set, char16_t c) {
        return set.find(c) != std::u16string_view::npos;
    };
    for (int b = 0x80; b < 256; ++b) {
        const char16_t c = text[b].unicode();
        const char16_t lower = c == u'Ё' || c == u'ё' ? u'е' : QChar::toLower(c);
        const bool unseen = lower == u'ў' && !text.contains(u'і');
        const std::size_t index = unseen ? UnseenLetter : CyrillicAlphabet.find(lower);
        CyrillicLetter& letter = letters[b];
        if (index != std::u16string_view::npos) {
            const bool isLower = lower == c && c != u'Ё';
            letter = {std::uint8_t(index), isLower ? Lower : Capital, 0,
                      IsLetter | (isLower ? IsLower : IsCapital)};
            if (!isLower && (lower == u'я' || lower == u'щ')) letter.flags |= IsCapitalYaOrShcha;
        } else if (among(BookPunctuation, c)) {
            letter.cost = PunctuationCost;
            letter.flags = (c != u'’' ? IsPunctuation : 0) | (among(u"«„“‘№", c) ? IsOpening : 0) |
                           (among(u"»”’—–…‚•™", c) ? IsClosing : 0) | (c == u'№' ? IsNumero : 0) |
                           (c == u'»' || c == u'”' ? IsClosingQuote : 0);
        } else if (c >= 0x2500 && c <= 0x25A0) {
            letter.cost = BoxDrawingCost;
            letter.flags = IsBoxDrawing;
        } else {
            letter.cost = StrangeByteCost;
            letter.flags = IsStrange;
        }
    }
    return letters;
}

struct SingleByteEncoding {
    TextEncoding encoding;
    CodePage codePage;
};

constexpr std::array<SingleByteEncoding, 7> SingleByteEncodings{{
    {TextEncoding::Dos866, CodePage::Dos866},
    {TextEncoding::Win1251, CodePage::Win1251},
    {TextEncoding::Koi8R, CodePage::Koi8R},
    {TextEncoding::Koi8U, CodePage::Koi8U},
    {TextEncoding::Cp1125, CodePage::Cp1125},
    {TextEncoding::Iso88595, CodePage::Iso88595},
    {TextEncoding::MacCyrillic, CodePage::MacCyrillic},
}};

const std::array<CyrillicLetters, SingleByteEncodings.size()>& allCyrillicLetters() {
    static const auto tables = [] {
        std::array<CyrillicLetters, SingleByteEncodings.size()> made;
        for (std::size_t i = 0; i < SingleByteEncodings.size(); ++i)
            made[i] = cyrillicLetters(SingleByteEncodings[i].codePage);
        return made;
    }();
    return tables;
}

using CyrillicCosts = std::array<std::array<std::uint8_t, UnseenLetter + 1>, UnseenLetter + 1>;

constexpr CyrillicCosts cyrillicPairCosts() {
    CyrillicCosts costs{};
    for (std::size_t before = 0; before <= CyrillicEdge; ++before)
        for (std::size_t after = 0; after <= CyrillicEdge; ++after)
            costs[before][after] = std::uint8_t(CyrillicPairCosts[before][after] - 'a');
    costs[CyrillicEdge][CyrillicEdge] = 0;
    for (std::size_t other = 0; other <= CyrillicEdge; ++other) {
        costs[other][UnseenLetter] = NeverSeen;
        costs[UnseenLetter][other] = NeverSeen;
    }
    // A word of that letter alone, as "ґ" in the table.
    costs[CyrillicEdge][UnseenLetter] = std::uint8_t(NeverSeen - 1);
    costs[UnseenLetter][CyrillicEdge] = 1;
    costs[UnseenLetter][UnseenLetter] = NeverSeen;
    return costs;
}

constexpr CyrillicCosts CyrillicPairs = cyrillicPairCosts();

// One reading of the sample in the encoding of `letters`, byte by byte:
// what it costs, and whether it looks like text by itself (at least
// FewestCyrillicLetters letters and at most one byte to LettersPerJunkByte
// letters that costs StrangeByteCost).
class CyrillicReading {
public:
    // Takes the bytes [from, to), a stretch of the sample after those
    // taken before; the state lives in registers while it does.
    void take(const std::uint8_t* from, const std::uint8_t* to, const CyrillicLetters& letters) {
        int cost = m_cost, letterCount = m_letters, strange = m_strange;
        std::uint8_t before = m_before;
        std::uint32_t wordCase = m_wordCase;
        // The flags of the byte before and of the one before that.
        std::uint32_t p = m_previous, q = m_beforePrevious;
        std::uint8_t byte1 = m_bytes[0], byte2 = m_bytes[1], byte3 = m_bytes[2];
        int numero = m_numero, afterLowerWord = m_afterLowerWord, opened = m_opened;
        auto is = [](std::uint32_t flags, std::uint32_t flag) { return int((flags & flag) != 0); };
        for (const std::uint8_t* at = from; at != to; ++at) {
            const std::uint8_t byte = *at;
            const CyrillicLetter letter = letters[byte];
            const std::uint32_t f = letter.flags;
            const int isLetter = is(f, IsLetter), wasLetter = is(p, IsLetter);
            cost += CyrillicPairs[before][letter.index] + letter.cost +
                    (isLetter ? 0 : cyrillicWordCaseCost(wordCase));
            letterCount += isLetter;
            strange += is(f, IsStrange);
            // Letters on a run no word makes: "дддд", "мямям" (a DOS frame
            // read in KOI8-R).
            if (isLetter && byte == byte2 && (byte == byte1 || byte1 == byte3)) cost += RunCost;
            // What is rare in text is tested on the bytes that are rare.
            if (((f | p) & RareFlags) != 0 || numero) {
                int glued = (is(f, IsBoxDrawing) & wasLetter) | (is(p, IsBoxDrawing) & isLetter);
                // Box drawing against a letter is no text's either ("╤А").
                strange += glued;
                // A frame's line repeats its character: only the first costs.
                cost -= (BoxDrawingCost - 2) * (is(f, IsBoxDrawing) & int(byte == byte1));
                glued += isLetter & is(p, IsPunctuation) & is(q, IsLetter);
                glued += (is(f, IsOpening) & wasLetter) |
                         (isLetter & is(p, IsClosing) & is(p, IsPunctuation)) |
                         (is(f, IsPunctuation) & is(p, IsPunctuation));
                cost += GluedCost * glued;
                cost += StrangeGluedCost *
                        ((is(f, IsStrange) & wasLetter) | (is(p, IsStrange) & isLetter));
                const int numberDue = numero & (1 - is(f, IsSpace));
                cost += NumeroAloneCost * (numberDue & (1 - is(f, IsDigit)));
                numero = (numero & (1 - numberDue)) | is(f, IsNumero);
                cost += CapitalAfterApostropheCost *
                        (is(f, IsCapital) & is(p, IsApostrophe) & is(q, IsLower));
                cost += OpeningAloneCost *
                        (is(p, IsOpening) & (1 - is(p, IsNumero)) & is(f, IsSpace | IsNewline));
                cost +=
                    ClosingAloneCost * (is(f, IsClosingQuote) & is(p, IsSpace | IsNewline | IsTab));
                cost += UnopenedCost * (is(f, IsClosingQuote) & (1 - opened));
                opened |= is(f, IsOpening) & (1 - is(f, IsNumero));
            }
            byte3 = byte2;
            byte2 = byte1;
            byte1 = byte;
            // "Я" or "Щ" to begin a word after a lower-case word and a
            // space, comma, hyphen or parenthesis: a name in Russian or
            // Ukrainian text, but every "як", "якщо", "який" and Belarusian
            // "ў" of a Mac Cyrillic text read as 1251.
            cost += CapitalYaMidSentenceCost *
                    (is(f, IsCapitalYaOrShcha) & (1 - wasLetter) & afterLowerWord);
            // A Latin word in lower case counts as one of ours.
            const int lowerWord = int(wordCase == AllLower || wordCase == OneLower);
            const int afterThis = is(f, IsLatinLower) | (is(f, IsBetweenWords) &
                                                         (wasLetter ? lowerWord : afterLowerWord));
            afterLowerWord = isLetter ? afterLowerWord : afterThis;
            wordCase = PackedNextWordCase[letter.casing] >> (4 * wordCase) & 0xF;
            before = letter.index;
            q = p;
            p = f;
        }
        m_cost = cost;
        m_letters = letterCount;
        m_strange = strange;
        m_before = before;
        m_wordCase = wordCase;
        m_previous = p;
        m_beforePrevious = q;
        m_bytes = {byte1, byte2, byte3};
        m_numero = numero;
        m_afterLowerWord = afterLowerWord;
        m_opened = opened;
    }

    // The cost so far; a word cut by the sample's end costs its case but
    // no end.
    int cost() const { return m_cost + cyrillicWordCaseCost(m_wordCase); }
    int letters() const { return m_letters; }
    // Few strange bytes among the letters so far.
    bool fewStrange() const { return m_strange * LettersPerJunkByte <= m_letters; }
    // Half as many as that at most: enough for the rest of the sample not
    // to change it but rarely.
    bool clearlyFewStrange() const { return m_strange * 2 * LettersPerJunkByte <= m_letters; }
    bool plausible() const { return m_letters >= FewestCyrillicLetters && fewStrange(); }

private:
    int m_cost = 0;
    int m_letters = 0;
    int m_strange = 0;
    std::uint8_t m_before = CyrillicSampleStart;
    std::uint32_t m_wordCase = NoWord;
    std::uint32_t m_previous = 0, m_beforePrevious = 0;
    // The bytes before this one, the last first.
    std::array<std::uint8_t, 3> m_bytes{};
    int m_numero = 0, m_afterLowerWord = 0, m_opened = 0;
};

// Whether a sample read as code page 1251 shows what Mac Cyrillic text
// does and 1251 text (Russian, Ukrainian, Belarusian) does not: Mac's "і",
// 1251's "ґ", which Ukrainian text hardly shows; Mac's capitals that are
// 1251's letters of Serbian and Macedonian ("Џ", "Љ", "Ђ") beside our
// letters ("Џараметр"); and Mac's capitals that are 1251's rarer marks
// ("‚", "…", "‡", "•", "™", "‘", "–", "—") right before a lower-case
// letter ("‚ика", "–е"); and "»" after a letter that closes no "«"
// ("файлово» сист").
bool holdsMacTelltale(QByteArrayView sample) {
    static constexpr auto Kinds = [] {
        // 1: a letter of ours in 1251, 2: lower case, 4: a letter of
        // Serbian or Macedonian, 8: a rarer mark.
        std::array<std::uint8_t, 256> kinds{};
        for (int b = 0xC0; b <= 0xFF; ++b)
            kinds[b] = b >= 0xE0 ? 3 : 1;
        for (const std::uint8_t b : {0xA8, 0xB2, 0xAA, 0xAF, 0xA5, 0xA1})
            kinds[b] = 1;
        for (const std::uint8_t b : {0xB8, 0xB3, 0xBA, 0xBF, 0xB4, 0xA2})
            kinds[b] = 3;
        for (const std::uint8_t b :
             {0x80, 0x81, 0x83, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F})
            kinds[b] = 4;
        for (const std::uint8_t b :
             {0x82, 0x85, 0x86, 0x87, 0x89, 0x8B, 0x91, 0x95, 0x96, 0x97, 0x99, 0x9B})
            kinds[b] = 8;
        return kinds;
    }();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sample.data());
    std::uint8_t before = 0;
    bool opened = false;
    for (qsizetype i = 0; i < sample.size(); ++i) {
        const std::uint8_t byte = bytes[i];
        const std::uint8_t kind = Kinds[byte];
        if (byte == 0xB4 || (kind & 1 && before & 4) || (kind & 4 && before & 1) ||
            (kind & 2 && before & 8))
            return true;
        // "ї" after a letter as "»" that closes no "«".
        if (byte == 0xBB && before & 1 && !opened) return true;
        opened = opened || byte == 0xAB;
        before = kind;
    }
    return false;
}

// Whether `wider` reads the sample as `encoding` does, and a few of its
// bytes as letters of Ukrainian: KOI8-U those KOI8-R has box drawing at;
// code page 1125 its Ukrainian letters at F2..F9, where 866 has "Є", "є",
// "Ї", "ї", "Ў", "ў", "°" and "∙", but no "і": no Ukrainian text is written
// in it.
bool extends(TextEncoding wider, TextEncoding encoding, QByteArrayView sample) {
    if (encoding == TextEncoding::Koi8R) return wider == TextEncoding::Koi8U;
    if (encoding == TextEncoding::Win1251 && wider == TextEncoding::MacCyrillic)
        return holdsMacTelltale(sample);
    if (encoding != TextEncoding::Dos866 || wider != TextEncoding::Cp1125) return false;
    return std::any_of(sample.begin(), sample.end(),
                       [](char c) { return std::uint8_t(c) >= 0xF2 && std::uint8_t(c) <= 0xF9; });
}

// Whether a KOI8 sample holds a Ukrainian letter of KOI8-U among other
// text, not among box drawing: the box drawing characters that KOI8-U
// replaces stand in Russian text in frames only.
bool holdsKoi8ULetter(QByteArrayView sample) {
    auto isUkrainian = [](std::uint8_t b) {
        return b == 0xA4 || b == 0xA6 || b == 0xA7 || b == 0xAD || b == 0xB4 || b == 0xB6 ||
               b == 0xB7 || b == 0xBD;
    };
    // KOI8-U's box drawing: A0..BF but its letters, "ё", "Ё" and "©".
    auto isFrame = [&](std::uint8_t b) {
        return b >= 0xA0 && b <= 0xBF && b != 0xA3 && b != 0xB3 && b != 0xBF && !isUkrainian(b);
    };
    // A run of one of them ("╤╤╤╤") is a frame's line too.
    auto isFrameBeside = [&](qsizetype i, qsizetype beside) {
        if (beside < 0 || beside >= sample.size()) return false;
        const auto b = std::uint8_t(sample[beside]);
        return isFrame(b) || b == std::uint8_t(sample[i]);
    };
    for (qsizetype i = 0; i < sample.size(); ++i) {
        if (!isUkrainian(std::uint8_t(sample[i]))) continue;
        const bool frameBefore = isFrameBeside(i, i - 1);
        const bool frameAfter = isFrameBeside(i, i + 1);
        if (!frameBefore && !frameAfter) return true;
    }
    return false;
}

// KOI8-U reads a text without a byte of its Ukrainian letters exactly as
// KOI8-R does, and code page 1125 one without a byte F2..F9 as 866 does:
// such a reading need not be taken until the first stretch that holds such
// a byte, and cannot cost less than the encoding it follows until then.
// The bit of each in OwnBytes.
constexpr std::array<std::uint8_t, 256> ownBytes() {
    std::array<std::uint8_t, 256> own{};
    for (const std::uint8_t b : {0xA4, 0xA6, 0xA7, 0xAD, 0xB4, 0xB6, 0xB7, 0xBD})
        own[b] |= 1;
    for (int b = 0xF2; b <= 0xF9; ++b)
        own[b] |= 2;
    return own;
}

constexpr auto OwnBytes = ownBytes();

struct Follower {
    TextEncoding encoding;
    TextEncoding follows;
    std::uint8_t bit;
};

constexpr std::array<Follower, 2> Followers{{
    {TextEncoding::Koi8U, TextEncoding::Koi8R, 1},
    {TextEncoding::Cp1125, TextEncoding::Dos866, 2},
}};

constexpr std::size_t indexOf(TextEncoding encoding) {
    for (std::size_t i = 0; i < SingleByteEncodings.size(); ++i)
        if (SingleByteEncodings[i].encoding == encoding) return i;
    return SingleByteEncodings.size();
}

// The readings are taken a stretch of ReadingStretch bytes at a time. After
// each, a reading is left that costs more than the answer's by
// DroppedBehind (60 nats: it could not take the answer's place but for a
// text that changes its encoding on the way) while the answer's looks like
// text, or more than the cheapest one
// that looks like text so far by DroppedFarBehind. When only the answer's
// reading is left, the answer stands and the rest of the sample is not
// read: a Russian 4 KiB sample is decided on its first 256 or 512 bytes.
constexpr qsizetype ReadingStretch = 256;
constexpr int DroppedBehind = 120;
constexpr int DroppedFarBehind = 400;

TextEncoding bestCyrillicReading(QByteArrayView sample, TextEncoding answer) {
    const auto& tables = allCyrillicLetters();
    constexpr std::size_t Count = SingleByteEncodings.size();
    std::array<CyrillicReading, Count> readings{};
    std::array<bool, Count> reading{};
    reading.fill(true);
    // The followers not taken yet, as bits of Followers.
    std::uint8_t following = 0;
    for (const Follower& follower : Followers) {
        reading[indexOf(follower.encoding)] = false;
        following |= follower.bit;
    }
    const std::size_t answerAt = indexOf(answer);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sample.data());
    for (qsizetype start = 0; start < sample.size(); start += ReadingStretch) {
        const qsizetype end = std::min(sample.size(), start + ReadingStretch);
        if (following != 0) {
            std::uint8_t found = 0;
            for (qsizetype k = start; k < end; ++k)
                found |= OwnBytes[bytes[k]];
            for (const Follower& follower : Followers) {
                const std::size_t followed = indexOf(follower.follows);
                if ((found & following & follower.bit) == 0 || !reading[followed]) continue;
                // The same reading so far, which goes its own way from here.
                readings[indexOf(follower.encoding)] = readings[followed];
                reading[indexOf(follower.encoding)] = true;
                following &= std::uint8_t(~follower.bit);
            }
        }
        for (std::size_t i = 0; i < Count; ++i)
            if (reading[i]) readings[i].take(bytes + start, bytes + end, tables[i]);
        if (end == sample.size()) break;
        int cheapest = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < Count; ++i)
            if (reading[i] && readings[i].fewStrange())
                cheapest = std::min(cheapest, readings[i].cost());
        // An answer that does not look like text clearly so far leaves none.
        const int answerCost = readings[answerAt].clearlyFewStrange()
                                   ? readings[answerAt].cost()
                                   : std::numeric_limits<int>::max() / 2;
        bool others = false;
        for (std::size_t i = 0; i < Count; ++i) {
            if (i == answerAt || !reading[i]) continue;
            const int cost = readings[i].cost();
            reading[i] = cost <= answerCost + DroppedBehind &&
                         (cheapest == std::numeric_limits<int>::max() ||
                          cost <= cheapest + DroppedFarBehind);
            others = others || reading[i];
        }
        std::size_t left = answerAt;
        int leftCount = 0;
        for (std::size_t i = 0; i < Count; ++i)
            if (i != answerAt && reading[i]) {
                left = i;
                ++leftCount;
            }
        if (leftCount > 1) continue;
        // A follower not taken yet of a reading still taken may yet go its
        // own way in the rest of the sample.
        std::uint8_t waiting = 0;
        for (const Follower& follower : Followers)
            if ((following & follower.bit) != 0 && reading[indexOf(follower.follows)])
                waiting |= follower.bit;
        if (waiting != 0) {
            std::uint8_t found = 0;
            for (qsizetype k = end; k < sample.size(); ++k)
                found |= OwnBytes[bytes[k]];
            if ((found & waiting) != 0) continue;
        }
        if (!others) break;
        // One reading left beside the answer's, far ahead of it, looking
        // like text clearly: it stands.
        // A follower of the answer (KOI8-U of KOI8-R, 1125 of 866) needs to
        // be cheaper at all only, and it differs in a few bytes: a lead of
        // DroppedBehind is as clear.
        const bool follows =
            std::any_of(Followers.begin(), Followers.end(), [&](const Follower& f) {
                return indexOf(f.encoding) == left && f.follows == answer;
            });
        if (readings[left].clearlyFewStrange() &&
            readings[left].cost() + (follows ? DroppedBehind : DroppedFarBehind) <
                readings[answerAt].cost())
            return SingleByteEncodings[left].encoding == TextEncoding::Koi8R &&
                           holdsKoi8ULetter(sample)
                       ? TextEncoding::Koi8U
                       : SingleByteEncodings[left].encoding;
    }
    std::array<int, Count> costs{};
    for (std::size_t i = 0; i < Count; ++i)
        costs[i] = readings[i].cost();
    std::size_t best = answerAt;
    for (std::size_t i = 0; i < Count; ++i)
        if (reading[i] && readings[i].plausible() && costs[i] < costs[best]) best = i;
    const TextEncoding cheapest = SingleByteEncodings[best].encoding;
    TextEncoding chosen = costs[answerAt] - costs[best] > CyrillicMargin ? cheapest : answer;
    // Else the cheapest of the readings that need to be cheaper at all.
    if (chosen == answer) {
        int cheapestWider = costs[answerAt];
        for (std::size_t i = 0; i < Count; ++i) {
            const TextEncoding wider = SingleByteEncodings[i].encoding;
            if (reading[i] && readings[i].plausible() && costs[i] < cheapestWider &&
                readings[i].letters() >= FewestKoiLetters && extends(wider, answer, sample)) {
                chosen = wider;
                cheapestWider = costs[i];
            }
        }
    }
    // A letter of KOI8-U where KOI8-R has box drawing decides between the
    // two, whatever the pairs of one letter cost ("є" alone is a word).
    return chosen == TextEncoding::Koi8R && holdsKoi8ULetter(sample) ? TextEncoding::Koi8U : chosen;
}

} // namespace

DetectedEncoding detectSample(QByteArrayView sample) {
    if (const auto encoding = encodingOfByteOrderMark(sample)) {
        const QByteArrayView text = sample.sliced(byteOrderMark(*encoding).size());
        if (followsMark(text, *encoding))
            return {{*encoding, true}, false, kindOfLineBreaks(holdsCr(text, *encoding))};
    }
    if (isAscii(sample)) return {{TextEncoding::Dos866, false}, true, classifySample(sample)};
    if (isUtf8Text(sample))
        return {{TextEncoding::Utf8, false}, false, kindOfLineBreaks(sample.contains('\r'))};
    const bool koi8r = readsAsKoi8R(sample);
    const qint32 kind = classifySample(sample);
    const TextEncoding russian = koi8r                        ? TextEncoding::Koi8R
                                 : kind == EncodingKinds::Dos ? TextEncoding::Dos866
                                                              : TextEncoding::Win1251;
    const TextEncoding encoding = bestCyrillicReading(sample, russian);
    // The old rule's answer keeps its kind; another answer says whether the
    // sample holds a CR, code page 866 that it is DOS text.
    const qint32 answerKind = encoding == russian && !koi8r ? kind
                              : encoding == TextEncoding::Dos866
                                  ? EncodingKinds::Dos
                                  : kindOfLineBreaks(sample.contains('\r'));
    return {{encoding, false}, false, answerKind};
}

DetectedEncoding detectTextFormat(const QString& path) {
    const auto file = ReadOnlyFile::tryOpen(path);
    if (!file) return detectSample({});
    return detectSample(file->readUpTo(0, DetectionSampleSize));
}
