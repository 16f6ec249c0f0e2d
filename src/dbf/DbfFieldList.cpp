#include "DbfFieldList.h"

#include "DbfLayout.h"
#include "DbfText.h"

#include <algorithm>

namespace dbf {

namespace {

constexpr int kMaxSpecLength = 255;
constexpr int kDefaultLength = 8;

int integerOr(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

void applyTypeRules(FieldSpec& spec)
{
    switch (spec.type) {
    case 'D':
        spec.length = 8;
        spec.decimals = 0;
        break;
    case 'L':
        spec.length = 1;
        spec.decimals = 0;
        break;
    case 'M':
        spec.length = kMemoFieldLength;
        spec.decimals = 0;
        break;
    case 'N':
        spec.length = std::min(spec.length, kMaxNumberLength);
        if (spec.length < 3) spec.decimals = 0;
        spec.decimals = std::min(spec.decimals, std::max(spec.length - 2, 0));
        break;
    default:
        spec.decimals = 0;
        break;
    }
}

} // namespace

FieldSpec parseFieldLine(const QString& line, int index)
{
    const qsizetype eq = line.indexOf(u'=');
    const QString rawName = eq < 0 ? QStringLiteral("FIELD%1").arg(index) : line.left(eq);
    QString spec = (eq < 0 ? line : line.mid(eq + 1)).left(kMaxSpecLength).trimmed();

    FieldSpec field;
    field.name = asciiUpper(rawName.trimmed()).left(kMaxNameLength);
    const QChar letter = spec.isEmpty() ? QChar() : spec[0].toUpper();
    if (QStringLiteral("CNDLM").contains(letter)) {
        field.type = char(letter.unicode());
        spec.remove(0, 1);
    }

    const qsizetype comma = spec.indexOf(u',');
    QString length = (comma < 0 ? spec : spec.left(comma)).trimmed();
    QString decimals = comma < 0 ? QString() : spec.mid(comma + 1).trimmed();
    if (length.isEmpty()) length = QStringLiteral("10");
    if (decimals.isEmpty()) decimals = QStringLiteral("0");
    field.length = std::clamp(integerOr(length, kDefaultLength), 1, kMaxFieldLength);
    field.decimals = std::max(integerOr(decimals, 0), 0);
    applyTypeRules(field);
    return field;
}

QString fieldLine(const QString& name, QChar type, int length, int decimals, bool fixed)
{
    if (!fixed) return QStringLiteral("%1=%2%3,%4").arg(name, QString(type)).arg(length).arg(decimals);
    return QStringLiteral("%1=%2%3,%4")
        .arg(name.leftJustified(kMaxNameLength, u' '), QString(type))
        .arg(length, 3, 10, QLatin1Char('0'))
        .arg(decimals, 3, 10, QLatin1Char('0'));
}

} // namespace dbf
