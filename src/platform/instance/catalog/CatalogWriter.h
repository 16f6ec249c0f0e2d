#pragma once

#include "Catalog.h"

#include <string>
#include <vector>

struct sqlite3;

namespace inst {

// One compile error of a stored object (a row of ALL_ERRORS).
struct CatCompileError
{
    int line = 0;
    int position = 0;
    std::string text;
    int messageNumber = 0;
};

// Writes catalog rows inside the running DDL transaction.
class CatalogWriter
{
public:
    explicit CatalogWriter(sqlite3* db, double now) : db_(db), now_(now) {}

    double now() const { return now_; }
    std::int64_t nextId(const char* counter); // NEXT_OBJ#, NEXT_USER#, NEXT_CON#, ...
    void bumpVersion();

    ObjId addObject(std::int64_t ownerId, const std::string& name, int type, int status = 1);
    // LAST_DDL_TIME and TIMESTAMP of a changed object.
    void touch(ObjId obj);
    void setStatus(ObjId obj, int status);
    void renameObject(ObjId obj, const std::string& name);
    // Removes the object and every detail row that belongs to it.
    void removeObject(ObjId obj);

    // The first extent takes initialExtent bytes.
    void addTable(ObjId obj, const std::string& tablespace, bool iot, int temporary, long long initialExtent);
    void addColumn(ObjId obj, int position, const CatColumn& col);
    void replaceColumns(ObjId obj, const std::vector<CatColumn>& cols);

    std::int64_t addConstraint(const CatConstraint& c); // c.id 0: a new id
    void setConstraintEnabled(std::int64_t id, bool enabled, bool validated);
    void setConstraintIndex(std::int64_t id, ObjId index);
    void renameConstraint(std::int64_t id, const std::string& name);
    void removeConstraint(std::int64_t id);

    void addIndex(ObjId obj, ObjId table, bool unique, const std::string& type, const std::string& tablespace,
                  bool generated, const std::vector<CatIndexColumn>& cols);

    void setSequence(ObjId obj, const CatSequence& s, bool insert);
    void setSynonym(ObjId obj, const CatSynonym& s);
    void setView(ObjId obj, const CatView& v);
    void setComment(ObjId obj, const std::string& column, const std::string& text);
    void addLink(ObjId obj, std::int64_t ownerId, const std::string& name, const CatLink& link);
    void setDependencies(ObjId dependent, const std::vector<ObjId>& referenced);
    // The object's compile errors are these (none: no errors).
    void replaceErrors(ObjId obj, const std::vector<CatCompileError>& errors);

private:
    void exec(const std::string& sql, std::initializer_list<std::int64_t> ids);
    sqlite3* db_;
    double now_;
};

// PROPS$ names a sequence's cache start by: this prefix and the sequence's OBJ#.
inline constexpr const char* kSequenceCacheProperty = "SEQ_CACHE_FROM ";
std::string sequenceCacheProperty(ObjId sequence);

} // namespace inst
