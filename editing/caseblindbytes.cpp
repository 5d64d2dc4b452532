/*
 * Turns a search text into tables of the bytes that may stand at each position, and runs those
 * tables over raw bytes. of() fills the tables and sets aside alike characters whose bytes differ
 * in number from the text's own; the tables leave these out, so their places come from
 * otherLengths() alone. The first scan() has chooseAnchors() pick two positions with rare bytes,
 * which the object keeps for later scans. next() tests those two positions, many places at a time
 * on x86-64, and matchesAt() then checks every table at the few places left.
 */
#include "editing/caseblindbytes.h"

#include <QChar>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The text's first bytes are enough to tell a place from the rest; the
// pages named are searched as text all the same.
constexpr qsizetype MostBytesCompared = 64;

char32_t folded(char32_t c) {
    return QChar::toCaseFolded(c);
}

// Every character with a simple case folding of its own, by that folding.
const std::vector<std::pair<char32_t, char32_t>>& foldedCharacters() {
    // Built on the first call by a walk through all code points, then kept. With the folding first
    // in each pair, sorting puts the characters of one folding side by side: (k, K) and (k,
    // U+212A), for example.
    static const std::vector<std::pair<char32_t, char32_t>> table = [] {
        std::vector<std::pair<char32_t, char32_t>> made;
        for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
            if (c == 0xD800) c = 0xE000; // surrogates are no characters
            if (const char32_t f = folded(c); f != c) made.emplace_back(f, c);
        }
        std::sort(made.begin(), made.end());
        return made;
    }();
    return table;
}

// The characters a case-insensitive search takes for `c`, `c` among them.
std::vector<char32_t> alikeCharacters(char32_t c) {
    const char32_t f = folded(c);
    std::vector<char32_t> alike{c};
    // The table leaves out characters that fold to themselves, so the folding is added here. For
    // "K" the list gets k here, then K and U+212A from the table; the second K goes with unique().
    if (folded(f) == f) alike.push_back(f);
    const auto& table = foldedCharacters();
    for (auto it =
             std::lower_bound(table.begin(), table.end(), std::pair<char32_t, char32_t>{f, 0});
         it != table.end() && it->first == f; ++it)
        alike.push_back(it->second);
    std::sort(alike.begin(), alike.end());
    alike.erase(std::unique(alike.begin(), alike.end()), alike.end());
    return alike;
}

// The characters of `text` as code points; none when it holds a lone
// surrogate, which no decoded text does.
std::optional<std::vector<char32_t>> codePointsOf(const QString& text) {
    std::vector<char32_t> points;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // The ++i takes the low half along; left for the next round, it would count as a lone
            // surrogate and end the search for code points.
            points.push_back(QChar::surrogateToUcs4(c, text[++i]));
        } else if (c.isSurrogate()) {
            return std::nullopt;
        } else {
            points.push_back(c.unicode());
        }
    }
    return points;
}

QByteArray bytesOf(char32_t c, TextEncoding encoding) {
    return encodeText(QString::fromUcs4(&c, 1), encoding);
}

} // namespace

std::optional<CaseBlindBytes> CaseBlindBytes::of(const QString& searched, TextEncoding encoding) {
    const std::optional<std::vector<char32_t>> points = codePointsOf(searched);
    if (!points) return std::nullopt;
    CaseBlindBytes filter;
    std::vector<std::array<bool, 256>> sets;
    const auto addSets = [&](qsizetype count) {
        sets.resize(sets.size() + count, std::array<bool, 256>{});
    };
    if (isSingleByte(encoding)) {
        // Each byte is one character: the bytes whose characters are alike.
        std::array<char32_t, 256> byteFolded{};
        for (int byte = 0; byte < 256; ++byte) {
            const char one = char(byte);
            const QString decoded = decodeText(QByteArrayView(&one, 1), encoding);
            // A byte that does not decode to exactly one UTF-16 unit gets a value that is no code
            // point, so it never equals a character's folding and enters no set.
            byteFolded[byte] = decoded.size() == 1 ? folded(decoded[0].unicode()) : char32_t(-1);
        }
        for (const char32_t c : *points) {
            addSets(1);
            for (int byte = 0; byte < 256; ++byte)
                if (byteFolded[byte] == folded(c)) sets.back()[byte] = true;
        }
        filter.m_longestHit = qsizetype(points->size());
    } else {
        for (const char32_t c : *points) {
            // For "k" in UTF-8, own is 1: its one set takes 0x4B and 0x6B, while the Kelvin sign's
            // three bytes go to m_others and raise longest to 3.
            const qsizetype own = bytesOf(c, encoding).size();
            const qsizetype at = qsizetype(sets.size());
            addSets(own);
            qsizetype longest = own;
            for (const char32_t alike : alikeCharacters(c)) {
                const QByteArray bytes = bytesOf(alike, encoding);
                if (bytes.size() == own) {
                    // Each position is filled on its own, so bytes of different characters can
                    // combine. In UTF-8 "р" is D1 80 and "Р" is D0 A0; the sets {D0, D1} and {80,
                    // A0} also let D0 80 through. That only names a place too many.
                    for (qsizetype i = 0; i < own; ++i)
                        sets[at + i][std::uint8_t(bytes[i])] = true;
                } else {
                    longest = std::max(longest, bytes.size());
                    if (std::find(filter.m_others.begin(), filter.m_others.end(), bytes) ==
                        filter.m_others.end())
                        filter.m_others.push_back(bytes);
                }
            }
            // Adds up the longest form of each character, as they may all occur in one hit: "kit"
            // in UTF-8 gives 3 + 1 + 1 = 5.
            filter.m_longestHit += longest;
        }
    }
    // Cut only after m_longestHit is known, which must cover the whole text. The cut may fall
    // inside a character, since the sets are compared byte by byte.
    if (qsizetype(sets.size()) > MostBytesCompared) sets.resize(MostBytesCompared);
    filter.m_sets = std::move(sets);
    for (const auto& set : filter.m_sets) {
        std::vector<std::uint8_t> values;
        for (int byte = 0; byte < 256; ++byte)
            if (set[byte]) values.push_back(std::uint8_t(byte));
        filter.m_values.push_back(std::move(values));
    }
    return filter;
}

void CaseBlindBytes::chooseAnchors(QByteArrayView sample) {
    m_anchored = true;
    std::array<qint64, 256> counts{};
    for (const char byte : sample.first(std::min<qsizetype>(sample.size(), 256 * 1024)))
        ++counts[std::uint8_t(byte)];
    std::vector<qint64> costs;
    for (const auto& values : m_values) {
        // The 1 added for each value lets the smaller set win where the sample holds none of the
        // bytes.
        qint64 cost = 0;
        for (const std::uint8_t byte : values)
            cost += counts[byte] + 1;
        costs.push_back(cost);
    }
    if (costs.empty()) return;
    m_first = std::min_element(costs.begin(), costs.end()) - costs.begin();
    // Takes the first choice out of the running. Costs 5, 2, 9 give position 1, then position 0,
    // so the second anchor may lie before the first. A single set serves as both.
    costs[m_first] = std::numeric_limits<qint64>::max();
    m_second =
        costs.size() > 1 ? std::min_element(costs.begin(), costs.end()) - costs.begin() : m_first;
}

bool CaseBlindBytes::matchesAt(const char* at) const {
    // Reads m_sets.size() bytes without a length check; next() offers only places where that many
    // are left.
    for (std::size_t i = 0; i < m_sets.size(); ++i)
        if (!m_sets[i][std::uint8_t(at[i])]) return false;
    return true;
}

namespace {

// The bytes one byte of the text may be, as the vector code compares them:
// two that differ in one bit (as the cases of a letter mostly do) in one
// comparison of the byte with that bit set.
struct AnchorBytes {
    std::uint8_t bit = 0;
    std::vector<std::uint8_t> values;
};

AnchorBytes anchorBytes(const std::vector<std::uint8_t>& values) {
    if (values.size() == 2) {
        // K and k are 0x4B and 0x6B, which differ in 0x20 alone; with that bit set, both become
        // 0x6B and no other byte does. Two distinct values never give 0, which stands for "no bit"
        // in AnchorBytes.
        const auto bit = std::uint8_t(values[0] ^ values[1]);
        if ((bit & (bit - 1)) == 0) return {bit, {std::uint8_t(values[0] | bit)}};
    }
    return {0, values};
}

#if defined(__x86_64__)
// Compiled for AVX2 whatever the build's target, so it may run only after the processor check in
// next(). The set must not be empty, as values[0] is read unasked.
__attribute__((target("avx2"))) inline __m256i anyOf(__m256i block, const AnchorBytes& anchor) {
    if (anchor.bit != 0) block = _mm256_or_si256(block, _mm256_set1_epi8(char(anchor.bit)));
    __m256i any = _mm256_cmpeq_epi8(block, _mm256_set1_epi8(char(anchor.values[0])));
    for (std::size_t i = 1; i < anchor.values.size(); ++i)
        any = _mm256_or_si256(any,
                              _mm256_cmpeq_epi8(block, _mm256_set1_epi8(char(anchor.values[i]))));
    return any;
}

inline __m128i anyOf(__m128i block, const AnchorBytes& anchor) {
    if (anchor.bit != 0) block = _mm_or_si128(block, _mm_set1_epi8(char(anchor.bit)));
    __m128i any = _mm_cmpeq_epi8(block, _mm_set1_epi8(char(anchor.values[0])));
    for (std::size_t i = 1; i < anchor.values.size(); ++i)
        any = _mm_or_si128(any, _mm_cmpeq_epi8(block, _mm_set1_epi8(char(anchor.values[i]))));
    return any;
}

// The first place from `at` on where both anchors match and `matches`
// agrees, or -1 when there is none before `last`, 32 places at a time;
// `at` is left where the places too few for a vector begin.
template <typename Matches>
__attribute__((target("avx2"))) qsizetype
nextAvx2(const char* data, qsizetype& at, qsizetype last, qsizetype first, qsizetype second,
         const AnchorBytes& firsts, const AnchorBytes& seconds, Matches matches) {
    for (; at + 32 <= last; at += 32) {
        // Loads from at + first, so lane i belongs to the place at + i, not to the anchor's own
        // position. The last byte read stays inside the data, because at + 31 is below `last` and
        // the anchor lies within the compared bytes.
        const auto* one = reinterpret_cast<const __m256i*>(data + at + first);
        const auto* two = reinterpret_cast<const __m256i*>(data + at + second);
        const __m256i both = _mm256_and_si256(anyOf(_mm256_loadu_si256(one), firsts),
                                              anyOf(_mm256_loadu_si256(two), seconds));
        // Goes through the set bits from the lowest, so places come in file order: mask 10100
        // gives place at + 2, then at + 4.
        for (auto mask = unsigned(_mm256_movemask_epi8(both)); mask != 0; mask &= mask - 1) {
            const qsizetype place = at + __builtin_ctz(mask);
            if (matches(place)) return place;
        }
    }
    return -1;
}

// The same, 16 places at a time.
template <typename Matches>
qsizetype nextSse2(const char* data, qsizetype& at, qsizetype last, qsizetype first,
                   qsizetype second, const AnchorBytes& firsts, const AnchorBytes& seconds,
                   Matches matches) {
    for (; at + 16 <= last; at += 16) {
        const auto* one = reinterpret_cast<const __m128i*>(data + at + first);
        const auto* two = reinterpret_cast<const __m128i*>(data + at + second);
        const __m128i both = _mm_and_si128(anyOf(_mm_loadu_si128(one), firsts),
                                           anyOf(_mm_loadu_si128(two), seconds));
        for (auto mask = unsigned(_mm_movemask_epi8(both)); mask != 0; mask &= mask - 1) {
            const qsizetype place = at + __builtin_ctz(mask);
            if (matches(place)) return place;
        }
    }
    return -1;
}
#endif

} // namespace

qsizetype CaseBlindBytes::next(QByteArrayView bytes, qsizetype from, qsizetype end) {
    const auto length = qsizetype(m_sets.size());
    if (length == 0) return -1;
    for (const auto& values : m_values)
        if (values.empty()) return -1; // a character the encoding has no bytes for
    // The places where the whole of the compared bytes fit.
    const qsizetype last = std::min(end, bytes.size() - length + 1);
    const char* data = bytes.data();
    qsizetype at = from;
#if defined(__x86_64__)
    const AnchorBytes firsts = anchorBytes(m_values[m_first]);
    const AnchorBytes seconds = anchorBytes(m_values[m_second]);
    const auto matches = [&](qsizetype place) { return matchesAt(data + place); };
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const qsizetype found =
        avx2 ? nextAvx2(data, at, last, m_first, m_second, firsts, seconds, matches)
             : nextSse2(data, at, last, m_first, m_second, firsts, seconds, matches);
    if (found >= 0) return found;
#endif
    // Finishes the places the vector loop left over, fewer than 32 or 16; on other processors it
    // walks the whole range.
    for (; at < last; ++at)
        if (m_sets[m_first][std::uint8_t(data[at + m_first])] && matchesAt(data + at)) return at;
    return -1;
}

std::vector<qsizetype> CaseBlindBytes::otherLengths(QByteArrayView bytes) const {
    std::vector<qsizetype> places;
    for (const QByteArray& other : m_others) {
        for (qsizetype at = 0;;) {
            at = bytes.indexOf(other, at);
            if (at < 0) break;
            // Goes on one byte further, not past the whole match, and so would find overlapping
            // places too.
            places.push_back(at++);
        }
    }
    // Each character adds its own rising run of places; sorting makes them one.
    std::sort(places.begin(), places.end());
    return places;
}
