#include "speech/sentences.h"

#include <algorithm>
#include <array>

namespace {

bool isStop(QChar c) {
    return c == u'.' || c == u'!' || c == u'?' || c == u'…';
}

bool isCloser(QChar c) {
    switch (c.unicode()) {
    case u'»':
    case u'"':
    case u'”':
    case u'“': // the closing quote of German-style „…“
    case u'\'':
    case u')':
    case u']':
        return true;
    default:
        return false;
    }
}

bool isOpener(QChar c) {
    switch (c.unicode()) {
    case u'«':
    case u'"':
    case u'„':
    case u'“':
    case u'\'':
    case u'(':
    case u'[':
        return true;
    default:
        return false;
    }
}

bool isDash(QChar c) {
    return c == u'—' || c == u'–' || c == u'-';
}

// A new sentence starts with one of these.
bool startsSentence(QChar c) {
    return c.isUpper() || c.isDigit() || c.category() == QChar::Letter_Titlecase;
}

// Lower-case abbreviations whose stop is never a sentence's end: a name, a
// number or a word in capitals usually follows them.
constexpr std::array<const char16_t*, 36> NeverEnd = {
    u"г",  u"гг",  u"в",    u"вв",   u"см",   u"ср",   u"рис", u"стр", u"с",
    u"ул", u"им",  u"напр", u"тыс",  u"млн",  u"млрд", u"руб", u"коп", u"т",
    u"е",  u"к",   u"ок",   u"проф", u"акад", u"ген",  u"тов", u"гр",  u"св",
    u"ст", u"изд", u"обл",  u"пер",  u"кв",   u"эт",   u"гл",  u"ч",   u"долл",
};

// The letters just before `stop`, as a word.
QStringView wordBefore(QStringView text, qsizetype start, qsizetype stop) {
    qsizetype from = stop;
    while (from > start && text[from - 1].isLetter())
        --from;
    return text.sliced(from, stop - from);
}

// Whether the stop of a single "." after `word` can end a sentence at all.
bool stopCanEnd(QStringView word, QStringView text, qsizetype wordStart) {
    if (word.isEmpty()) return true;
    // An initial: "А. С. Пушкин".
    if (word.size() == 1 && word[0].isUpper()) return false;
    if (!word[0].isLower()) return true;
    // "и т. д.", "и т. п.": the list ends, and the sentence may with it.
    if ((word == u"д" || word == u"п") && wordStart >= 3 &&
        text.sliced(wordStart - 3, 3).startsWith(u"т."))
        return true;
    if (word == u"др" || word == u"пр") return true;
    // Any other lone letter is an abbreviation.
    if (word.size() == 1) return false;
    return std::none_of(NeverEnd.begin(), NeverEnd.end(),
                        [&](const char16_t* abbreviation) { return word == abbreviation; });
}

qsizetype skipSpaces(QStringView text, qsizetype at) {
    while (at < text.size() && text[at].isSpace())
        ++at;
    return at;
}

// Whether the line break at `at` ends a paragraph: the next line is blank,
// indented, or opens with a dialogue dash.
bool paragraphEndsAt(QStringView text, qsizetype at) {
    qsizetype next = at + 1;
    if (next >= text.size()) return true;
    const QChar first = text[next];
    if (first == u'\n' || first == u'\r') return true;
    if (first == u' ' || first == u'\t' || first == u'\u3000' || first == u'\u00a0') {
        // A line of nothing but spaces is blank too.
        return true;
    }
    return first == u'—' || first == u'–' ||
           (first == u'-' && next + 1 < text.size() && text[next + 1] == u' ');
}

// Whether the stops from `stop` to `after` (closers included) end the
// sentence that starts at `start`.
bool endsHere(QStringView text, qsizetype start, qsizetype stop, qsizetype after) {
    if (after >= text.size()) return true;
    if (!text[after].isSpace()) return false;
    const qsizetype next = skipSpaces(text, after);
    if (next >= text.size()) return true;
    if (text[stop] == u'.' && (after == stop + 1 || !isStop(text[stop + 1]))) {
        const QStringView word = wordBefore(text, start, stop);
        if (!stopCanEnd(word, text, stop - word.size())) return false;
    }
    const QChar c = text[next];
    if (startsSentence(c)) return true;
    if (isOpener(c) || isDash(c)) {
        qsizetype k = next;
        while (k < text.size() && (isOpener(text[k]) || isDash(text[k]) || text[k].isSpace()))
            ++k;
        return k < text.size() && startsSentence(text[k]);
    }
    return false;
}

qsizetype trimmedEnd(QStringView text, qsizetype start, qsizetype end) {
    while (end > start && text[end - 1].isSpace())
        --end;
    return end;
}

// Where an overlong sentence from `start` is cut before `limit`.
qsizetype cutLong(QStringView text, qsizetype start, qsizetype limit) {
    for (const auto& marks : {u"\n", u",;:", u" \t"}) {
        for (qsizetype at = limit; at > start + MaxSentenceLength / 4; --at) {
            if (QStringView(marks).contains(text[at - 1])) return at;
        }
    }
    return limit;
}

} // namespace

std::optional<Sentence> nextSentence(QStringView text, qsizetype from) {
    const qsizetype n = text.size();
    const qsizetype start = skipSpaces(text, std::max<qsizetype>(from, 0));
    if (start >= n) return std::nullopt;
    qsizetype at = start;
    while (at < n) {
        if (at - start >= MaxSentenceLength) {
            const qsizetype cut = cutLong(text, start, at);
            return Sentence{start, trimmedEnd(text, start, cut)};
        }
        const QChar c = text[at];
        if (isStop(c)) {
            qsizetype after = at;
            while (after < n && isStop(text[after]))
                ++after;
            while (after < n && isCloser(text[after]))
                ++after;
            if (endsHere(text, start, at, after)) return Sentence{start, after};
            at = after;
            continue;
        }
        if (c == u'\n' && at > start && paragraphEndsAt(text, at)) {
            const qsizetype end = trimmedEnd(text, start, at);
            if (end > start) return Sentence{start, end};
        }
        ++at;
    }
    return Sentence{start, trimmedEnd(text, start, n)};
}

QString spokenText(QStringView text, Sentence sentence) {
    const QStringView part = text.sliced(sentence.start, sentence.end - sentence.start);
    QString spoken;
    spoken.reserve(part.size());
    for (qsizetype at = 0; at < part.size(); ++at) {
        const QChar c = part[at];
        if (c.isSpace()) {
            const qsizetype next = skipSpaces(part, at);
            // "сло-\nво": the word broken at the line's end is one word.
            const bool brokenWord = spoken.size() >= 2 && spoken.back() == u'-' &&
                                    spoken[spoken.size() - 2].isLetter() && next < part.size() &&
                                    part[next].isLower() &&
                                    part.sliced(at, next - at).contains(u'\n');
            if (brokenWord)
                spoken.chop(1);
            else
                spoken += u' ';
            at = next - 1;
            continue;
        }
        spoken += c;
    }
    return spoken;
}

std::optional<PageSentence> nextPageSentence(QStringView window, qsizetype pageStart,
                                             qsizetype pageEnd, qsizetype from) {
    const auto sentence = nextSentence(window, std::max(from, pageStart));
    if (!sentence || sentence->start >= pageEnd) return std::nullopt;
    PageSentence found{*sentence, std::min(sentence->end, pageEnd), 0};
    if (sentence->end > pageEnd) found.nextPageFrom = sentence->end - pageEnd;
    return found;
}
