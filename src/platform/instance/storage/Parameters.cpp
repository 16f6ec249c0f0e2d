#include "Parameters.h"

#include "IntegerText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

namespace inst {

namespace {

using Entry = Parameters::Entry;

// Parameters the instance knows, with their defaults; the file overrides them.
const std::vector<Entry>& catalogue()
{
    static const std::vector<Entry> entries = {
        {"background_dump_dest", "trace", true, "string", false, true, "Detached process dump directory"},
        {"compatible", "19.0.0", true, "string", false, false, "Database will be completely compatible with this software version"},
        {"db_block_buffers", "0", true, "integer", false, false, "Number of database blocks cached in memory"},
        {"db_block_size", "8192", true, "integer", false, false, "Size of database block in bytes"},
        {"db_domain", "", true, "string", false, false, "directory part of global database name stored with CREATE DATABASE"},
        {"db_name", "", true, "string", false, false, "database name specified in CREATE DATABASE"},
        {"instance_name", "", true, "string", false, false, "instance name supported by the instance"},
        {"job_queue_processes", "10", true, "integer", false, true, "maximum number of job queue slave processes"},
        {"log_archive_start", "FALSE", true, "boolean", false, false, "start archival process on SGA initialization"},
        {"nls_date_format", "DD.MM.RR", true, "string", true, false, "NLS Oracle date format"},
        {"nls_language", "AMERICAN", true, "string", true, false, "NLS language name"},
        {"nls_numeric_characters", ".,", true, "string", true, false, "NLS numeric characters"},
        {"nls_territory", "SLOVENIA", true, "string", true, false, "NLS territory name"},
        {"open_cursors", "300", true, "integer", false, true, "max # cursors per session"},
        {"pga_aggregate_limit", "2147483647", true, "integer", false, true,
         "limit of the memory a session's PL/SQL collections may hold, in bytes"},
        {"processes", "150", true, "integer", false, false, "user processes"},
        {"sec_case_sensitive_logon", "FALSE", true, "boolean", false, true, "case sensitive password enabled for logon"},
        {"sessions", "248", true, "integer", false, false, "user and system sessions"},
        {"standby_archive_dest", "?/dbs/arch", true, "string", false, true, "standby database archivelog destination text string"},
        {"undo_management", "AUTO", true, "string", false, false, "instance runs in SMU mode if TRUE, else in RBU mode"},
        {"user_dump_dest", "trace", true, "string", false, true, "User process dump directory"},
        {"utl_file_dir", "utl", true, "string", false, false, "utl_file accessible directories list"},
        {"version_banner", "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production", true, "string",
         false, false, "banner of V$VERSION"},
    };
    return entries;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    std::string v = s.substr(a, b - a + 1);
    if (v.size() >= 2 && ((v.front() == '\'' && v.back() == '\'') || (v.front() == '"' && v.back() == '"')))
        v = v.substr(1, v.size() - 2);
    return v;
}

// Folders named relative to the instance's own folder, so that a copied or
// moved instance keeps its files inside itself.
bool isFolderParameter(const std::string& name)
{
    return name == "user_dump_dest" || name == "background_dump_dest" || name == "utl_file_dir";
}

} // namespace

Parameters::Parameters(QString file) : file_(std::move(file))
{
}

std::string Parameters::resolved(const std::string& name, const std::string& value) const
{
    if (!isFolderParameter(name) || value.empty()) return value;
    const QDir folder = QFileInfo(file_).absoluteDir();
    QStringList paths;
    for (const QString& entry : QString::fromStdString(value).split(',', Qt::SkipEmptyParts)) {
        const QString path = entry.trimmed();
        // A folder of the original server (D:\..., \\host\...) is a name, not a path here.
        const bool serverPath = path.startsWith("\\\\") || (path.size() > 1 && path[0].isLetter() && path[1] == ':');
        paths << (serverPath ? path : QDir::cleanPath(folder.absoluteFilePath(path)));
    }
    return paths.join(',').toStdString();
}

void Parameters::reloadIfChanged() const
{
    const QFileInfo fi(file_);
    const qint64 stamp = fi.exists() ? fi.lastModified().toMSecsSinceEpoch() ^ fi.size() : 0;
    if (stamp == stamp_) return;
    stamp_ = stamp;
    fileValues_.clear();
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    for (const QString& line : lines) {
        std::string l = line.toStdString();
        if (const size_t hash = l.find('#'); hash != std::string::npos) l = l.substr(0, hash);
        const size_t eq = l.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = lower(trim(l.substr(0, eq)));
        if (!name.empty()) fileValues_[name] = trim(l.substr(eq + 1));
    }
}

const Entry* Parameters::definition(const std::string& name) const
{
    const std::string n = lower(name);
    for (const Entry& e : catalogue())
        if (e.name == n) return &e;
    return nullptr;
}

bool Parameters::known(const std::string& name) const
{
    return definition(name) != nullptr;
}

std::string Parameters::value(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    reloadIfChanged();
    const std::string n = lower(name);
    if (auto it = fileValues_.find(n); it != fileValues_.end()) return resolved(n, it->second);
    if (const Entry* e = definition(n)) return resolved(n, e->value);
    return {};
}

std::optional<std::int64_t> Parameters::integer(const std::string& name) const
{
    return integerOfText(value(name));
}

bool Parameters::flag(const std::string& name) const
{
    const std::string v = lower(value(name));
    return v == "true" || v == "yes" || v == "1";
}

std::vector<Entry> Parameters::all() const
{
    std::lock_guard lock(mutex_);
    reloadIfChanged();
    std::vector<Entry> out = catalogue();
    for (Entry& e : out) {
        if (auto it = fileValues_.find(e.name); it != fileValues_.end()) {
            e.value = it->second;
            e.isDefault = false;
        }
        e.value = resolved(e.name, e.value);
    }
    return out;
}

void Parameters::set(const std::string& name, const std::string& value)
{
    std::lock_guard lock(mutex_);
    reloadIfChanged();
    fileValues_[lower(name)] = value;
    writeInitial(file_, fileValues_);
    stamp_ = -1;
}

void Parameters::writeInitial(const QString& file, const std::map<std::string, std::string>& values)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return;
    QTextStream out(&f);
    out << "# Instance parameters: name = value\n";
    for (const auto& [name, value] : values)
        out << QString::fromStdString(name) << " = " << QString::fromStdString(value) << "\n";
    out.flush();
    f.commit();
}

} // namespace inst
