#include "Maxhrcalc.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cstdint>

MaxHrCalculator::MaxHrCalculator(int from1, int to1, int from2, int to2, int from3, int to3)
    : from1_(from1), to1_(to1), from2_(from2), to2_(to2), from3_(from3), to3_(to3)
{
    // Equivalent to listing every age of every taking range, sorting the list
    // and checking it for duplicates first and then for entry i != i, without
    // building a list of up to 2^31 entries.
    struct Range {
        std::int64_t from, to;
    };
    std::array<Range, 3> taking{};
    int n = 0;
    for (const Range r : {Range{from1, to1}, Range{from2, to2}, Range{from3, to3}})
        if (r.from >= 0 && r.to >= r.from)
            taking[std::size_t(n++)] = r;
    // At most three ranges: an insertion sort by the start age.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && taking[std::size_t(j)].from < taking[std::size_t(j - 1)].from; --j)
            std::swap(taking[std::size_t(j)], taking[std::size_t(j - 1)]);

    for (int i = 1; i < n; ++i)
        if (taking[std::size_t(i)].from <= taking[std::size_t(i - 1)].to)
            throw EAgesOverlap();
    if (n == 0 || taking[0].from != 0)
        throw ENotAllAgesCovered();
    for (int i = 1; i < n; ++i)
        if (taking[std::size_t(i)].from != taking[std::size_t(i - 1)].to + 1)
            throw ENotAllAgesCovered();
}

int MaxHrCalculator::GetMaxHr(int age) const
{
    if (age < 0 || age > 999)
        return -1;
    if (from2_ <= age && age <= to2_) {
        const float hr = float(210 - 0.65 * age); // the difference is stored as float
        return int(hr);                           // truncated toward zero
    }
    if (from3_ <= age && age <= to3_) {
        const float hr = float(205 - 0.5 * age);
        return int(hr);
    }
    const int hr = 220 - age;
    return hr < 0 ? 1 : hr;
}

int MaxHrCalculator::Propose(int from1, int to1, int from2, int to2, int from3, int to3, int age)
{
    try {
        return MaxHrCalculator(from1, to1, from2, to2, from3, to3).GetMaxHr(age);
    } catch (const std::exception &) {
        return 220 - age;
    }
}
