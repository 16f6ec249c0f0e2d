#include "VersionList.h"

namespace VersionList {

namespace {

QString sixCharacters(const QString& text)
{
    return text.left(6).leftJustified(6, u' ');
}

// The field that ends at the next "#" from `from` on, and where the next field starts.
QString field(const QString& line, qsizetype& from)
{
    if (from < 0) return {};
    const qsizetype end = line.indexOf(u'#', from);
    const QString value = line.mid(from, end < 0 ? -1 : end - from);
    from = end < 0 ? -1 : end + 1;
    return value;
}

} // namespace

QString versionOfLine(const QString& line)
{
    const qsizetype quote = line.indexOf(QStringLiteral("'V"));
    return sixCharacters(quote < 0 ? line : line.mid(quote + 1));
}

bool wanted(const QString& type, const QString& types)
{
    return !type.isEmpty() && (types + u',').contains(type + u',');
}

void setObjectVersion(std::vector<Entry>& entries, const QString& type, const QString& name,
                      const QString& version)
{
    for (Entry& entry : entries) {
        if (entry.type != type || entry.name != name) continue;
        if (!entry.versionSet) {
            entry.version = version;
            entry.versionSet = true;
        }
        return;
    }
}

FileLine parseLine(const QString& line)
{
    qsizetype from = 0;
    FileLine parsed;
    parsed.type = field(line, from);
    parsed.name = field(line, from);
    parsed.version = field(line, from);
    parsed.timestamp = field(line, from);
    return parsed;
}

QString formatLine(const Entry& entry)
{
    return entry.type + u'#' + entry.name + u'#' + entry.version + u'#' + entry.timestamp + u'#';
}

std::vector<Difference> compare(std::vector<Entry>& entries, const QStringList& fileLines,
                                const QString& types, bool compareTimestamp, const QString& notInFile)
{
    std::vector<Difference> differences;
    for (const QString& text : fileLines) {
        const FileLine line = parseLine(text);
        if (!wanted(line.type, types)) continue;
        const auto entry = std::find_if(entries.begin(), entries.end(), [&line](const Entry& e) {
            return e.type == line.type && e.name == line.name;
        });
        if (entry == entries.end()) {
            if (line.version != kNone && line.version != u"V00.00")
                differences.push_back({line.type, line.name, line.version, QStringLiteral("not EXIST")});
            continue;
        }
        entry->matched = true;
        if (entry->version == kNone) continue;
        if (entry->version != line.version)
            differences.push_back({line.type, line.name, line.version, entry->version});
        else if (compareTimestamp && entry->timestamp < line.timestamp)
            differences.push_back({line.type, line.name, line.timestamp, entry->timestamp});
    }
    for (const Entry& entry : entries)
        if (!entry.matched && wanted(entry.type, types) && entry.version != kNone)
            differences.push_back({entry.type, entry.name, notInFile, entry.version});
    return differences;
}

} // namespace VersionList
