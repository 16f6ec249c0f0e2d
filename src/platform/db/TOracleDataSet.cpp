#include "TOracleDataSet.h"

#include "FieldText.h"
#include "QueryByExample.h"
#include "TOracleSession.h"

namespace {

QStringList fieldList(const QString& text)
{
    QStringList names;
    for (const QString& name : text.split(u';', Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty()) names << name.trimmed();
    return names;
}

const QString applySavepoint = QStringLiteral("ZORV_DATASET_APPLY");

} // namespace

TOracleDataSet::TOracleDataSet(QObject* parent) : TOracleComponent(parent) {}

TOracleDataSet::~TOracleDataSet()
{
    SetMaster(nullptr);
    for (const auto& detail : details_)
        if (detail) detail->master_ = nullptr;
    if (Session()) {
        auto lock = Session()->Lock();
        ReleaseStatement();
    }
}

// ---------------------------------------------------------------- notifications

void TOracleDataSet::emitData(const std::function<void()>& emitter)
{
    if (disabled_ == 0)
        emitter();
    else
        suppressed_ = true;
}

void TOracleDataSet::DisableControls()
{
    if (disabled_++ == 0) emit ControlsStateChanged(true);
}

void TOracleDataSet::EnableControls()
{
    if (disabled_ == 0 || --disabled_ > 0) return;
    emit ControlsStateChanged(false);
    if (suppressed_) {
        suppressed_ = false;
        emit DataReset();
    }
    if (detailsPending_) refreshDetails();
}

void TOracleDataSet::setState(TDataSetState state)
{
    if (state_ == state) return;
    state_ = state;
    emit StateChanged(state);
}

void TOracleDataSet::notifyCurrent()
{
    emitData([this] { emit CurrentChanged(current_); });
    if (AfterScroll) AfterScroll(*this);
    refreshDetails();
}

// ---------------------------------------------------------------- open and close

void TOracleDataSet::ReleaseStatement()
{
    // The session is going: what was fetched stays readable, nothing more comes.
    cursor_.reset();
    exhausted_ = true;
    TOracleComponent::ReleaseStatement();
}

void TOracleDataSet::Open()
{
    if (Active()) return;
    TOracleSession& session = RequireSession();
    auto lock = session.Lock();
    if (master_) fillFromMaster();
    ora::Statement& statement = Run();
    if (statement.kind() != ora::StatementKind::Query) return; // a non-query "opened" has been executed
    dateMask_ = session.DateFormat();
    openResult(statement_);
}

void TOracleDataSet::AttachCursor(TOracleSession* session, std::shared_ptr<ora::Statement> cursor)
{
    Close();
    SetSession(session);
    dateMask_ = session ? session->DateFormat() : QString();
    openResult(std::move(cursor));
}

void TOracleDataSet::openResult(std::shared_ptr<ora::Statement> cursor)
{
    cursor_ = std::move(cursor);
    buildFields(cursor_->columns());
    writer_ = ora::RowWriter::forColumns(cursor_->columns());
    records_.clear();
    deleted_.clear();
    applied_.reset();
    exhausted_ = false;
    current_ = -1;
    state_ = dsBrowse;
    FetchMore(queryAll_ ? std::numeric_limits<int>::max() : readBuffer_);
    current_ = records_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = records_.empty();
    emit StateChanged(dsBrowse);
    emitData([this] { emit DataReset(); });
    if (AfterOpen) AfterOpen(*this);
    notifyCurrent();
}

void TOracleDataSet::buildFields(const std::vector<ora::ColumnInfo>& columns)
{
    std::vector<std::unique_ptr<TField>> fields;
    for (int i = 0; i < int(columns.size()); ++i) {
        auto same = std::find_if(fields_.begin(), fields_.end(), [&](const auto& field) {
            return field && field->FieldName() == columns[i].name && field->Column().type == columns[i].type;
        });
        if (same != fields_.end()) {
            (*same)->Rebind(i, columns[i]);
            fields.push_back(std::move(*same));
        } else {
            fields.push_back(std::make_unique<TField>(this, i, columns[i]));
        }
    }
    fields_ = std::move(fields);
}

void TOracleDataSet::Close()
{
    if (!Active()) return;
    if (cursor_ && Session()) {
        auto lock = Session()->Lock();
        cursor_->close();
    }
    cursor_.reset();
    records_.clear();
    deleted_.clear();
    applied_.reset();
    buffer_.clear();
    modified_ = false;
    current_ = -1;
    eof_ = bof_ = true;
    exhausted_ = true;
    qbeCriteria_.clear();
    setState(dsInactive);
    emitData([this] { emit DataReset(); });
}

void TOracleDataSet::Refresh()
{
    requireActive();
    checkBrowseMode();
    const int keep = current_;
    Close();
    Open();
    if (keep > 0 && ensureFetched(keep)) setCurrent(keep);
}

void TOracleDataSet::SetCachedUpdates(bool on)
{
    if (cached_ && !on && UpdatesPending()) CancelUpdates();
    cached_ = on;
}

void TOracleDataSet::requireActive() const
{
    if (!Active())
        throw EDatabaseError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

// ---------------------------------------------------------------- fetching

int TOracleDataSet::FetchMore(int rows)
{
    if (exhausted_ || !cursor_ || rows <= 0) return 0;
    auto lock = RequireSession().Lock();
    std::vector<ora::Row> fetched;
    int wanted = rows;
    while (wanted > 0) {
        const int chunk = std::min(wanted, std::max(readBuffer_, 1));
        const int got = cursor_->fetch(chunk, fetched);
        if (got < chunk) {
            exhausted_ = true;
            break;
        }
        wanted -= got;
    }
    if (fetched.empty()) return 0;
    const int first = int(records_.size());
    // push_back grows geometrically; a reserve to the exact size would move every record
    // held at each fetch.
    for (ora::Row& row : fetched)
        records_.push_back(Record{std::move(row), nullptr, nextBookmark_++, UpdateStatus::Unmodified});
    const int last = int(records_.size()) - 1;
    emitData([&] { emit RecordsAppended(first, last); });
    return last - first + 1;
}

void TOracleDataSet::FetchAll()
{
    while (FetchMore(std::numeric_limits<int>::max()) > 0) {
    }
}

bool TOracleDataSet::ensureFetched(int index)
{
    while (index >= int(records_.size()) && FetchMore(readBuffer_) > 0) {
    }
    return index < int(records_.size());
}

// ---------------------------------------------------------------- navigation

void TOracleDataSet::AddRecordUpdater(QObject* owner, std::function<void()> updater)
{
    RemoveRecordUpdater(owner);
    updaters_.emplace_back(owner, std::move(updater));
}

void TOracleDataSet::RemoveRecordUpdater(QObject* owner)
{
    std::erase_if(updaters_, [owner](const auto& entry) { return !entry.first || entry.first == owner; });
}

void TOracleDataSet::updateRecord()
{
    if (state_ != dsEdit && state_ != dsInsert) return;
    const auto updaters = updaters_; // an updater may remove itself
    for (const auto& [owner, updater] : updaters)
        if (owner) updater();
}

void TOracleDataSet::checkBrowseMode()
{
    if (state_ == dsEdit || state_ == dsInsert) {
        updateRecord();
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void TOracleDataSet::setCurrent(int index)
{
    if (index == current_) return;
    current_ = index;
    notifyCurrent();
}

void TOracleDataSet::First()
{
    requireActive();
    checkBrowseMode();
    setCurrent(records_.empty() ? -1 : 0);
    bof_ = true;
    eof_ = records_.empty();
}

void TOracleDataSet::Last()
{
    requireActive();
    checkBrowseMode();
    FetchAll();
    setCurrent(int(records_.size()) - 1);
    eof_ = true;
    bof_ = records_.empty();
}

void TOracleDataSet::Next()
{
    MoveBy(1);
}

void TOracleDataSet::Prior()
{
    MoveBy(-1);
}

int TOracleDataSet::MoveBy(int distance)
{
    requireActive();
    checkBrowseMode();
    if (records_.empty()) {
        eof_ = bof_ = true;
        return 0;
    }
    int target = current_ + distance;
    eof_ = bof_ = false;
    if (distance > 0 && !ensureFetched(target)) {
        target = int(records_.size()) - 1;
        eof_ = true;
    }
    if (target < 0) {
        target = 0;
        bof_ = true;
    }
    const int moved = target - current_;
    setCurrent(target);
    return moved;
}

void TOracleDataSet::SetRecNo(int recNo)
{
    requireActive();
    checkBrowseMode();
    if (recNo < 1 || !ensureFetched(recNo - 1)) return;
    eof_ = bof_ = false;
    setCurrent(recNo - 1);
}

// ---------------------------------------------------------------- bookmarks

TBookmark TOracleDataSet::GetBookmark() const
{
    return BookmarkAt(current_);
}

TBookmark TOracleDataSet::BookmarkAt(int index) const
{
    return index >= 0 && index < int(records_.size()) ? records_[index].bookmark : 0;
}

int TOracleDataSet::indexOf(TBookmark bookmark) const
{
    if (bookmark == 0) return -1;
    // Fetched records carry ascending bookmarks; try the likely place first.
    const std::int64_t guess =
        std::int64_t(bookmark) - std::int64_t(records_.empty() ? 0 : records_.front().bookmark);
    if (guess >= 0 && guess < std::int64_t(records_.size()) && records_[guess].bookmark == bookmark)
        return int(guess);
    for (int i = 0; i < int(records_.size()); ++i)
        if (records_[i].bookmark == bookmark) return i;
    return -1;
}

void TOracleDataSet::GotoBookmark(TBookmark bookmark)
{
    requireActive();
    if (indexOf(bookmark) < 0) throw EDatabaseError(QStringLiteral("Record not found"));
    // Leaving an empty new record drops it, which moves the records after it.
    checkBrowseMode();
    const int index = indexOf(bookmark);
    if (index < 0) throw EDatabaseError(QStringLiteral("Record not found"));
    eof_ = bof_ = false;
    setCurrent(index);
}

int TOracleDataSet::CompareBookmarks(TBookmark a, TBookmark b) const
{
    const int left = indexOf(a);
    const int right = indexOf(b);
    return left < right ? -1 : (left > right ? 1 : 0);
}

// ---------------------------------------------------------------- fields

TField& TOracleDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("%1: Field index out of range").arg(objectName()));
    return *fields_[index];
}

TField* TOracleDataSet::FindField(const QString& name) const
{
    for (const auto& field : fields_)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0) return field.get();
    return nullptr;
}

TField& TOracleDataSet::FieldByName(const QString& name) const
{
    if (TField* field = FindField(name)) return *field;
    throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
}

ora::Value TOracleDataSet::ValueAt(int record, int field) const
{
    if (field < 0 || field >= FieldCount()) return {};
    if (record == current_ && (state_ == dsEdit || state_ == dsInsert))
        return field < int(buffer_.size()) ? buffer_[field] : ora::Value();
    if (state_ == dsQBE || record < 0 || record >= int(records_.size())) return {};
    const ora::Row& values = records_[record].values;
    return field < int(values.size()) ? values[field] : ora::Value();
}

QString TOracleDataSet::DisplayTextAt(int record, int field) const
{
    if (state_ == dsQBE) return record == 0 ? QBECriteria(field) : QString();
    const ora::Value value = ValueAt(record, field);
    switch (Fields(field).DataType()) {
    case ftMemo:
        return value.isNull() ? QStringLiteral("(Memo)") : QStringLiteral("(MEMO)");
    case ftBlob:
        return value.isNull() ? QStringLiteral("(Blob)") : QStringLiteral("(BLOB)");
    default: {
        const QString fieldMask = Fields(field).DisplayFormat();
        return value.isLob() ? QString() : ora::valueText(value, fieldMask.isEmpty() ? dateMask_ : fieldMask);
    }
    }
}

void TOracleDataSet::SetFieldValue(int field, const ora::Value& value)
{
    if (state_ == dsQBE) {
        SetQBECriteria(field, value.isText() ? value.asText() : ora::valueText(value, dateMask_));
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    if (!FieldCanModify(field))
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(Fields(field).FieldName()));
    buffer_[field] = value;
    modified_ = true;
    emitData([this] { emit RecordChanged(current_); });
}

// ---------------------------------------------------------------- editing

bool TOracleDataSet::CanModify() const
{
    return Active() && !readOnly_ && writer_.has_value();
}

bool TOracleDataSet::FieldCanModify(int field) const
{
    return CanModify() && !Fields(field).ReadOnly() && writer_->writable(field);
}

void TOracleDataSet::requireModify() const
{
    requireActive();
    if (!CanModify()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

TOracleDataSet::Record& TOracleDataSet::currentRecord()
{
    return records_.at(current_);
}

void TOracleDataSet::Edit()
{
    if (state_ == dsEdit || state_ == dsInsert) return;
    requireModify();
    if (records_.empty()) {
        Insert();
        return;
    }
    buffer_ = currentRecord().values;
    modified_ = false;
    setState(dsEdit);
    if (AfterEdit) AfterEdit(*this);
}

void TOracleDataSet::insertAt(int index)
{
    Record record;
    record.values.resize(fields_.size());
    record.bookmark = nextBookmark_++;
    record.status = UpdateStatus::Inserted;
    records_.insert(records_.begin() + index, std::move(record));
    buffer_ = records_[index].values;
    modified_ = false;
    current_ = index;
    eof_ = bof_ = false;
    emitData([&] { emit RecordInsertedAt(index); });
    setState(dsInsert);
    emitData([this] { emit CurrentChanged(current_); });
    if (AfterInsert) AfterInsert(*this);
}

void TOracleDataSet::Insert()
{
    requireModify();
    checkBrowseMode();
    insertAt(std::max(current_, 0));
}

void TOracleDataSet::Append()
{
    requireModify();
    checkBrowseMode();
    FetchAll();
    insertAt(int(records_.size()));
}

ora::Row TOracleDataSet::writeRecord(const Record& record, const ora::Row& values)
{
    ora::Connection& connection = RequireSession().Connection();
    if (record.status == UpdateStatus::Inserted) return writer_->insert(connection, values);
    return writer_->update(connection, record.original ? *record.original : record.values, values);
}

void TOracleDataSet::Post()
{
    if (state_ != dsEdit && state_ != dsInsert) return;
    updateRecord();
    if (BeforePost) {
        try {
            BeforePost(*this);
        } catch (const EAbort&) {
            return; // the handler refused; the record stays in edit
        }
    }
    Record& record = currentRecord();
    if (cached_) {
        if (record.status == UpdateStatus::Unmodified) {
            record.original = std::make_unique<ora::Row>(record.values);
            record.status = UpdateStatus::Modified;
        }
        record.values = buffer_;
    } else {
        auto lock = RequireSession().Lock();
        // A row that fails to write keeps its edit; the caller shows the error.
        ora::Row written = writeRecord(record, buffer_);
        record.values = std::move(written);
        record.status = UpdateStatus::Unmodified;
        record.original.reset();
    }
    buffer_.clear();
    modified_ = false;
    const int index = current_;
    emitData([&] { emit RecordChanged(index); });
    setState(dsBrowse);
    if (AfterPost) AfterPost(*this);
}

void TOracleDataSet::Cancel()
{
    if (state_ == dsQBE) {
        CancelQBE();
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) return;
    const bool inserted = state_ == dsInsert;
    buffer_.clear();
    modified_ = false;
    if (inserted) {
        const int index = current_;
        records_.erase(records_.begin() + index);
        current_ = records_.empty() ? -1 : std::min(index, int(records_.size()) - 1);
        // Browsing again before the controls hear of the row, so that one moving on
        // in answer does not cancel a second time.
        setState(dsBrowse);
        emitData([&] { emit RecordRemovedAt(index); });
        notifyCurrent();
        return;
    }
    const int index = current_;
    emitData([&] { emit RecordChanged(index); });
    setState(dsBrowse);
}

void TOracleDataSet::Delete()
{
    requireModify();
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (records_.empty()) return;
    if (state_ == dsEdit) Cancel();
    if (BeforeDelete) {
        try {
            BeforeDelete(*this);
        } catch (const EAbort&) {
            return;
        }
    }
    const int index = current_;
    Record& record = currentRecord();
    if (cached_) {
        if (record.status != UpdateStatus::Inserted) {
            if (record.original) record.values = *record.original;
            deleted_.emplace_back(index, std::move(record));
        }
    } else {
        auto lock = RequireSession().Lock();
        writer_->remove(RequireSession().Connection(), record.values);
    }
    records_.erase(records_.begin() + index);
    current_ = records_.empty() ? -1 : std::min(index, int(records_.size()) - 1);
    eof_ = records_.empty();
    emitData([&] { emit RecordRemovedAt(index); });
    if (AfterDelete) AfterDelete(*this);
    notifyCurrent();
}

// ---------------------------------------------------------------- cached updates

bool TOracleDataSet::UpdatesPending() const
{
    if (!deleted_.empty()) return true;
    return std::any_of(records_.begin(), records_.end(),
                       [](const Record& record) { return record.status != UpdateStatus::Unmodified; });
}

void TOracleDataSet::ApplyUpdates()
{
    if (!Active() || !cached_) return;
    checkBrowseMode();
    if (!UpdatesPending()) return;
    if (!writer_) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    TOracleSession& session = RequireSession();
    auto lock = session.Lock();
    auto applied = std::make_unique<std::vector<std::pair<TBookmark, ora::Row>>>();
    session.Savepoint(applySavepoint);
    try {
        for (const auto& [index, record] : deleted_)
            writer_->remove(session.Connection(), record.values);
        for (const Record& record : records_)
            if (record.status != UpdateStatus::Unmodified)
                applied->emplace_back(record.bookmark, writeRecord(record, record.values));
    } catch (...) {
        session.RollbackToSavepoint(applySavepoint);
        throw;
    }
    applied_ = std::move(applied);
}

void TOracleDataSet::CommitUpdates()
{
    deleted_.clear();
    if (applied_) {
        for (auto& [bookmark, values] : *applied_) {
            const int index = indexOf(bookmark);
            if (index >= 0) records_[index].values = std::move(values);
        }
        applied_.reset();
    }
    for (Record& record : records_) {
        record.status = UpdateStatus::Unmodified;
        record.original.reset();
    }
    emitData([this] { emit DataReset(); });
}

void TOracleDataSet::RevertApplied()
{
    applied_.reset();
}

void TOracleDataSet::CancelUpdates()
{
    if (state_ == dsEdit || state_ == dsInsert) Cancel();
    applied_.reset();
    std::erase_if(records_, [](const Record& record) { return record.status == UpdateStatus::Inserted; });
    for (Record& record : records_) {
        if (record.original) record.values = std::move(*record.original);
        record.original.reset();
        record.status = UpdateStatus::Unmodified;
    }
    for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) {
        const int index = std::min(it->first, int(records_.size()));
        it->second.status = UpdateStatus::Unmodified;
        records_.insert(records_.begin() + index, std::move(it->second));
    }
    deleted_.clear();
    if (current_ >= int(records_.size())) current_ = int(records_.size()) - 1;
    if (current_ < 0 && !records_.empty()) current_ = 0;
    eof_ = records_.empty();
    emitData([this] { emit DataReset(); });
}

// ---------------------------------------------------------------- query by example

void TOracleDataSet::EnterQBE()
{
    if (state_ == dsQBE) return;
    if (!Active()) Open();
    checkBrowseMode();
    if (qbeBaseText_.isEmpty()) qbeBaseText_ = SQLText();
    if (qbeCriteria_.size() != FieldCount()) qbeCriteria_ = QStringList(FieldCount(), QString());
    setState(dsQBE);
    emitData([this] { emit DataReset(); });
}

QString TOracleDataSet::QBECriteria(int field) const
{
    return field >= 0 && field < qbeCriteria_.size() ? qbeCriteria_[field] : QString();
}

void TOracleDataSet::SetQBECriteria(int field, const QString& criteria)
{
    if (field < 0 || field >= FieldCount()) return;
    if (qbeCriteria_.size() != FieldCount()) qbeCriteria_ = QStringList(FieldCount(), QString());
    qbeCriteria_[field] = criteria;
    emitData([this] { emit RecordChanged(0); });
}

void TOracleDataSet::ExecuteQBE()
{
    if (state_ != dsQBE) return;
    std::vector<ora::QbeCondition> conditions;
    for (int i = 0; i < FieldCount(); ++i)
        if (!qbeCriteria_[i].trimmed().isEmpty())
            conditions.push_back({fields_[i]->FieldName(), qbeCriteria_[i]});
    const ora::QbeQuery query = ora::buildQbeQuery(qbeBaseText_, conditions);
    const QStringList criteria = qbeCriteria_;
    for (const auto& [name, value] : query.binds) {
        DeclareVariable(name, otString);
        SetVariable(name, value);
    }
    SetSQLText(query.text);
    state_ = dsBrowse; // so that Close releases the old result
    Close();
    Open();
    qbeCriteria_ = criteria;
}

void TOracleDataSet::CancelQBE()
{
    if (state_ != dsQBE) return;
    setState(dsBrowse);
    emitData([this] { emit DataReset(); });
}

// ---------------------------------------------------------------- master/detail

void TOracleDataSet::SetMaster(TOracleDataSet* master)
{
    if (master_ == master) return;
    if (master_)
        std::erase_if(master_->details_, [this](const auto& detail) { return detail == this || !detail; });
    master_ = master;
    if (master_) master_->details_.push_back(this);
}

void TOracleDataSet::fillFromMaster()
{
    const QStringList masterNames = fieldList(masterFields_);
    const QStringList detailNames = fieldList(detailFields_);
    for (int i = 0; i < masterNames.size(); ++i) {
        const QString variable = i < detailNames.size() ? detailNames[i] : masterNames[i];
        if (!VariableExists(variable)) continue;
        TField* field = master_->Active() ? master_->FindField(masterNames[i]) : nullptr;
        SetVariable(variable, field && master_->CurrentIndex() >= 0 ? field->Value() : ora::Value());
    }
}

void TOracleDataSet::refreshDetails()
{
    if (disabled_ > 0) {
        detailsPending_ = true;
        return;
    }
    detailsPending_ = false;
    for (const auto& detail : details_) {
        if (!detail || !detail->Active()) continue;
        detail->checkBrowseMode();
        // Cached changes of the old detail rows go to the session's transaction
        // rather than being dropped with the rows; Commit or Rollback settles them.
        if (detail->UpdatesPending()) {
            detail->ApplyUpdates();
            detail->CommitUpdates();
        }
        detail->Close();
        detail->Open();
    }
}
