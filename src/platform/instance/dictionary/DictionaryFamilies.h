#pragma once

#include <string>
#include <vector>

namespace inst {

struct DictionaryView
{
    std::string name;
    std::string query;
    std::string comment; // COMMENT ON TABLE: DICT lists the commented views
};

// A family of DBA_, ALL_ and USER_ views over the same rows: ALL_ adds the
// visibility condition, USER_ drops the owner column and keeps the user's rows.
struct Family
{
    const char* suffix;      // TABLES, OBJECTS, ...
    const char* ownerItem;   // the owner column of DBA_ and ALL_ ("u.NAME OWNER")
    const char* select;      // the other columns
    const char* from;
    const char* where;       // may be empty
    const char* visibility;  // condition of ALL_
    const char* ownerColumn; // compared with UID in USER_
    const char* comment;
};

void addFamily(std::vector<DictionaryView>& views, const Family& f);
// Each view with its public synonym, grant (DBA_ views to SELECT_CATALOG_ROLE) and comment.
void appendViewScript(std::vector<std::string>& script, const std::vector<DictionaryView>& views);

// The views by subject.
void addObjectViews(std::vector<DictionaryView>& views, const char* objectType);
void addTableViews(std::vector<DictionaryView>& views);
void addConstraintViews(std::vector<DictionaryView>& views);
void addSecurityViews(std::vector<DictionaryView>& views);
void addStorageViews(std::vector<DictionaryView>& views);

} // namespace inst
