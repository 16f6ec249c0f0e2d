// The pre-update hook is declared only where SQLite is built with it.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "RowChanges.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace inst {

RowChanges::RowChanges(sqlite3* db) : db_(db)
{
    sqlite3_preupdate_hook(db_, noted, this);
}

RowChanges::~RowChanges()
{
    sqlite3_preupdate_hook(db_, nullptr, nullptr);
}

void RowChanges::watch(const std::string& storageName, std::int64_t obj)
{
    tables_[storageName] = obj;
    names_[obj] = storageName;
}

void RowChanges::forgetTables()
{
    tables_.clear();
    names_.clear();
    lastName_.clear();
    lastObj_ = 0;
}

void RowChanges::noted(void* self, sqlite3*, int op, const char* schema, const char* table, long long oldKey,
                       long long newKey)
{
    auto* changes = static_cast<RowChanges*>(self);
    if (changes->armed_ == 0 || std::strcmp(schema, "main") != 0) return;
    if (op != SQLITE_INSERT) changes->note(table, oldKey);
    if (op != SQLITE_DELETE && (op == SQLITE_INSERT || newKey != oldKey)) changes->note(table, newKey);
}

void RowChanges::note(const char* table, std::int64_t key)
{
    if (lastName_ != table) {
        const auto it = tables_.find(table);
        if (it == tables_.end()) return;
        lastName_ = table;
        lastObj_ = it->second;
    }
    ++rows_;
    if (!runs_.empty()) {
        Run& last = runs_.back();
        if (last.obj == lastObj_ && key == last.to + 1) {
            last.to = key;
            return;
        }
        if (last.obj == lastObj_ && key >= last.from && key <= last.to) return;
    }
    runs_.push_back({lastObj_, key, key});
}

RowChanges::Mark RowChanges::mark() const
{
    return {runs_.size(), runs_.empty() ? 0 : runs_.back().to, rows_};
}

void RowChanges::rollBackTo(const Mark& mark)
{
    if (mark.runs > runs_.size()) return;
    runs_.resize(mark.runs);
    if (!runs_.empty()) runs_.back().to = mark.lastTo;
    rows_ = mark.rows;
}

std::vector<RowChanges::Run> RowChanges::take()
{
    std::vector<Run> runs = std::move(runs_);
    clear();
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.obj != b.obj ? a.obj < b.obj : a.from < b.from; });
    std::vector<Run> merged;
    for (const Run& r : runs) {
        if (!merged.empty() && merged.back().obj == r.obj && r.from <= merged.back().to + 1) {
            merged.back().to = std::max(merged.back().to, r.to);
            continue;
        }
        merged.push_back(r);
    }
    return merged;
}

void RowChanges::clear()
{
    runs_.clear();
    rows_ = 0;
}

const std::string* RowChanges::storageOf(std::int64_t obj) const
{
    const auto it = names_.find(obj);
    return it == names_.end() ? nullptr : &it->second;
}

} // namespace inst
