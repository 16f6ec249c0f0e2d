#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace inst {

// The parameter file of an instance (init.ora in its folder): one "name = value"
// line per parameter, '#' starts a comment. Names are case-insensitive. Values
// not in the file take the instance defaults; V$PARAMETER shows the merge. A line
// that is no such setting of a known parameter is ignored, and problems() says why.
// Relative folders (user_dump_dest, utl_file_dir, ...) are read from the
// instance's folder and shown absolute.
class Parameters
{
public:
    struct Entry
    {
        std::string name; // lower case
        std::string value;
        bool isDefault = true;
        std::string type = "string"; // boolean, integer, string
        bool sessionModifiable = false;
        bool systemModifiable = true;
        std::string description;
    };

    explicit Parameters(QString file);

    // Rereads the file when another process changed it.
    std::string value(const std::string& name) const;
    bool flag(const std::string& name) const; // TRUE / FALSE parameters
    // An integer parameter; nothing when the file holds no whole number for it.
    std::optional<std::int64_t> integer(const std::string& name) const;
    std::vector<Entry> all() const;
    bool known(const std::string& name) const;
    const Entry* definition(const std::string& name) const;
    // Writes the value to the file (ALTER SYSTEM SET ... SCOPE=SPFILE/BOTH).
    void set(const std::string& name, const std::string& value);
    // The lines of the file that were ignored and why ("init.ora line 3 ignored: ..."),
    // or why the whole file was.
    std::vector<std::string> problems() const;

    // The value as the parameter keeps it (booleans in upper case); nothing for a value it
    // does not take, whose allowed values `allowed` then names.
    static std::optional<std::string> accepted(const Entry& def, const std::string& value, std::string* allowed);

    // Writes a new parameter file for a new instance.
    static void writeInitial(const QString& file, const std::map<std::string, std::string>& values);

private:
    void reloadIfChanged() const;
    // One line's setting; nothing for a blank or comment line, or, with `why`, one to ignore.
    std::optional<std::pair<std::string, std::string>> parseLine(const QByteArray& line, std::string* why) const;
    // A folder parameter's value with relative folders made absolute.
    std::string resolved(const std::string& name, const std::string& value) const;
    QString file_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::string> fileValues_;
    mutable std::vector<std::string> problems_;
    mutable qint64 stamp_ = -1;
};

} // namespace inst
