#include "SequenceRows.h"

namespace inst {

namespace {

// Statements whose row state is kept; one forgotten in the middle of a row would give
// that row's later references a new number.
constexpr size_t kKeptStatements = 256;

} // namespace

double SequenceRows::value(std::uint64_t statement, ObjId sequence, int reference,
                           const std::function<double()>& take)
{
    const Key key{statement, sequence};
    auto it = rows_.find(key);
    if (it == rows_.end()) {
        if (rows_.size() >= kKeptStatements) {
            rows_.erase(order_.front());
            order_.pop_front();
        }
        it = rows_.emplace(key, Row{}).first;
        order_.push_back(key);
    }
    Row& row = it->second;
    const size_t at = size_t(reference);
    if (row.seen.size() <= at) row.seen.resize(at + 1);
    if (!row.begun || row.seen[at]) {
        row.value = take();
        row.begun = true;
        row.seen.assign(row.seen.size(), false);
    }
    row.seen[at] = true;
    return row.value;
}

} // namespace inst
