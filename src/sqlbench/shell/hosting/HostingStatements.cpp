#include "HostingStatements.h"

#include "Errors.h"
#include "SqlNames.h"

namespace HostingStatements {

namespace {

const QString kTablespaces = QStringLiteral(" default tablespace zarn_pr  temporary tablespace temp");

QString quotedPassword(const QString& password)
{
    if (password.isEmpty() || password.contains(u'"'))
        throw EZorvError(QStringLiteral("Geslo ne sme biti prazno in ne sme vsebovati dvojnega narekovaja."));
    return u'"' + password + u'"';
}

} // namespace

QString userName(const QString& name)
{
    const QString upper = name.trimmed().toUpper();
    if (!SqlNames::isIdentifier(upper)) throw EZorvError(QStringLiteral("Neveljavno ime uporabnika: ") + name);
    return upper;
}

QString createSubstitute(const QString& user, const QString& password)
{
    return QStringLiteral("CREATE USER ") + userName(user) + QStringLiteral(" IDENTIFIED BY ") +
           quotedPassword(password) + kTablespaces;
}

QString grantSubstituteRoles(const QString& user)
{
    return QStringLiteral("GRANT CONNECT,WMX,DBA TO ") + userName(user);
}

QString grantSubstitutePrivileges(const QString& user)
{
    return QStringLiteral("GRANT EXECUTE ANY PROCEDURE, SELECT ANY DICTIONARY, SELECT ANY TABLE, "
                          "UNLIMITED TABLESPACE, UPDATE ANY TABLE, DELETE ANY TABLE, INSERT ANY TABLE, "
                          "CREATE SEQUENCE, DROP ANY SEQUENCE TO ") +
           userName(user);
}

QString alterPassword(const QString& user, const QString& password)
{
    return QStringLiteral("ALTER USER ") + userName(user) + QStringLiteral(" IDENTIFIED BY ") +
           quotedPassword(password);
}

QString dropUser(const QString& user)
{
    return QStringLiteral("DROP USER ") + userName(user);
}

QString createApplicationUser(const QString& user, const QString& password)
{
    return QStringLiteral("create user ") + userName(user) + QStringLiteral(" identified by ") +
           quotedPassword(password) + kTablespaces;
}

QString grantConnect(const QString& user)
{
    return QStringLiteral("grant connect to ") + userName(user);
}

QString rightsBlock()
{
    return QStringLiteral(
        "declare\n"
        "  vUporabnik varchar2(30) := :vUporabnik;\n"
        "  narediGrupe varchar2(10) := :narediGrupe;\n"
        "  grupa varchar2(30) := :grupa;\n"
        "  prvi varchar2(30) := :prvi;\n"
        "  drugi varchar2(30) := :drugi;\n"
        "  procedure izvedi(stavek varchar2) is\n"
        "  begin\n"
        "    execute immediate stavek;\n"
        "  exception\n"
        "    when others then null;\n"
        "  end;\n"
        "begin\n"
        "  if instr(narediGrupe, 'G') > 0 then\n"
        "    izvedi('create role ' || grupa);\n"
        "    izvedi('grant ' || grupa || ' to ' || prvi);\n"
        "    izvedi('grant ' || grupa || ' to ' || drugi);\n"
        "    izvedi('grant iGrupa to ' || prvi);\n"
        "    izvedi('grant iGrupa to ' || drugi);\n"
        "    izvedi('revoke WMX from ' || prvi);\n"
        "    izvedi('revoke WMX from ' || drugi);\n"
        "  end if;\n"
        "  if instr(narediGrupe, 'X') > 0 then\n"
        "    for o in (select object_name, object_type from all_objects\n"
        "               where owner = vUporabnik\n"
        "                 and object_type in ('TABLE', 'PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY', "
        "'VIEW')\n"
        "                 and object_name <> 'PCKSEMAPHORSERVER') loop\n"
        "      if o.object_type in ('TABLE', 'VIEW') then\n"
        "        izvedi('GRANT ALL ON ' || vUporabnik || '.' || o.object_name || ' TO ' || grupa);\n"
        "      else\n"
        "        izvedi('GRANT EXECUTE ON ' || vUporabnik || '.' || o.object_name || ' TO ' || grupa);\n"
        "      end if;\n"
        "    end loop;\n"
        "  end if;\n"
        "  if instr(narediGrupe, 'U') > 0 then\n"
        "    for u in (select iu.username from zorv_util.zorv_inst_users iu, zorv_util.zorv_instalations i\n"
        "               where iu.userindex = i.userindex and i.username = vUporabnik) loop\n"
        "      izvedi('grant ' || grupa || ' to ' || u.username);\n"
        "      izvedi('grant iGrupa to ' || u.username);\n"
        "    end loop;\n"
        "  end if;\n"
        "end;");
}

QString compileObject(const QString& owner, const QString& name, const QString& type)
{
    const QString target = SqlNames::qualified(owner, name);
    if (type == u"PACKAGE") return QStringLiteral("ALTER PACKAGE ") + target + QStringLiteral(" COMPILE PACKAGE");
    if (type == u"PACKAGE BODY") return QStringLiteral("ALTER PACKAGE ") + target + QStringLiteral(" COMPILE BODY");
    return QStringLiteral("ALTER ") + type + u' ' + target + QStringLiteral(" COMPILE");
}

} // namespace HostingStatements
