/*
 * Serves the instance's parameters by laying the values of a "name = value" file over a built-in
 * table of defaults. Reads of values and problems take mutex_ and call reloadIfChanged, which
 * parses the file again only when its stamp has changed; the lookup then tries fileValues_ before
 * the catalogue. A line that cannot be used is skipped and described in problems_, so one bad line
 * does not stop the rest. Folder values are kept as written and made absolute only when handed
 * out, while set changes fileValues_ and writes the file from it.
 */
#include "Parameters.h"

#include "IntegerText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>

namespace inst {

namespace {

using Entry = Parameters::Entry;

// Parameters the instance knows, with their defaults; the file overrides them.
const std::vector<Entry>& catalogue()
{
    // Built on first use and constant from then on, so the pointers definition returns stay valid.
    // Names must be lower case here, because lookups lower the name they are given and compare
    // exactly.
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
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Strips the outer blanks and then one pair of matching quotes; blanks inside the quotes stay, so
// ' a ' in quotes keeps both. The size test keeps a lone quote from being taken for a pair.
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

// A parameter file is a few dozen short lines.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
constexpr qsizetype kMaxLineBytes = 4096;

std::string fileLabel(const QString& file)
{
    // Messages begin with the bare file name, without its folder.
    return QFileInfo(file).fileName().toStdString();
}

} // namespace

Parameters::Parameters(QString file) : file_(std::move(file))
{
}

// The value is a comma-separated list and each entry is resolved by itself. With the parameter
// file in /data/X, "trace, ../out" becomes "/data/X/trace,/data/out"; an absolute path is only
// cleaned.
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

// Returns the value in the form to store, or nothing with the permitted values described in
// allowed. Booleans come back in upper case, integers keep their text, and other types pass
// unchecked.
std::optional<std::string> Parameters::accepted(const Entry& def, const std::string& value, std::string* allowed)
{
    if (def.type == "integer") {
        // So 1000 job queue processes are accepted and 1001 refused; other integers may go up to
        // the largest signed 32-bit number.
        const std::int64_t limit = def.name == "job_queue_processes" ? 1000 : 2147483647;
        const std::optional<std::int64_t> n = integerOfText(value);
        if (n && *n >= 0 && *n <= limit) return value;
        *allowed = "0 to " + std::to_string(limit);
        return std::nullopt;
    }
    if (def.type == "boolean") {
        std::string v = value;
        std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        if (v == "TRUE" || v == "FALSE") return v;
        *allowed = "TRUE, FALSE";
        return std::nullopt;
    }
    return value;
}

// The caller must hold mutex_, as this replaces fileValues_ and problems_ even though the method
// is const.
void Parameters::reloadIfChanged() const
{
    const QFileInfo fi(file_);
    // Size is mixed with the time so that a rewrite within the clock's resolution can still be
    // noticed when the length differs. A missing file has stamp 0.
    const qint64 stamp = fi.exists() ? fi.lastModified().toMSecsSinceEpoch() ^ fi.size() : 0;
    if (stamp == stamp_) return;
    // Stored before the file is opened, so a file that cannot be read is reported once and not
    // tried again until its stamp changes.
    stamp_ = stamp;
    // Emptied before the existence test, so that deleting the file, or a line of it, brings the
    // defaults back.
    fileValues_.clear();
    problems_.clear();
    if (!fi.exists()) return;
    QFile f(file_);
    if (fi.isDir() || !f.open(QIODevice::ReadOnly)) {
        problems_.push_back(fileLabel(file_) + " ignored: LRM-00109: could not open parameter file '" +
                            fi.absoluteFilePath().toStdString() + "'" + (fi.isDir() ? " (a folder)" : ""));
        return;
    }
    for (int number = 1; !f.atEnd(); ++number) {
        // Checked before each line: settings already read stay in force, and only the rest of the
        // file is dropped.
        if (f.pos() > kMaxFileBytes) {
            problems_.push_back(fileLabel(file_) + " lines from " + std::to_string(number) +
                                " on ignored: the file is longer than " + std::to_string(kMaxFileBytes) + " bytes");
            return;
        }
        // At most a line's worth and its end; a longer line is read past, not kept.
        QByteArray line = f.readLine(kMaxLineBytes + 2);
        if (line.endsWith('\n')) line.chop(1);
        const bool tooLong = line.size() > kMaxLineBytes;
        if (tooLong)
            while (!f.atEnd() && !f.readLine(64 * 1024).endsWith('\n')) {
            }
        std::string why = tooLong ? "longer than " + std::to_string(kMaxLineBytes) + " characters" : std::string();
        const std::optional<std::pair<std::string, std::string>> setting =
            tooLong ? std::nullopt : parseLine(line, &why);
        if (!why.empty()) problems_.push_back(fileLabel(file_) + " line " + std::to_string(number) + " ignored: " + why);
        // When a name appears twice, the later line wins.
        if (setting) fileValues_[setting->first] = setting->second;
    }
}

// Nothing returned with why left empty means a blank or comment line, which is no problem;
// otherwise why says what is wrong. Quotes are stripped before the value is checked, so
// open_cursors = '500' is stored as 500.
std::optional<std::pair<std::string, std::string>> Parameters::parseLine(const QByteArray& raw, std::string* why) const
{
    // The carriage return of a Windows line end goes first, or the control character test below
    // would refuse the line.
    const QByteArray bytes = raw.endsWith('\r') ? raw.chopped(1) : raw;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            *why = "LRM-00123: invalid character " + std::to_string(int(static_cast<unsigned char>(c))) +
                   " found in the input file";
            return std::nullopt;
        }
    QStringDecoder utf8(QStringDecoder::Utf8);
    std::string l = QString(utf8.decode(bytes)).toStdString();
    // The decoder replaces bad bytes instead of stopping, so the error can only be asked for after
    // decoding.
    if (utf8.hasError()) {
        *why = "LRM-00123: invalid character found in the input file (not UTF-8)";
        return std::nullopt;
    }
    if (const size_t hash = l.find('#'); hash != std::string::npos) l = l.substr(0, hash);
    if (trim(l).empty()) return std::nullopt;
    // The first equals sign splits the line, so a value may contain more of them. Without one,
    // name is the whole line and the next test refuses it.
    const size_t eq = l.find('=');
    const std::string name = lower(trim(l.substr(0, eq)));
    if (eq == std::string::npos || name.empty()) {
        *why = "no \"name = value\" in \"" + trim(l).substr(0, 60) + "\"";
        return std::nullopt;
    }
    // Only catalogue names get through, so a misspelt parameter is reported instead of being
    // silently kept.
    const Entry* def = definition(name);
    if (!def) {
        *why = "LRM-00101: unknown parameter name '" + name + "'";
        return std::nullopt;
    }
    std::string allowed;
    const std::optional<std::string> value = accepted(*def, trim(l.substr(eq + 1)), &allowed);
    if (!value) {
        *why = "LRM-00121: '" + trim(l.substr(eq + 1)) + "' is not an allowable value for '" + name +
               "' (allowed: " + allowed + ")";
        return std::nullopt;
    }
    // The accepted form is returned, not the text of the line: "true" in the file is stored as
    // "TRUE".
    return std::make_pair(name, *value);
}

std::vector<std::string> Parameters::problems() const
{
    std::lock_guard lock(mutex_);
    reloadIfChanged();
    // The list is copied while the lock is held, so a later reload cannot change what the caller
    // got.
    return problems_;
}

// Takes no lock, since it reads only the constant catalogue; value can therefore call it while
// holding mutex_.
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

// The name may be in any case. A file value comes before the default, and an unknown name gives an
// empty string.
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
    // The lock is taken inside value, so none is taken here.
    return integerOfText(value(name));
}

// Anything but these three words counts as false, including the empty string of an unknown name.
bool Parameters::flag(const std::string& name) const
{
    const std::string v = lower(value(name));
    return v == "true" || v == "yes" || v == "1";
}

std::vector<Entry> Parameters::all() const
{
    std::lock_guard lock(mutex_);
    reloadIfChanged();
    // Works on a copy of the catalogue, so the shared defaults stay untouched and the result keeps
    // their order.
    std::vector<Entry> out = catalogue();
    for (Entry& e : out) {
        if (auto it = fileValues_.find(e.name); it != fileValues_.end()) {
            e.value = it->second;
            // Cleared for a parameter named in the file even when its value equals the default.
            e.isDefault = false;
        }
        e.value = resolved(e.name, e.value);
    }
    return out;
}

void Parameters::set(const std::string& name, const std::string& value)
{
    std::lock_guard lock(mutex_);
    // Picks up edits made to the file since the last read; without it the write below would
    // overwrite them with older values.
    reloadIfChanged();
    fileValues_[lower(name)] = value;
    // The file is rewritten from the map alone, so comments and refused lines it held are not
    // carried over.
    writeInitial(file_, fileValues_);
    // No ordinary file has this stamp, so the next read parses the file again and memory follows
    // what is really on disk.
    stamp_ = -1;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a reader finds the old
// content or the new, not half of it. If opening fails, the existing file is left as it was.
void Parameters::writeInitial(const QString& file, const std::map<std::string, std::string>& values)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return;
    QTextStream out(&f);
    out << "# Instance parameters: name = value\n";
    for (const auto& [name, value] : values)
        out << QString::fromStdString(name) << " = " << QString::fromStdString(value) << "\n";
    // The stream keeps text in its own buffer, which must reach the file before commit closes it.
    out.flush();
    f.commit();
}

} // namespace inst
