// Long texts that do not fit a DBF field, kept Base64-encoded in the side file.
#include "fmRFS.h"

#include "Dialogs.h"
#include "LongTextList.h"
#include "XBase1.h"
#include "iBase64.h"

#include <QFileInfo>

namespace {

// Keeps texts too long for a DBF field in a keyed list and leaves a marker in the field instead.
// ShraniLongText makes the swap and PreberiLongText reverses it, using the same key and field
// type. Both share the list that GetFileStringList loads on first use, and SaveFileStringList
// writes it back.
const QString kSideFile = QStringLiteral("ZORVMEMO.txt");
const QString kMemoMarker = QStringLiteral("MEMOSAVE");
const QString kCharMarker = QStringLiteral("MEMO_SAVEDINFILE");
constexpr int kMemoLimit = 9;
constexpr int kCharLimit = 256;

} // namespace

LongTextList& TfmRFS::GetFileStringList()
{
    if (!FFileStringList) {
        FFileStringList = std::make_unique<LongTextList>();
        // The folder is remembered with the list, so saving goes back to where it was loaded even
        // if currSaveDir changes meanwhile.
        longTextDir_ = currSaveDir;
        const QString path = currSaveDir + kSideFile;
        if (QFileInfo::exists(path)) FFileStringList->load(path);
    }
    return *FFileStringList;
}

bool TfmRFS::SaveFileStringList()
{
    if (!FFileStringList) return true;
    const QString problem = FFileStringList->save(longTextDir_ + kSideFile);
    if (problem.isEmpty()) return true;
    reportFailure(QStringLiteral("Napaka pri pisanju v: ") + problem);
    return false;
}

void TfmRFS::ShraniLongText(const QString& AKeyCode, const QString& AValue, QString& result, int AFieldType)
{
    result = AValue;
    const bool memo = AFieldType == xbfMemo;
    if (!memo && AFieldType != xbfChar) return;
    // The limits are exclusive: a memo of 8 characters stays in the field and one of 9 moves out;
    // for character fields the border lies between 255 and 256. A short value also removes any
    // older long text under its key.
    if (AValue.size() < (memo ? kMemoLimit : kCharLimit)) {
        GetFileStringList().remove(AKeyCode);
        return;
    }
    result = memo ? kMemoMarker : kCharMarker;
    // Line breaks are taken out so that the encoded text stays on one line.
    GetFileStringList().setValue(AKeyCode, iBase64::EncodeString(AValue).remove(QStringLiteral("\r\n")));
}

bool TfmRFS::PreberiLongText(const QString& AKeyCode, const QString& AValue, QString& result, int AFieldType)
{
    result = AValue;
    const bool marked = (AFieldType == xbfMemo && AValue == kMemoMarker) ||
                        (AFieldType == xbfChar && AValue == kCharMarker);
    if (!marked) return true;
    const std::optional<QString> stored = GetFileStringList().value(AKeyCode);
    if (!stored) {
        // On a miss the result still holds the marker, and the counter records it.
        ++longTextMisses;
        return false;
    }
    result = iBase64::DecodeString(*stored);
    return true;
}
