#pragma once

#include "catalog/Catalog.h"

#include <functional>

namespace inst {

class Session;

// ALTER TABLE ... ENABLE / DISABLE ALL TRIGGERS reaches the triggers of the
// PL/SQL layer through this switch; without PL/SQL a table has no triggers.
using TableTriggersSwitch = std::function<void(Session&, const CatObject& table, bool enable)>;
void setTableTriggersSwitch(TableTriggersSwitch handler);
void tableTriggersSwitch(Session& session, const CatObject& table, bool enable);

} // namespace inst
