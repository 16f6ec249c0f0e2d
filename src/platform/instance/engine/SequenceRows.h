#pragma once

#include "catalog/Catalog.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace inst {

// NEXTVAL takes one number per row of a statement: every reference of the sequence in
// the row gives that number. SQLite evaluates a row's references one after the other,
// so a reference met a second time means that the next row has begun.
class SequenceRows
{
public:
    // The number of the current row for reference `reference` of the statement;
    // `take` draws the sequence's next number when a row begins.
    double value(std::uint64_t statement, ObjId sequence, int reference, const std::function<double()>& take);

private:
    struct Row
    {
        std::vector<bool> seen; // by reference
        double value = 0;
        bool begun = false;
    };
    using Key = std::pair<std::uint64_t, ObjId>;
    std::map<Key, Row> rows_;
    std::deque<Key> order_; // oldest first; only recent statements keep their row
};

} // namespace inst
