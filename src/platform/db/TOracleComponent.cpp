#include "TOracleComponent.h"

#include "DebugDisplay.h"
#include "TLOBLocator.h"
#include "TOracleSession.h"

namespace {
QString upperName(const QString& name)
{
    QString upper = name.trimmed().toUpper();
    if (upper.startsWith(u':')) upper.remove(0, 1);
    return upper;
}
} // namespace

TOracleComponent::TOracleComponent(QObject* parent) : QObject(parent) {}

TOracleComponent::~TOracleComponent() = default;

TOracleSession* TOracleComponent::Session() const
{
    return session_;
}

void TOracleComponent::SetSession(TOracleSession* session)
{
    if (session == session_) return;
    if (session_) {
        auto lock = session_->Lock();
        ReleaseStatement();
    }
    QObject::disconnect(logOffConnection_);
    session_ = session;
    if (session_)
        logOffConnection_ = connect(
            session_, &TOracleSession::AboutToLogOff, this, [this] { ReleaseStatement(); },
            Qt::DirectConnection);
}

void TOracleComponent::ReleaseStatement()
{
    statement_.reset();
    preparedText_.clear();
}

TOracleSession& TOracleComponent::RequireSession() const
{
    if (!session_) throw EDatabaseError(QStringLiteral("%1: no session").arg(objectName()));
    return *session_;
}

QString TOracleComponent::DateMask() const
{
    return session_ ? session_->DateFormat() : QStringLiteral("DD.MM.RR");
}

void TOracleComponent::DeclareVariable(const QString& name, TOracleType type)
{
    variables_.Declare(name, type);
    locators_.erase(upperName(name));
    cursorTargets_.erase(upperName(name));
}

void TOracleComponent::DeleteVariable(const QString& name)
{
    variables_.Delete(name);
    locators_.erase(upperName(name));
    cursorTargets_.erase(upperName(name));
}

void TOracleComponent::DeleteVariables()
{
    variables_.Clear();
    locators_.clear();
    cursorTargets_.clear();
}

void TOracleComponent::SetVariable(const QString& name, const ora::Value& value)
{
    // Only a variable whose type asks for it needs the session's date format.
    const TOracleType type = variables_.Type(name);
    const bool needsMask = (type == otDate && value.isText()) ||
                           ((type == otString || type == otLong || type == otCLOB) && value.isDate());
    variables_.Set(name, value, needsMask ? DateMask() : QString());
}

ora::Value TOracleComponent::GetVariable(const QString& name) const
{
    return variables_.Get(name);
}

void TOracleComponent::SetComplexVariable(const QString& name, TLOBLocator* locator)
{
    const QString upper = upperName(name);
    variables_.Type(upper); // must be declared
    locators_[upper] = locator;
    variables_.Set(upper, locator ? ora::Value(locator->Locator()) : ora::Value(), {});
}

void TOracleComponent::SetComplexVariable(const QString& name, TOracleComponent* cursorTarget)
{
    const QString upper = upperName(name);
    variables_.Type(upper);
    cursorTargets_[upper] = cursorTarget;
}

ora::Statement& TOracleComponent::Run(const Execution& execute)
{
    const QString text = SQLText();
    errorLine_ = errorPosition_ = 0;
    try {
        ora::BindSet binds;
        ora::Statement& statement = Prepared(binds);
        if (debug_) ora::showDebug(text, binds);
        if (execute)
            execute(statement, binds);
        else
            statement.execute(binds);
        Executed(binds);
    } catch (const EOracleError& error) {
        noteError(error, text);
        throw;
    }
    return *statement_;
}

ora::Statement& TOracleComponent::Prepared(ora::BindSet& binds)
{
    TOracleSession& session = RequireSession();
    const QString text = SQLText();
    if (!statement_ || text != preparedText_) {
        ReleaseStatement();
        statement_ = session.Connection().prepare(text);
        preparedText_ = text;
    }
    // A locator bound for input goes in as it is now.
    for (const auto& [name, locator] : locators_)
        if (locator && variables_.Has(name)) variables_.Set(name, ora::Value(locator->Locator()), {});
    binds = variables_.Binds(statement_->bindNames());
    return *statement_;
}

void TOracleComponent::Executed(const ora::BindSet& binds)
{
    variables_.Assign(binds);
    handOverComplex(binds);
    RequireSession().StatementExecuted(statement_->kind());
}

void TOracleComponent::handOverComplex(const ora::BindSet& binds)
{
    for (const auto& [name, locator] : locators_) {
        const auto bind = binds.find(name);
        if (locator && bind != binds.end())
            locator->Attach(bind->second.value.isLob() ? bind->second.value.asLob() : nullptr);
    }
    for (const auto& [name, target] : cursorTargets_) {
        const auto bind = binds.find(name);
        if (target && bind != binds.end() && bind->second.value.isCursor())
            target->AttachCursor(Session(), bind->second.value.asCursor());
    }
}

void TOracleComponent::noteError(const EOracleError& error, const QString& text)
{
    if (error.ErrorLine() > 0) {
        errorLine_ = error.ErrorLine();
        errorPosition_ = error.ErrorColumn();
        return;
    }
    if (error.ErrorOffset() < 0) return;
    // The offset counts characters of the text as sent; lines are joined by LF.
    const int offset = std::min<int>(error.ErrorOffset(), int(text.size()));
    const QStringView before = QStringView(text).left(offset);
    errorLine_ = int(before.count(u'\n')) + 1;
    errorPosition_ = offset - int(before.lastIndexOf(u'\n'));
}
