#include "Packages.h"

#include "TextFile.h"
#include "engine/Instance.h"
#include "engine/Session.h"
#include "plsql/Runtime.h"
#include "plsql/StmtNodes.h"
#include "plsql/Supplied.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <memory>

// UTL_FILE: text files of the server. Every location lies in the instance's
// utl/ folder: its own path, a folder below it, or an entry of UTL_FILE_DIR,
// which stands for a folder of the same name inside utl/. Nothing outside is
// ever opened.
namespace inst::plsql::packages {

namespace {

constexpr int kInvalidPath = 29280;
constexpr int kInvalidMode = 29281;
constexpr int kInvalidHandle = 29282;
constexpr int kInvalidOperation = 29283;
constexpr int kReadError = 29284;
constexpr int kInvalidFilename = 29288;

struct OpenFile
{
    std::unique_ptr<QFile> file;
    bool reading = true;
    int lineSize = 1024;
};

struct FileTable
{
    std::map<std::int64_t, OpenFile> files;
    std::int64_t next = 1;
};

FileTable& files(Runtime& rt)
{
    return rt.state<FileTable>("UTL_FILE");
}

[[noreturn]] void fail(int code)
{
    static const std::map<int, const char*> texts = {
        {kInvalidPath, "invalid directory path"},   {kInvalidMode, "invalid mode"},
        {kInvalidHandle, "invalid file handle"},    {kInvalidOperation, "invalid file operation"},
        {kReadError, "file read error"},            {kInvalidFilename, "invalid file name"},
    };
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    throw PlException(code, prefix + std::string(texts.at(code)));
}

QString normalized(QString path)
{
    path.replace('\\', '/');
    while (path.endsWith('/') && path.size() > 1)
        path.chop(1);
    return path.toUpper();
}

// The real folder of a location, or nothing when the location is not allowed.
QString folderOf(Runtime& rt, const std::string& location)
{
    Instance& instance = rt.session().instance();
    const QString utl = QDir(instance.folder()).filePath("utl");
    const QString wanted = normalized(QString::fromStdString(location));
    if (wanted.isEmpty() || wanted.contains("/../") || wanted.endsWith("/..") || wanted.startsWith("../"))
        return {};
    const QString utlNorm = normalized(QDir(utl).absolutePath());
    if (wanted == utlNorm) return utl;
    if (wanted.startsWith(utlNorm + "/"))
        return QDir(utl).absolutePath() + QString::fromStdString(location).replace('\\', '/').mid(utlNorm.size());
    const QStringList entries = QString::fromStdString(instance.parameters().value("utl_file_dir")).split(',');
    for (QString entry : entries) {
        entry = entry.trimmed();
        if (entry.isEmpty() || normalized(entry) != wanted) continue;
        const QString entryNorm = normalized(QDir(entry).absolutePath());
        if (entryNorm == utlNorm || entryNorm.startsWith(utlNorm + "/")) return QDir(entry).absolutePath();
        // A server folder of the original system: its image inside utl/.
        QString inside = QString(entry).replace('\\', '/').remove(':');
        while (inside.startsWith('/'))
            inside.remove(0, 1);
        return QDir(utl).filePath(inside);
    }
    return {};
}

OpenFile& handle(Runtime& rt, const Value& file)
{
    if (!file.isRecord()) fail(kInvalidHandle);
    const Value& id = file.asRecord()->fields[0];
    auto it = files(rt).files.find(id.isNull() ? 0 : supplied::intArg(id));
    if (it == files(rt).files.end()) fail(kInvalidHandle);
    return it->second;
}

Value fopen(Runtime& rt, std::vector<Value>& a, const TypeRef& fileType)
{
    const QString folder = folderOf(rt, supplied::textArg(rt, a[0]));
    if (folder.isEmpty()) fail(kInvalidPath);
    const QString name = QString::fromStdString(supplied::textArg(rt, a[1]));
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name == "." || name == "..")
        fail(kInvalidFilename);
    const std::string mode = supplied::textArg(rt, a[2]);
    QIODevice::OpenMode qmode;
    const char m = mode.empty() ? ' ' : char(std::tolower(static_cast<unsigned char>(mode[0])));
    if (m == 'r')
        qmode = QIODevice::ReadOnly;
    else if (m == 'w')
        qmode = QIODevice::WriteOnly | QIODevice::Truncate;
    else if (m == 'a')
        qmode = QIODevice::WriteOnly | QIODevice::Append;
    else
        fail(kInvalidMode);
    if (m != 'r') QDir().mkpath(folder);
    auto f = std::make_unique<QFile>(QDir(folder).filePath(name));
    if (!f->open(qmode)) fail(kInvalidOperation);
    FileTable& t = files(rt);
    const std::int64_t id = t.next++;
    OpenFile of;
    of.file = std::move(f);
    of.reading = m == 'r';
    of.lineSize = int(supplied::intArg(a[3], 1024));
    t.files[id] = std::move(of);
    Value v = initialValue(fileType);
    v.asRecord()->fields[0] = Value::integer(id);
    return v;
}

Value getLine(Runtime& rt, std::vector<Value>& a)
{
    OpenFile& f = handle(rt, a[0]);
    if (!f.reading) fail(kInvalidOperation);
    if (f.file->atEnd()) throw PlException(1403, "ORA-01403: no data found");
    QByteArray line = f.file->readLine(32768);
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    const QString text = win::decodeText(line);
    if (text.size() > f.lineSize) fail(kReadError);
    a[1] = Value::text(text.toStdString());
    return {};
}

void write(Runtime& rt, const Value& file, const std::string& text)
{
    OpenFile& f = handle(rt, file);
    if (f.reading) fail(kInvalidOperation);
    if (f.file->write(text.data(), qint64(text.size())) != qint64(text.size())) fail(kInvalidOperation);
}

TypeRef fileType()
{
    auto t = std::make_shared<PlType>();
    t->kind = PlType::Record;
    t->name = "FILE_TYPE";
    t->fields = {{"ID", integerType()}, {"DATATYPE", integerType()}, {"BYTE_MODE", booleanType()}};
    return t;
}

} // namespace

void registerUtlFile()
{
    using P = supplied::PackageBuilder;
    const TypeRef ft = fileType();
    supplied::registerPackage(
        P("UTL_FILE")
            .type("FILE_TYPE", ft)
            .exception("INVALID_PATH", kInvalidPath)
            .exception("INVALID_MODE", kInvalidMode)
            .exception("INVALID_FILEHANDLE", kInvalidHandle)
            .exception("INVALID_OPERATION", kInvalidOperation)
            .exception("READ_ERROR", kReadError)
            .exception("INVALID_FILENAME", kInvalidFilename)
            .function("FOPEN",
                      {P::in("LOCATION", varcharType()), P::in("FILENAME", varcharType()),
                       P::in("OPEN_MODE", varcharType()), P::opt("MAX_LINESIZE", integerType(), Value::integer(1024))},
                      ft, [ft](Runtime& rt, std::vector<Value>& a, Frame&) { return fopen(rt, a, ft); })
            .procedure("GET_LINE",
                       {P::in("FILE", ft), P::out("BUFFER", varcharType(32767)), P::opt("LEN", integerType(), Value())},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) { return getLine(rt, a); })
            .procedure("PUT_LINE", {P::in("FILE", ft), P::in("BUFFER", anyType())},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           write(rt, a[0], supplied::textArg(rt, a[1]) + "\n");
                           return Value();
                       })
            .procedure("PUT", {P::in("FILE", ft), P::in("BUFFER", anyType())},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           write(rt, a[0], supplied::textArg(rt, a[1]));
                           return Value();
                       })
            .procedure("NEW_LINE", {P::in("FILE", ft), P::opt("LINES", integerType(), Value::integer(1))},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           write(rt, a[0], std::string(size_t(std::max<std::int64_t>(0, supplied::intArg(a[1], 1))), '\n'));
                           return Value();
                       })
            .procedure("FFLUSH", {P::in("FILE", ft)},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           handle(rt, a[0]).file->flush();
                           return Value();
                       })
            .function("IS_OPEN", {P::in("FILE", ft)}, booleanType(),
                      [](Runtime& rt, std::vector<Value>& a, Frame&) {
                          if (!a[0].isRecord() || a[0].asRecord()->fields[0].isNull()) return Value::boolean(false);
                          return Value::boolean(files(rt).files.count(supplied::intArg(a[0].asRecord()->fields[0])) != 0);
                      })
            .procedure("FCLOSE", {P::inOut("FILE", ft)},
                       [](Runtime& rt, std::vector<Value>& a, Frame&) {
                           handle(rt, a[0]);
                           files(rt).files.erase(supplied::intArg(a[0].asRecord()->fields[0]));
                           a[0].asRecord()->fields[0] = Value();
                           return Value();
                       })
            .procedure("FCLOSE_ALL", {},
                       [](Runtime& rt, std::vector<Value>&, Frame&) {
                           files(rt).files.clear();
                           return Value();
                       })
            .build());
}

} // namespace inst::plsql::packages
