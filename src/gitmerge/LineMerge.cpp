#include "gitmerge/LineMerge.h"

#include <algorithm>
#include <cstddef>

namespace lfb {

namespace {

using Lines = std::vector<std::string_view>;

// Past this many differing lines the middle of two texts is taken as wholly changed: the
// search's memory grows with its square.
constexpr long kMostDifferences = 1000;

// Myers' greedy search on a[aLo..aHi) and b[bLo..bHi); marks the matches into `match`.
// False when the texts differ in more than kMostDifferences lines. Each step's front is
// kept (only its 2d+1 diagonals) to walk the path back.
bool MatchMiddle(const Lines& a, const Lines& b, long aLo, long aHi, long bLo, long bHi,
                 std::vector<long>& match) {
    const long n = aHi - aLo, m = bHi - bLo;
    const long most = std::min(n + m, kMostDifferences);
    const long offset = most + 1;
    std::vector<long> v(2 * offset + 1, 0);
    std::vector<std::vector<long>> fronts; // fronts[d][k + d]: v[k] before step d
    const auto goesDown = [](long k, long d, auto front) {
        return k == -d || (k != d && front(k - 1) < front(k + 1));
    };
    for (long d = 0; d <= most; ++d) {
        fronts.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
        for (long k = -d; k <= d; k += 2) {
            long x = goesDown(k, d, [&](long kk) { return v[offset + kk]; })
                         ? v[offset + k + 1]
                         : v[offset + k - 1] + 1;
            long y = x - k;
            while (x < n && y < m && a[aLo + x] == b[bLo + y])
                ++x, ++y;
            v[offset + k] = x;
            if (x < n || y < m)
                continue;
            for (long back = d; back > 0; --back) {
                const std::vector<long>& front = fronts[back];
                const auto at = [&](long kk) { return front[kk + back]; };
                const long k2 = x - y;
                const bool down = goesDown(k2, back, at);
                const long prevK = down ? k2 + 1 : k2 - 1;
                const long prevX = at(prevK);
                for (long sx = down ? prevX : prevX + 1; sx < x; ++sx)
                    match[aLo + sx] = bLo + sx - k2;
                x = prevX;
                y = prevX - prevK;
            }
            for (long sx = 0; sx < x; ++sx)
                match[aLo + sx] = bLo + sx;
            return true;
        }
    }
    return false;
}

bool SameLines(const Lines& a, std::size_t aFrom, std::size_t aTo, const Lines& b,
               std::size_t bFrom, std::size_t bTo) {
    return aTo - aFrom == bTo - bFrom &&
           std::equal(a.begin() + aFrom, a.begin() + aTo, b.begin() + bFrom);
}

void Append(std::string& out, const Lines& lines, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        out += lines[i];
}

// The lines of `text`, each with its line end (LF or CR LF) so that merged texts keep every
// byte; the last may have none.
Lines LinesWithEnds(std::string_view text) {
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, stop - start));
        start = stop;
    }
    return lines;
}

} // namespace

std::vector<long> MatchLines(const Lines& a, const Lines& b) {
    std::vector<long> match(a.size(), -1);
    long aLo = 0, bLo = 0, aHi = static_cast<long>(a.size()), bHi = static_cast<long>(b.size());
    while (aLo < aHi && bLo < bHi && a[aLo] == b[bLo])
        match[aLo++] = bLo++;
    while (aHi > aLo && bHi > bLo && a[aHi - 1] == b[bHi - 1])
        match[--aHi] = --bHi;
    if (aLo < aHi && bLo < bHi)
        MatchMiddle(a, b, aLo, aHi, bLo, bHi, match);
    return match;
}

std::optional<std::string> MergeLines(std::string_view baseText, std::string_view oursText,
                                      std::string_view theirsText) {
    const Lines base = LinesWithEnds(baseText), ours = LinesWithEnds(oursText),
                theirs = LinesWithEnds(theirsText);
    const std::vector<long> toOurs = MatchLines(base, ours), toTheirs = MatchLines(base, theirs);
    std::string out;
    std::size_t b = 0, o = 0, t = 0;
    for (;;) {
        // Lines that both sides kept where they are.
        while (b < base.size() && toOurs[b] == static_cast<long>(o) &&
               toTheirs[b] == static_cast<long>(t)) {
            out += base[b];
            ++b, ++o, ++t;
        }
        if (b == base.size() && o == ours.size() && t == theirs.size())
            return out;
        // The changed stretch runs to the next base line both sides kept.
        std::size_t nb = b;
        while (nb < base.size() && (toOurs[nb] < 0 || toTheirs[nb] < 0))
            ++nb;
        const std::size_t no = nb < base.size() ? toOurs[nb] : ours.size();
        const std::size_t nt = nb < base.size() ? toTheirs[nb] : theirs.size();
        if (SameLines(base, b, nb, ours, o, no))
            Append(out, theirs, t, nt);
        else if (SameLines(base, b, nb, theirs, t, nt) || SameLines(ours, o, no, theirs, t, nt))
            Append(out, ours, o, no);
        else
            return std::nullopt;
        b = nb, o = no, t = nt;
    }
}

} // namespace lfb
