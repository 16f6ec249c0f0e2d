#include "StructureFile.h"

#include "Errors.h"

#include <optional>

namespace {

// Header values and the rest of a split line are kept to this many characters.
constexpr int kValueLimit = 100;
constexpr int kTableNameLimit = 30;

int toInteger(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) throw EZorvError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

// The text before `separator` (trimmed); `rest` becomes the text after it. Without the
// separator the whole rest is taken.
QString takeField(QString& rest, QChar separator)
{
    const qsizetype at = rest.indexOf(separator);
    const QString field = (at < 0 ? rest : rest.left(at)).trimmed();
    rest = at < 0 ? QString() : rest.mid(at + 1).left(kValueLimit);
    return field;
}

// "name rest": the name before the first blank (empty when there is none) and the rest.
void splitAtBlank(const QString& item, QString& name, QString& rest)
{
    const qsizetype blank = item.indexOf(u' ');
    name = blank < 0 ? QString() : item.left(blank).trimmed();
    rest = item.mid(blank + 1).trimmed().toUpper().left(kValueLimit);
}

void readKeys(QString value, StructureFile& structure)
{
    if (!value.endsWith(u',')) value += u',';
    while (!value.isEmpty()) {
        const QString item = takeField(value, u',');
        tipKljuc key;
        splitAtBlank(item, key.imePolja, key.tipPolja);
        structure.aKljuc << key;
        structure.namedColumns << key.imePolja;
    }
}

void readColumn(QString rest, StructureFile& structure)
{
    tipKolone column;
    column.imePolja = takeField(rest, u',');
    column.update = takeField(rest, u',') == u"U";
    column.tipPolja = takeField(rest, u',').toUpper();
    column.dolzina = toInteger(takeField(rest, u','));
    const QString decimals = takeField(rest, u',');
    column.decMest = decimals.isEmpty() ? 0 : toInteger(decimals);
    takeField(rest, u',');
    column.mKolona = takeField(rest, u',');
    column.mTabela = takeField(rest, u',');
    const tipKolone* previous = structure.aKolone.isEmpty() ? nullptr : &structure.aKolone.last();
    column.pozOd = previous ? previous->pozOd + previous->dolzina : 1;
    structure.aKolone << column;
    structure.namedColumns << column.imePolja;
}

} // namespace

StructureFile readStructureFile(const QStringList& lines, const std::function<QString(const QString&)>& substitute)
{
    StructureFile structure;
    qsizetype line = 0;
    for (; line < lines.size() && !lines[line].contains(QStringLiteral("STRUKTURA")); ++line) {
        const QString& text = lines[line];
        const qsizetype equals = text.indexOf(u'=');
        const QString key = equals < 0 ? QString() : text.left(equals).trimmed();
        const QString value = equals < 0 ? QString() : substitute(u' ' + text.mid(equals + 1).left(kValueLimit)).trimmed();
        if (key == u"TABELA") {
            structure.tabela = value;
        } else if (key == u"KLJUC") {
            readKeys(value, structure);
        } else if (key == u"AUTO") {
            splitAtBlank(value, structure.poljeAuto, structure.sekAuto);
            structure.namedColumns << structure.poljeAuto;
        } else {
            // Anything else in the header cancels a numbered column read before it.
            structure.poljeAuto.clear();
            structure.sekAuto.clear();
        }
    }
    for (++line; line < lines.size(); ++line) {
        if (lines[line].section(u',', 0, 0).trimmed().isEmpty()) break;
        readColumn(lines[line], structure);
    }
    return structure;
}

void splitStructureTable(const QString& tabela, const QString& defaultOwner, QString& owner, QString& table)
{
    const qsizetype dot = tabela.indexOf(u'.');
    owner = dot < 0 ? defaultOwner : tabela.left(dot).trimmed();
    table = dot < 0 ? tabela : tabela.mid(dot + 1).trimmed().left(kTableNameLimit);
    // A schema substituted for an installation may be quoted; the dictionary holds it bare.
    if (owner.size() > 1 && owner.startsWith(u'"') && owner.endsWith(u'"')) owner = owner.mid(1, owner.size() - 2);
}

bool isLongTextType(const QString& type)
{
    return type == u"MEMO" || type == u"CLOB" || type == u"LONG";
}

namespace {

// A number as text: its digits, the decimal point when it has decimals, and the sign.
std::optional<tipDBFStruktura> numberField(const QString& polje, const QString& type, int length, int decimals)
{
    if (type != u"INTEGER" && type != u"NUMBER") return std::nullopt;
    return tipDBFStruktura{polje, QStringLiteral("C"), length + (decimals != 0 ? 1 : 0) + 1, 0};
}

} // namespace

tipDBFStruktura dbfFieldOfColumn(const QString& polje, const QString& oracleType, int length, int decimals,
                                 bool masterDetail)
{
    QString type = oracleType.toUpper();
    if (masterDetail && type == u"VARCHAR2" && length >= 256) type = QStringLiteral("LONG");
    if (const auto number = numberField(polje, type, length, decimals)) return *number;
    if (type == u"DATE")
        return masterDetail ? tipDBFStruktura{polje, QStringLiteral("D"), 8, 0} : tipDBFStruktura{polje, QStringLiteral("C"), 19, 0};
    const bool memo = masterDetail ? type.contains(QStringLiteral("LONG")) || type.contains(QStringLiteral("BLOB"))
                                   : !type.isEmpty() && QStringLiteral("LONG,CLOB,BLOB").contains(type);
    if (memo) return {polje, QStringLiteral("M"), 10, 0};
    return {polje, QStringLiteral("C"), length, 0};
}

QList<tipDBFStruktura> structureDbfFields(const StructureFile& structure, bool masterDetail)
{
    QList<tipDBFStruktura> fields;
    if (!masterDetail) fields << tipDBFStruktura{QStringLiteral("POPRAVI"), QStringLiteral("C"), 1, 0};
    for (const tipKolone& column : structure.aKolone)
        fields << dbfFieldOfColumn(column.imePolja, column.tipPolja, column.dolzina, column.decMest, masterDetail);
    return fields;
}
