#pragma once

#include "RowWriter.h"
#include "TField.h"
#include "TOracleComponent.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A query whose rows a window browses and edits. Rows are fetched lazily, ReadBuffer
// at a time, as navigation or a grid needs them (all at once with QueryAllRecords).
// Rows of a query that selects ROWID are edited by ROWID without locking; with
// CachedUpdates the changes wait in the dataset until ApplyUpdates.
class TOracleDataSet : public TOracleComponent
{
    Q_OBJECT

public:
    using Event = std::function<void(TOracleDataSet&)>;

    explicit TOracleDataSet(QObject* parent = nullptr);
    ~TOracleDataSet() override;

    // --- settings
    int ReadBuffer() const { return readBuffer_; }
    void SetReadBuffer(int rows) { readBuffer_ = std::max(1, rows); }
    bool QueryAllRecords() const { return queryAll_; }
    void SetQueryAllRecords(bool on) { queryAll_ = on; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool CachedUpdates() const { return cached_; }
    // Switching the cache off drops the changes it still holds.
    void SetCachedUpdates(bool on);

    // --- master/detail: variables named like the master's fields (or like
    // DetailFields, pairwise) are refilled and this dataset re-queried whenever the
    // master's current record changes.
    TOracleDataSet* Master() const { return master_; }
    void SetMaster(TOracleDataSet* master);
    QString MasterFields() const { return masterFields_; }
    void SetMasterFields(const QString& fields) { masterFields_ = fields; }
    QString DetailFields() const { return detailFields_; }
    void SetDetailFields(const QString& fields) { detailFields_ = fields; }

    // --- open and close
    void Open();
    void Close();
    void Refresh(); // re-query, keeping the current record by position when it can
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool on) { on ? Open() : Close(); }
    TDataSetState State() const { return state_; }
    void AttachCursor(TOracleSession* session, std::shared_ptr<ora::Statement> cursor) override;

    // --- fetching
    // Records fetched so far (the whole result once it is all fetched).
    int RecordCount() const { return int(records_.size()); }
    bool AllFetched() const { return exhausted_; }
    // Fetches up to rows more records; returns how many came.
    int FetchMore(int rows);
    void FetchAll();

    // --- navigation; moving off a record posts its pending change first
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance); // returns the distance moved
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return records_.empty(); }
    int RecNo() const { return current_ + 1; } // 0 when empty
    void SetRecNo(int recNo);
    int CurrentIndex() const { return current_; }

    // --- bookmarks
    TBookmark GetBookmark() const;
    void GotoBookmark(TBookmark bookmark);
    void FreeBookmark(TBookmark) {}
    bool BookmarkValid(TBookmark bookmark) const { return indexOf(bookmark) >= 0; }
    int CompareBookmarks(TBookmark a, TBookmark b) const;
    TBookmark BookmarkAt(int index) const;
    int IndexOfBookmark(TBookmark bookmark) const { return indexOf(bookmark); }

    // --- fields
    int FieldCount() const { return int(fields_.size()); }
    TField& Fields(int index) const;
    TField& FieldByName(const QString& name) const;
    TField* FindField(const QString& name) const;
    // A field's value and text on any fetched record (grids read these).
    ora::Value ValueAt(int record, int field) const;
    QString DisplayTextAt(int record, int field) const;

    // --- editing
    bool CanModify() const;
    // Whether edits of the field can be written back: it is not read-only and is a
    // plain column of the table the rows are written to (not an expression, not a
    // column of another table of a join, not the ROWID).
    bool FieldCanModify(int field) const;
    void Edit();
    void Insert(); // before the current record
    void Append(); // after the last record
    void Post();
    void Cancel();
    void Delete();
    // The current record holds an edit that Post would write.
    bool Modified() const { return modified_; }

    // --- cached updates
    bool UpdatesPending() const;
    // Writes the cached changes (in the session's transaction); keeps them cached
    // until CommitUpdates. On failure nothing of it stays written.
    void ApplyUpdates();
    // The applied changes are now the records' own.
    void CommitUpdates();
    // Forgets what ApplyUpdates wrote (after a rollback).
    void RevertApplied();
    // Puts every cached change back as it was.
    void CancelUpdates();

    // --- query by example
    void EnterQBE();
    void ExecuteQBE();
    void CancelQBE();
    QString QBECriteria(int field) const;
    void SetQBECriteria(int field, const QString& criteria);

    // --- controls
    // Bound controls put what the user typed into their field before the record being
    // edited is written or left; an updater may throw to keep the record in edit. The
    // updater goes when its owner does, or with RemoveRecordUpdater.
    void AddRecordUpdater(QObject* owner, std::function<void()> updater);
    void RemoveRecordUpdater(QObject* owner);
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }

    // --- events
    Event BeforePost, AfterPost, AfterInsert, AfterEdit, BeforeDelete, AfterDelete, AfterScroll, AfterOpen;

    // For TField.
    void SetFieldValue(int field, const ora::Value& value);
    QString DateMaskForDisplay() const { return dateMask_; }

signals:
    // For the data controls; none is sent while controls are disabled, and enabling
    // them sends DataReset when anything was held back.
    void DataReset(); // opened, closed, refreshed, or data changed while controls were disabled
    void RecordsAppended(int first, int last);
    void RecordInsertedAt(int index);
    void RecordRemovedAt(int index);
    void RecordChanged(int index);
    void CurrentChanged(int index);
    void StateChanged(TDataSetState state);
    void ControlsStateChanged(bool disabled);
    // A field's display label changed.
    void FieldTitleChanged(int field);

protected:
    void ReleaseStatement() override;

private:
    enum class UpdateStatus
    {
        Unmodified,
        Modified,
        Inserted,
    };
    struct Record
    {
        ora::Row values;
        std::unique_ptr<ora::Row> original; // before the first cached change
        TBookmark bookmark = 0;
        UpdateStatus status = UpdateStatus::Unmodified;
    };
    friend class TField;

    void openResult(std::shared_ptr<ora::Statement> cursor);
    void buildFields(const std::vector<ora::ColumnInfo>& columns);
    int indexOf(TBookmark bookmark) const;
    bool ensureFetched(int index);
    void setCurrent(int index);
    void setState(TDataSetState state);
    void checkBrowseMode();
    void updateRecord();
    void requireActive() const;
    void requireModify() const;
    void insertAt(int index);
    ora::Row writeRecord(const Record& record, const ora::Row& values);
    std::vector<ora::ColumnInfo> columns() const;
    void refreshDetails();
    void fillFromMaster();
    void emitData(const std::function<void()>& emitter);
    void notifyCurrent();
    Record& currentRecord();

    int readBuffer_ = 25;
    bool queryAll_ = false;
    bool readOnly_ = false;
    bool cached_ = false;

    QPointer<TOracleDataSet> master_;
    std::vector<QPointer<TOracleDataSet>> details_;
    QString masterFields_;
    QString detailFields_;

    TDataSetState state_ = dsInactive;
    std::shared_ptr<ora::Statement> cursor_;
    std::optional<ora::RowWriter> writer_;
    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<Record> records_;
    std::vector<std::pair<int, Record>> deleted_; // cached deletes with their old index
    std::unique_ptr<std::vector<std::pair<TBookmark, ora::Row>>> applied_;
    ora::Row buffer_; // the record being edited or inserted
    bool modified_ = false;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    bool exhausted_ = true;
    TBookmark nextBookmark_ = 1;
    QString dateMask_;

    QStringList qbeCriteria_;
    QString qbeBaseText_; // the text before query by example narrowed it

    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> updaters_;
    int disabled_ = 0;
    bool suppressed_ = false; // data signals were held back while controls were disabled
    bool detailsPending_ = false;
};
