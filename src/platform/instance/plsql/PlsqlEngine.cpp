#include "PlsqlEngine.h"

#include "Calls.h"
#include "Runtime.h"
#include "SqlFunctions.h"
#include "Triggers.h"
#include "UnitCache.h"
#include "UnitDdl.h"
#include "engine/Compiled.h"
#include "engine/DmlPath.h"
#include "engine/Executor.h"
#include "engine/Session.h"
#include "engine/ddl/DdlHooks.h"

#include <map>
#include <mutex>

namespace inst::plsql {

namespace {

struct RuntimeEntry
{
    std::weak_ptr<Session*> alive;
    std::unique_ptr<Runtime> runtime;
};

std::mutex runtimesMutex;
std::map<const Session*, RuntimeEntry> runtimes;

// CALL name(args) [INTO :x] runs as the block that calls the routine.
std::string callAsBlock(const std::string& text)
{
    size_t at = text.find_first_not_of(" \t\r\n");
    at += 4; // CALL
    std::string rest = text.substr(at);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\n' || rest.back() == '\r' || rest.back() == '\t'))
        rest.pop_back();
    std::string upper = rest;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    const size_t into = upper.rfind(" INTO ");
    if (into != std::string::npos && rest.find(')', into) == std::string::npos)
        return "BEGIN " + rest.substr(into + 6) + " := " + rest.substr(0, into) + "; END;";
    return "BEGIN " + rest + "; END;";
}

} // namespace

Runtime& runtimeOf(Session& session)
{
    std::lock_guard lock(runtimesMutex);
    for (auto it = runtimes.begin(); it != runtimes.end();)
        it = it->second.alive.expired() ? runtimes.erase(it) : std::next(it);
    RuntimeEntry& e = runtimes[&session];
    if (!e.runtime) {
        e.alive = session.handle();
        e.runtime = std::make_unique<Runtime>(session);
    }
    return *e.runtime;
}

void runBlockText(Runtime& rt, const std::string& text, ora::BindSet& binds)
{
    std::shared_ptr<CompiledUnit> unit = rt.units().block(text);
    if (!unit->ok()) throw blockCompileError(unit->errors);
    std::vector<Value> values(unit->binds.size());
    for (size_t i = 0; i < unit->binds.size(); ++i) {
        auto it = binds.find(QString::fromStdString(unit->binds[i]));
        if (it == binds.end()) throw oraError(1008);
        values[i] = fromOra(it->second.value);
    }
    std::vector<Value> saved;
    std::swap(saved, rt.binds());
    rt.binds() = std::move(values);
    struct Restore
    {
        Runtime& rt;
        std::vector<Value>& saved;
        ~Restore() { std::swap(rt.binds(), saved); }
    } restore{rt, saved};
    Frame frame(rt, unit->main->frameSize);
    frame.code = unit->main.get();
    try {
        runBody(*unit->main, frame);
    } catch (const PlException& e) {
        throw e.toOraError();
    }
    for (size_t i = 0; i < unit->binds.size(); ++i)
        if (unit->bindsWritten[i]) binds[QString::fromStdString(unit->binds[i])].value = toOra(rt.binds()[i]);
}

ExecResult executePlsql(Session& session, const Compiled& statement, ora::BindSet& binds)
{
    const auto& p = static_cast<const sql::PlsqlStmt&>(*statement.ast);
    Runtime& rt = runtimeOf(session);
    ExecResult r;
    switch (p.unit) {
    case sql::PlsqlStmt::Block:
        runBlockText(rt, p.text, binds);
        break;
    case sql::PlsqlStmt::Call:
        runBlockText(rt, callAsBlock(p.text), binds);
        break;
    case sql::PlsqlStmt::CreateUnit:
        r.compiledWithErrors = !createUnit(rt, p);
        break;
    case sql::PlsqlStmt::AlterUnit:
        r.compiledWithErrors = !alterUnit(rt, p);
        break;
    case sql::PlsqlStmt::DropUnit:
        dropUnit(rt, p);
        break;
    }
    return r;
}

void installPlsql()
{
    static std::once_flag once;
    std::call_once(once, [] {
        setPlsqlHandler(executePlsql);
        sql::setFunctionResolver(resolveSqlFunction);
        setTableTriggersSwitch([](Session& s, const CatObject& table, bool enable) {
            switchTableTriggers(runtimeOf(s), table, enable);
        });
        setDmlTriggerHandler([](Session& s, Compiled& c, ora::BindSet& binds) {
            return runWithTriggers(runtimeOf(s), c, binds, nullptr);
        });
    });
}

} // namespace inst::plsql
