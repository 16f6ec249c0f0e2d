#include "Dictionary.h"

#include "DictionaryFamilies.h"
#include "plsql/PlsqlDictionary.h"
#include "plsql/Supplied.h"

namespace inst {

namespace {

const char* const kObjectType =
    "DECODE(o.TYPE#, 1, 'INDEX', 2, 'TABLE', 4, 'VIEW', 5, 'SYNONYM', 6, 'SEQUENCE', 7, 'PROCEDURE', 8, 'FUNCTION', "
    "9, 'PACKAGE', 11, 'PACKAGE BODY', 12, 'TRIGGER', 13, 'TYPE', 14, 'TYPE BODY', 99, 'DATABASE LINK', 'UNDEFINED')";

std::vector<std::string> buildScript()
{
    std::vector<DictionaryView> views;
    addObjectViews(views, kObjectType);
    addTableViews(views);
    addConstraintViews(views);
    addSecurityViews(views);
    addStorageViews(views);
    addPlsqlViews(views, kObjectType);

    std::vector<std::string> script = {
        "CREATE PUBLIC SYNONYM DUAL FOR SYS.DUAL",
        "GRANT SELECT ON SYS.DUAL TO PUBLIC",
    };
    appendViewScript(script, views);
    script.push_back("CREATE OR REPLACE PUBLIC SYNONYM DICTIONARY FOR SYS.DICT");
    for (const std::string& s : plsql::supplied::catalogScript())
        script.push_back(s);
    return script;
}

} // namespace

const std::vector<std::string>& dictionaryScript()
{
    static const std::vector<std::string> script = buildScript();
    return script;
}

void appendViewScript(std::vector<std::string>& script, const std::vector<DictionaryView>& views)
{
    for (const DictionaryView& v : views) {
        script.push_back("CREATE OR REPLACE VIEW SYS." + v.name + " AS " + v.query);
        script.push_back("CREATE OR REPLACE PUBLIC SYNONYM " + v.name + " FOR SYS." + v.name);
        const bool restricted = v.name.rfind("DBA_", 0) == 0;
        script.push_back("GRANT SELECT ON SYS." + v.name + " TO " + (restricted ? "SELECT_CATALOG_ROLE" : "PUBLIC"));
        script.push_back("COMMENT ON TABLE SYS." + v.name + " IS '" + v.comment + "'");
    }
}

void addFamily(std::vector<DictionaryView>& views, const Family& f)
{
    const std::string base = " FROM " + std::string(f.from) + (f.where && *f.where ? " WHERE " + std::string(f.where) : " WHERE 1=1");
    views.push_back({"DBA_" + std::string(f.suffix), "SELECT " + std::string(f.ownerItem) + ", " + f.select + base,
                     std::string(f.comment) + " in the database"});
    views.push_back({"ALL_" + std::string(f.suffix),
                     "SELECT " + std::string(f.ownerItem) + ", " + f.select + base + " AND " + f.visibility,
                     std::string(f.comment) + " accessible to the user"});
    views.push_back({"USER_" + std::string(f.suffix),
                     "SELECT " + std::string(f.select) + base + " AND " + f.ownerColumn + " = UID",
                     std::string(f.comment) + " owned by the user"});
}

} // namespace inst
