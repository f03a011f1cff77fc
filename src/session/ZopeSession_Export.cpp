// Exporting an object: the server's own export (OFS/ObjectManager.py
// manage_exportObject with download), saved as a local file.

#include "session/ZopeSession.h"

#include "lib/Errors.h"
#include "lib/StringLib.h"
#include "lib/WorkFiles.h"
#include "net/Reasons.h"
#include "lib/ObjectPath.h"

namespace {

// How an export in Zope's own format begins (OFS/ObjectManager.py
// manage_exportObject, ZODB ExportImport: b'ZEXP'); anything else (a
// management page, a login form) is no export.
const char kExportMagic[] = "ZEXP";

// Keeps a client's limit for the length of one request.
struct TLimitGuard {
    size_t &Limit;
    size_t Own;
    TLimitGuard(size_t &limit, size_t during) : Limit(limit), Own(limit) { Limit = during; }
    ~TLimitGuard() { Limit = Own; }
};

}  // namespace

TChangeOutcome TZopeSession::ExportObject(const std::string &path, const std::string &file) {
    const std::string where = path, target = file;
    const std::string id = PathId(where);
    const size_t cut = where.rfind('/');
    if (id.empty() || cut == std::string::npos)
        return TChangeOutcome{"the root folder has no folder to export it from."};
    const std::string folder = where.substr(0, cut);
    // As the ZMI's Import/Export form sends it with "Save to: Download to
    // the local machine".
    const std::string address = ChildPath(folder, "manage_exportObject") + "?" + FormEncode({{"id", id}}) +
                                "&download:int=1";
    TOperation operation(*this);
    std::string body;
    {
        TLimitGuard limit(Http.MaxAnswerBytes, std::max(Http.MaxAnswerBytes, ExportLimitBytes));
        body = Get(address, "Exporting " + where);
    }
    if (Http.Fault != TTransferFault::None)
        return TChangeOutcome{TransferFaultText(Http.Fault, Http.FaultReason) + " Nothing was written."};
    if (Http.Status != 200) {
        std::string why = ReadRefusal(Http.Status, body, Http.Fault, false).Why;
        if (Http.Status == 401)
            why = "the server refused the export: this login may not export objects (401 Unauthorized).";
        else if (Http.Status == 500 && why.empty())
            why = "the server failed on it (500 Internal Server Error): Zope answers so when the object is not "
                  "in its folder.";
        if (why.empty())
            why = "the server answered " + IntToText(Http.Status) + ".";
        return TChangeOutcome{why + " Nothing was written."};
    }
    if (body.compare(0, sizeof kExportMagic - 1, kExportMagic) != 0)
        return TChangeOutcome{"the server's answer is no Zope export. Nothing was written."};
    try {
        WriteFileReplacing(target, body);
    } catch (const std::exception &e) {
        return TChangeOutcome{std::string(e.what()) + "; the file was left as it was."};
    }
    return {};
}
