#include "Symbols.h"

namespace inst::plsql {

Symbol* Scope::find(const std::string& name) const
{
    auto it = table_.find(name);
    return it == table_.end() ? nullptr : it->second.get();
}

Symbol* Scope::lookup(const std::string& name) const
{
    for (const Scope* s = this; s; s = s->parent_)
        if (Symbol* sym = s->find(name)) return sym;
    return nullptr;
}

Symbol* Scope::declare(Symbol s)
{
    auto& slot = table_[s.name];
    if (slot) return nullptr;
    slot = std::make_unique<Symbol>(std::move(s));
    order_.push_back(slot.get());
    return slot.get();
}

} // namespace inst::plsql
