#include "RefreshProgress.h"

namespace RefreshProgress {

bool take(const QString& message, Progress& progress)
{
    // The items follow the prefix; a value ends at the next "?".
    QString rest = message.mid(2);
    for (qsizetype end = rest.indexOf(u'?'); end >= 0; end = rest.indexOf(u'?')) {
        const QString item = rest.left(end);
        rest = rest.mid(end + 1);
        if (item.isEmpty()) continue;
        const QString value = item.mid(1);
        switch (item[0].unicode()) {
        case u'S':
            progress.counter = value;
            break;
        case u'U':
            progress.updated = value;
            break;
        case u'I':
            progress.inserted = value;
            break;
        case u'D':
            progress.deleted = value;
            break;
        case u'-':
            progress.errors << QStringLiteral("ERROR ON DELETING:   ") + value;
            break;
        case u'+':
            progress.errors << QStringLiteral("ERROR ON INSERTING:   ") + value;
            break;
        default:
            break;
        }
    }
    return message.startsWith(u"#/");
}

} // namespace RefreshProgress
