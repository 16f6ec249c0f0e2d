/*
 * Turns the command line into Options. An argument with "=" is an option and any other is a file
 * name, of which there must be exactly two: the trace, then the output. The first mistake ends the
 * parsing with a message in error and no value; on success error is left untouched. Sort keys are
 * checked against sortKeyNames(), and sortValue() in the report takes the same names apart, so a
 * new key has to suit both.
 */
#include "Options.h"

namespace tkprof {

// The first three letters name the call and the rest the figure. sortValue() returns 0 for an
// ending it does not know, so a key added here alone would not sort.
const QStringList& sortKeyNames()
{
    static const QStringList keys = {
        QStringLiteral("PRSCNT"), QStringLiteral("PRSCPU"), QStringLiteral("PRSELA"),
        QStringLiteral("PRSDSK"), QStringLiteral("PRSQRY"), QStringLiteral("PRSCU"),
        QStringLiteral("PRSMIS"), QStringLiteral("EXECNT"), QStringLiteral("EXECPU"),
        QStringLiteral("EXEELA"), QStringLiteral("EXEDSK"), QStringLiteral("EXEQRY"),
        QStringLiteral("EXECU"),  QStringLiteral("EXEROW"), QStringLiteral("EXEMIS"),
        QStringLiteral("FCHCNT"), QStringLiteral("FCHCPU"), QStringLiteral("FCHELA"),
        QStringLiteral("FCHDSK"), QStringLiteral("FCHQRY"), QStringLiteral("FCHCU"),
        QStringLiteral("FCHROW"),
    };
    return keys;
}

namespace {

// An empty optional means neither word was given, which keeps a wrong value apart from "no".
std::optional<bool> yesNo(const QString& value)
{
    if (value.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0) return true;
    if (value.compare(QStringLiteral("no"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

} // namespace

std::optional<Options> parseOptions(const QStringList& arguments, QString& error)
{
    Options options;
    QStringList files;
    for (const QString& argument : arguments) {
        // The first "=" splits, so "record=a=b" names the file "a=b". A trace file with "=" in its
        // name is taken for an option.
        const qsizetype equals = argument.indexOf(u'=');
        if (equals < 0) {
            files << argument;
            continue;
        }
        const QString key = argument.left(equals).toLower();
        const QString value = argument.mid(equals + 1);
        if (key == u"record") {
            options.recordFile = value;
        } else if (key == u"explain") {
            // A password in the arguments would be visible to every user of the machine.
            if (value.contains(u'/')) {
                error = QStringLiteral("explain= takes user@alias; the password is read from standard input");
                return std::nullopt;
            }
            // The split is at the first "@": "scott@orcl" gives "scott" and "orcl", while "a@b@c"
            // gives the database "b@c".
            options.explainUser = value.section(u'@', 0, 0);
            options.explainDatabase = value.section(u'@', 1);
            if (options.explainUser.isEmpty() || options.explainDatabase.isEmpty()) {
                error = QStringLiteral("explain= takes user@alias");
                return std::nullopt;
            }
        } else if (key == u"sort") {
            QString list = value;
            // Brackets are removed only as a pair. "()" leaves an empty list, which means trace
            // order.
            if (list.startsWith(u'(') && list.endsWith(u')')) list = list.mid(1, list.size() - 2);
            for (const QString& item : list.split(u',', Qt::SkipEmptyParts)) {
                const QString name = item.trimmed().toUpper();
                if (!sortKeyNames().contains(name)) {
                    error = QStringLiteral("unknown sort key: %1").arg(item.trimmed());
                    return std::nullopt;
                }
                // Keys of repeated sort= options add up, whereas the other options keep their last
                // value.
                options.sortKeys << name;
            }
        } else if (key == u"print") {
            bool number = false;
            // The flag tells a real 0 from text that is no number or does not fit an int. 0 is
            // valid and lists no statements.
            const int count = value.toInt(&number);
            if (!number || count < 0) {
                error = QStringLiteral("print= takes a number: %1").arg(value);
                return std::nullopt;
            }
            options.print = count;
        } else if (key == u"sys" || key == u"aggregate") {
            const auto on = yesNo(value);
            // This tests whether there is a value, not whether it is yes.
            if (!on) {
                error = QStringLiteral("%1= takes yes or no").arg(key);
                return std::nullopt;
            }
            (key == u"sys" ? options.sys : options.aggregate) = *on;
        } else {
            error = QStringLiteral("unknown option: %1").arg(argument);
            return std::nullopt;
        }
    }
    // Checked last, so a wrong option is reported ahead of a wrong number of files.
    if (files.size() != 2) {
        error = QStringLiteral("usage: zorv_tkprof tracefile outputfile [explain=user@alias] [sort=(keys)] "
                               "[print=n] [sys=yes|no] [aggregate=yes|no] [record=file]");
        return std::nullopt;
    }
    options.traceFile = files[0];
    options.outputFile = files[1];
    return options;
}

} // namespace tkprof
