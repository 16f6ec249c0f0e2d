/*
 * Keeps the editor's list of recent files in memory and moves it to and from an INI file. add and
 * remove touch memory only, so a change lasts only once write has run. The stamp has a fixed width
 * from year down to second, so comparing it as text gives the order of time, on which sort and the
 * replacement of the oldest entry rely.
 */
#include "RecentFiles.h"

#include "IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {

const QString kSection = QStringLiteral("EDITPL");
const QString kMissing = QStringLiteral("X");

QString key(const char* name, int number)
{
    return QString::fromLatin1(name) + QString::number(number);
}

} // namespace

RecentFiles RecentFiles::read(const QString& iniPath)
{
    const win::IniFile ini(iniPath);
    RecentFiles list;
    for (int n = 1; n <= kMaxEntries; ++n) {
        const QString ime = ini.readString(kSection, key("HFILE", n), kMissing);
        if (ime == kMissing) break;
        list.entries_.push_back({ime, ini.readString(kSection, key("HDIR", n), {}),
                                 ini.readString(kSection, key("HTIME", n), {})});
    }
    list.sort();
    return list;
}

void RecentFiles::write(const QString& iniPath)
{
    sort();
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    win::IniFile ini(iniPath);
    // Erasing first drops the keys of a longer former list: after going from 5 entries to 3,
    // HFILE4 and HFILE5 would otherwise be read again.
    ini.eraseSection(kSection);
    for (int n = 1; n <= int(entries_.size()); ++n) {
        const Entry& entry = entries_[size_t(n - 1)];
        ini.writeString(kSection, key("HFILE", n), entry.ime);
        ini.writeString(kSection, key("HDIR", n), entry.dir);
        ini.writeString(kSection, key("HTIME", n), entry.datumUra);
    }
}

void RecentFiles::add(const QString& ime, const QString& dir, const QString& now)
{
    const auto same = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& entry) { return entry.ime == ime && entry.dir == dir; });
    if (same != entries_.end()) {
        same->datumUra = now;
    } else if (int(entries_.size()) < kMaxEntries) {
        entries_.push_back({ime, dir, now});
    } else {
        *std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.datumUra < b.datumUra;
        }) = {ime, dir, now};
    }
    sort();
}

void RecentFiles::remove(int index)
{
    // An index out of range, such as -1, changes nothing. Erasing keeps the order, so no new sort
    // is needed.
    if (index >= 0 && index < int(entries_.size())) entries_.erase(entries_.begin() + index);
}

void RecentFiles::sort()
{
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.datumUra > b.datumUra; });
}

QStringList RecentFiles::listLines() const
{
    QStringList lines;
    // The lines follow the order of entries(), so a line's index also fits remove. The min keeps
    // chopped within a name shorter than four characters.
    for (const Entry& entry : entries_)
        lines << entry.ime.toUpper().chopped(std::min<qsizetype>(4, entry.ime.size())) + QString(9, u' ') +
                     entry.dir;
    return lines;
}

QString RecentFiles::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("XRBZorvant/Zorv_Sql/PL_SQL.INI"));
}

QString RecentFiles::stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}
