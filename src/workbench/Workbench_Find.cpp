// The find in a folder: the server names the candidates, the sources of
// only those are read and searched line by line.

#include "workbench/Workbench.h"

#include "session/Kinds.h"

#include <algorithm>

namespace {

// The kinds whose source is text, Files aside.
const std::vector<std::string> kTextKinds{"DTML Method", "DTML Document", "Page Template", "Script (Python)"};

// The Files of a text type, as IsTextContentType has them (lib/ObjectKinds):
// the server's search looks into a File only when its type is text/...,
// so the Files come from a find of their own, by their type and without
// the term, and each is searched here.
const char *const kTextFileExpression =
    "content_type[:5] == 'text/' or content_type.split(';')[0].strip() in "
    "('application/javascript', 'application/json', 'application/xml', 'image/svg+xml')";

// The candidates' sources are read at most kReadBatch in a call (measured
// on Zope 5.13 and 6.2, README "Finding in a folder against the ZMI's
// Find").
const size_t kReadBatch = 16;

}  // namespace

std::string TWorkbench::FindInFolder(const std::string &folderPath, const TFindChoice &choice,
                                     const std::function<void(const TFindHit &)> &found) {
    if (choice.Term.empty())
        return {};
    // The server narrows the candidates: by the term where its matching
    // counts case as the choice does, else by an expression that ignores
    // case (for an ASCII term).
    const TFindOutcome sources = Session.FindObjects(folderPath, ServerMayNarrow(choice) ? choice.Term : std::string(),
                                                     kTextKinds, CaseBlindExpression(choice));
    if (Session.Stopped())
        return {};
    if (!sources.Done())
        return sources.Why;
    const TFindOutcome files = Session.FindObjects(folderPath, {}, {"File"}, kTextFileExpression);
    if (Session.Stopped())
        return {};
    if (!files.Done())
        return files.Why;
    std::vector<TFoundObject> candidates = sources.Objects;
    candidates.insert(candidates.end(), files.Objects.begin(), files.Objects.end());
    // In the order of their paths, as the list shows them.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TFoundObject &a, const TFoundObject &b) { return a.Path < b.Path; });
    // Read a batch in a call (TZopeSession::GetSeveral), a batch after
    // another: each batch's lines are listed, in the order of the paths,
    // before the next batch goes out, and a Stop ends the batch that runs
    // and keeps what the earlier ones found.  The first batch is one
    // source, each next one twice as many up to kReadBatch: the first
    // lines are listed as soon as one source is in.
    std::string unread;
    for (size_t first = 0, batch = 1; first < candidates.size(); batch = std::min(kReadBatch, 2 * batch)) {
        const size_t end = std::min(candidates.size(), first + batch);
        std::vector<std::string> paths;
        for (size_t i = first; i < end; ++i)
            paths.push_back(candidates[i].Path);
        // Read as they are, without becoming the text a later store is
        // checked against: an editor window's check stays its own.
        std::vector<TTextRead> reads = ReadTexts(Session, paths, "Finding in " + folderPath);
        if (Session.Stopped())
            return {};
        for (size_t i = first; i < end; ++i) {
            const TFoundObject &object = candidates[i];
            TTextRead &read = reads[i - first];
            if (!read.Read) {
                if (unread.empty())
                    unread = "the source of " + object.Path + " could not be read: " + read.Why;
                continue;
            }
            for (TLineMatch &match : FindInText(read.Text, choice))
                found(TFindHit{object.Path, object.MetaType, std::move(match)});
        }
        first = end;
    }
    return unread;
}
