#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class TOracleSession;

// The foreign keys that reference a table, switched on and off by deployed scripts.
namespace ForeignKeys {

struct Key
{
    QString owner;
    QString table;
    QString name;

    bool operator==(const Key&) const = default;
};

// The foreign keys that reference the primary key of the table.
std::vector<Key> referencing(TOracleSession& session, const QString& owner, const QString& table);

// The statement that enables or disables the key ("ENABLE", "DISABLE").
QString alterText(const Key& key, const QString& action);
// Runs it; the server's error is thrown.
void alter(TOracleSession& session, const Key& key, const QString& action);

// The keys that switches of one run disabled and no later switch enabled again. A run
// that stops before its script enables them enables them itself, so that no key stays
// off for a script that did not get to its "#ENABLE#".
class Disabled
{
public:
    void add(const std::vector<Key>& keys);
    void remove(const std::vector<Key>& keys);
    void clear() { keys_.clear(); }
    bool empty() const { return keys_.empty(); }

    // Enables every key again; what stays disabled is kept, with its server's error in
    // the list returned.
    QStringList enableAgain(TOracleSession& session);
    // "OWNER.NAME" of each key.
    QStringList names() const;

private:
    std::vector<Key> keys_;
};

} // namespace ForeignKeys
