/*
 * Builds the lines of a batch that verifies database files or copies them to or from a folder, in
 * Windows or POSIX shell syntax. Nothing is executed or written to disk here: the result carries
 * either lines or a refusal, so the caller has to check the refusal first. Different files with
 * the same base name are refused, because their logs or copies would land on one name.
 */
#include "OraBatches.h"

#include "Paths.h"

#include <QMap>

namespace OraBatches {

namespace {

// Windows paths get quotes only when they contain a space. POSIX paths are always put in single
// quotes, and a quote inside closes, escapes and reopens them: it's becomes 'it'\''s'.
QString quotedPath(const QString& path, BatchStyle style)
{
    if (style == BatchStyle::Windows) return path.contains(u' ') ? u'"' + path + u'"' : path;
    QString escaped = path;
    escaped.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + escaped + u'\'';
}

// The first pair of files with the same name, as the refusal that names both.
QString sameNames(const std::vector<OraFile>& files)
{
    // Keyed by upper-case base name, so /a/data.dbf and /b/DATA.dbf clash; the same full name
    // listed twice does not.
    QMap<QString, QString> seen;
    for (const OraFile& file : files) {
        const QString key = baseName(file.name).toUpper();
        if (seen.contains(key) && seen.value(key) != file.name)
            return QStringLiteral("Datoteki %1 in %2 imata enako ime.").arg(seen.value(key), file.name);
        seen.insert(key, file.name);
    }
    return {};
}

QStringList header(BatchStyle style)
{
    return style == BatchStyle::Posix ? QStringList{QStringLiteral("#!/bin/sh")} : QStringList{};
}

} // namespace

BatchStyle nativeStyle()
{
#ifdef Q_OS_WIN
    return BatchStyle::Windows;
#else
    return BatchStyle::Posix;
#endif
}

QString baseName(const QString& path)
{
    return win::fileNamePart(path);
}

Batch verification(const std::vector<OraFile>& files, const QString& program, BatchStyle style)
{
    Batch batch;
    batch.refusal = sameNames(files);
    if (!batch.refusal.isEmpty()) return batch;
    batch.lines = header(style);
    for (const OraFile& file : files) {
        // A bare name, so the log goes to the folder the batch runs in.
        const QString log = baseName(file.name).section(u'.', 0, 0) + QStringLiteral(".err");
        batch.lines << program + QStringLiteral(" FILE=") + quotedPath(file.name, style) +
                           QStringLiteral(" LOGFILE=") + quotedPath(log, style) + u' ' +
                           (file.kind == u"LogFile" ? QStringLiteral("BLOCKSIZE=512") : QString());
    }
    return batch;
}

Batch copies(const std::vector<OraFile>& files, const QString& folder, bool save, BatchStyle style)
{
    Batch batch;
    // Without a folder the result is a plain list of the names, with no header, quoting or name
    // check.
    if (folder.isEmpty()) {
        for (const OraFile& file : files)
            batch.lines << file.name;
        return batch;
    }
    batch.refusal = sameNames(files);
    if (!batch.refusal.isEmpty()) return batch;
    const QChar separator = style == BatchStyle::Windows ? u'\\' : u'/';
    const QString target = folder.endsWith(u'\\') || folder.endsWith(u'/') ? folder : folder + separator;
    // "-p" keeps mode and times; "--" stops a name starting with a dash from being read as an
    // option.
    const QString command =
        style == BatchStyle::Windows ? QStringLiteral("copy ") : QStringLiteral("cp -p -- ");
    batch.lines = header(style);
    QStringList copied;
    for (const OraFile& file : files) {
        // A file listed under two kinds is copied once.
        if (copied.contains(file.name)) continue;
        copied << file.name;
        const QString source = quotedPath(file.name, style);
        const QString copy = quotedPath(target + baseName(file.name), style);
        // Saving copies into the folder; otherwise the operands swap and the copy goes back over
        // the original path.
        batch.lines << command + (save ? source + u' ' + copy : copy + u' ' + source);
    }
    return batch;
}

} // namespace OraBatches
