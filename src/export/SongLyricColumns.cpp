#include "export/SongLyricColumns.h"

#include <algorithm>

namespace {

/// Heights that differ by less than this are the same (sums of row heights).
constexpr double kSlack = 0.0005;

/// The height of paragraphs [From, To) in one column: their rows and the gaps between them.
double ColumnHeight(const std::vector<TColumnParagraph>& paragraphs, qsizetype from, qsizetype to) {
    double height = 0;
    for (qsizetype k = from; k < to; ++k)
        height += paragraphs[size_t(k)].Height + (k > from ? paragraphs[size_t(k)].GapBefore : 0);
    return height;
}

/// The paragraph after From (up to To) that must begin a page, else To.
qsizetype PageEnd(const std::vector<TColumnParagraph>& paragraphs, qsizetype from) {
    const qsizetype n = qsizetype(paragraphs.size());
    for (qsizetype k = from + 1; k < n; ++k)
        if (paragraphs[size_t(k)].BreaksPage)
            return k;
    return n;
}

/// How many paragraphs from From (before To) fill a column of Room.
qsizetype Filling(const std::vector<TColumnParagraph>& paragraphs, qsizetype from, qsizetype to,
                  double room) {
    qsizetype k = from;
    while (k < to && ColumnHeight(paragraphs, from, k + 1) <= room + kSlack)
        ++k;
    return k;
}

} // namespace

std::vector<TLyricColumn> PlanLyricColumns(const std::vector<TColumnParagraph>& Paragraphs,
                                           double FirstPage, double NextPages, double Tail) {
    const qsizetype n = qsizetype(Paragraphs.size());
    if (n < 2)
        return {};
    std::vector<TLyricColumn> columns;
    double room = FirstPage;
    for (qsizetype p = 0; p < n; room = NextPages) {
        const qsizetype end = PageEnd(Paragraphs, p);
        const bool lastPage = end == n;
        // The rest on this page: the split that leaves the longer column shortest.
        qsizetype best = -1;
        double bestHeight = 0;
        for (qsizetype k = p + 1; lastPage && k <= n; ++k) {
            const double left = ColumnHeight(Paragraphs, p, k);
            const double right = ColumnHeight(Paragraphs, k, n);
            const double longer = std::max(left, right);
            if (longer + Tail <= room + kSlack && (best < 0 || longer <= bestHeight + kSlack)) {
                best = k;
                bestHeight = longer;
            }
        }
        columns.push_back({p, false});
        if (best >= 0) {
            if (best < n)
                columns.push_back({best, true});
            break;
        }
        qsizetype left = Filling(Paragraphs, p, end, room);
        if (left == p)
            return {};
        qsizetype right = Filling(Paragraphs, left, end, room);
        // The song's last paragraph goes on with the date rather than leave it alone on a page.
        if (lastPage && right == n) {
            if (right > left)
                --right;
            else if (left > p + 1)
                right = --left;
        }
        if (right > left)
            columns.push_back({left, true});
        p = right;
    }
    return columns;
}
