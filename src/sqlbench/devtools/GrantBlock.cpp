#include "GrantBlock.h"

#include "SqlNames.h"

namespace GrantBlock {

namespace {

const QStringList kObjectPrivileges = {
    QStringLiteral("ALL"),           QStringLiteral("ALL PRIVILEGES"),
    QStringLiteral("ALTER"),         QStringLiteral("DEBUG"),
    QStringLiteral("DELETE"),        QStringLiteral("EXECUTE"),
    QStringLiteral("FLASHBACK"),     QStringLiteral("INDEX"),
    QStringLiteral("INSERT"),        QStringLiteral("ON COMMIT REFRESH"),
    QStringLiteral("QUERY REWRITE"), QStringLiteral("READ"),
    QStringLiteral("REFERENCES"),    QStringLiteral("SELECT"),
    QStringLiteral("UNDER"),         QStringLiteral("UPDATE"),
    QStringLiteral("WRITE"),
};

QStringList rightsOf(const QString& rights)
{
    QStringList words;
    for (const QString& item : rights.split(u','))
        words << item.simplified().toUpper();
    return words;
}

// The loop over the objects; %1 runs one statement held in vStavek, %2 tidies up after a
// failed one, %3 leaves out the owner's own procedure.
const char* const kBlock = R"(declare
  vAkcija varchar2(20) := upper(:vAkcija);
  vVeza varchar2(10) := ' TO ';
  vStavek varchar2(4000);
  vIzhod varchar2(4000);
  vNapak integer := 0;
  vVec integer := 0;
  vStevec integer := 0;
  c integer;
  type tImena is table of varchar2(128) index by binary_integer;
  vTipi tImena;
  vImena tImena;
begin
  if vAkcija not in ('GRANT', 'REVOKE') then
    :vIzhod := 'ACTION IS GRANT OR REVOKE!';
    return;
  end if;
  if vAkcija = 'REVOKE' then
    vVeza := ' FROM ';
  end if;
  for o in (select object_type, object_name from all_objects
            where owner = :vLastnik and object_name like upper(:vFilter)
              and instr(:vTip, object_type) > 0 and object_name <> 'PCKSEMAPHORSERVER'%3) loop
    vStevec := vStevec + 1;
    vTipi(vStevec) := o.object_type;
    vImena(vStevec) := o.object_name;
  end loop;
  for i in 1 .. vStevec loop
    if vTipi(i) = 'TABLE' then
      vStavek := vAkcija || ' ' || :vPravice || ' ON "' || vImena(i) || '"' || vVeza || :vUporabnik;
    else
      vStavek := vAkcija || ' EXECUTE ON "' || vImena(i) || '"' || vVeza || :vUporabnik;
    end if;
    begin
      %1
    exception
      when others then
        %2
        vNapak := vNapak + 1;
        if nvl(length(vIzhod), 0) + length(vImena(i)) + 2 <= 2000 then
          vIzhod := vIzhod || vImena(i) || chr(13) || chr(10);
        else
          vVec := vVec + 1;
        end if;
    end;
    if vNapak > 50 then
      vIzhod := vIzhod || ' VEČ KOT 50 NAPAK' || chr(13) || chr(10);
      exit;
    end if;
  end loop;
  if vVec > 0 then
    vIzhod := vIzhod || '+ ' || vVec || chr(13) || chr(10);
  end if;
  :vIzhod := nvl(vIzhod, 'OK');
end;)";

} // namespace

QString normalRights(const QString& rights)
{
    return rightsOf(rights).join(u',');
}

QString refusal(const Request& request, bool slovenian)
{
    if (!SqlNames::isIdentifier(request.owner))
        return (slovenian ? QStringLiteral("Napačen lastnik: \"%1\"")
                          : QStringLiteral("Not a valid owner: \"%1\""))
            .arg(request.owner);
    if (!SqlNames::isIdentifier(request.grantee))
        return (slovenian ? QStringLiteral("Napačen uporabnik: \"%1\"")
                          : QStringLiteral("Not a valid grantee: \"%1\""))
            .arg(request.grantee);
    for (const QString& right : rightsOf(request.rights))
        if (!kObjectPrivileges.contains(right))
            return (slovenian ? QStringLiteral("Napačna pravica: \"%1\"")
                              : QStringLiteral("Not an object privilege: \"%1\""))
                .arg(right);
    return {};
}

QString grantee(const Request& request)
{
    return SqlNames::quoted(request.grantee.toUpper());
}

QString block(const QString& owner, bool ownObjects)
{
    const QString text = QString::fromUtf8(kBlock);
    if (ownObjects)
        return text.arg(
            QStringLiteral("c := dbms_sql.open_cursor;\n      dbms_sql.parse(c, vStavek, dbms_sql.v7);\n"
                           "      dbms_sql.close_cursor(c);"),
            QStringLiteral(
                "if dbms_sql.is_open(c) then\n          dbms_sql.close_cursor(c);\n        end if;"),
            QString());
    return text.arg(SqlNames::quoted(owner.toUpper()) + QStringLiteral(".DODELIPRAVICE(vStavek);"), QString(),
                    QStringLiteral(" and object_name <> 'DODELIPRAVICE'"));
}

} // namespace GrantBlock
