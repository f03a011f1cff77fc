/*
 * Reads an object's property sheet and changes, adds or deletes single properties, over plain HTTP
 * or XML-RPC as the session's OverHttp says. Reading asks HoldsOwnProperties first, so a kind it
 * refuses costs no request. Over XML-RPC the sheet is joined from two answers: propertyMap gives
 * types and modes, propertyItems the values and the final order. Changing and adding check numbers
 * before anything is sent; the server's refusal of a change comes back in Why, where empty means
 * stored.
 */
#include "session/Properties.h"
#include "session/Properties_Parts.h"

#include "lib/StringLib.h"
#include "net/Reasons.h"
#include "net/RpcValue.h"
#include "session/PythonLiteral.h"

#include <algorithm>
#include <string_view>

namespace {

// Kinds that are property managers of their own (OFS Folder, DTMLDocument,
// Image.File and Image.Image, ZopePageTemplate; the root is the Application).
const std::vector<std::string> kOwners = {"Folder", "Folder (Ordered)", "BTreeFolder2", "Application",
                                          "DTML Document", "Page Template", "File", "Image"};

// Checks int, long and float only; every other type passes with an empty result. The text returned
// becomes the outcome's Why as it stands: type "int" with value "abc" gives: an int property takes
// a whole number, not "abc".
std::string NumberProblem(const std::string &type, const std::string &value) {
    if ((type == "int" || type == "long") && !IsNumberText(value, true))
        return "an " + type + " property takes a whole number, not \"" + value + "\".";
    if (type == "float" && !IsNumberText(value, false))
        return "a float property takes a number, not \"" + value + "\".";
    return {};
}

// The value as it goes out over XML-RPC: a boolean as a boolean,
// everything else as text for the server to convert.
TRpcValue WireValue(const std::string &type, const std::string &value) {
    if (type == "boolean")
        return TRpcValue::Boolean(TrueText(value));
    return TRpcValue::String(value);
}

std::string CallOverRpc(TZopeSession &session, const std::string &path, const std::string &method,
                        const std::vector<TRpcValue> &params) {
    // The status and fault are read from the session right after this call, so no other request
    // may come between the two lines.
    const std::string answer = session.Call(path, BuildTypedCall(method, params));
    return ChangeFailure(session.XmlRpc.Status, session.XmlRpc.Fault, answer, false);
}

}  // namespace

bool HoldsOwnProperties(const std::string &metaType, std::string &whyNot) {
    // Cleared first because the caller's string may hold older text; on true it stays empty.
    whyNot.clear();
    // The match is exact, so a kind missing from kOwners, or an empty meta type, is refused and
    // never asked.
    if (std::find(kOwners.begin(), kOwners.end(), metaType) != kOwners.end())
        return true;
    if (metaType == "DTML Method")
        whyNot = "A DTML Method has no properties of its own: asked for them, Zope answers with its folder's.";
    else if (metaType == "Script (Python)")
        whyNot = "A Script (Python) has no properties: asked for them, Zope runs the script.";
    else
        whyNot = "Quillet does not know whether a " + (metaType.empty() ? std::string("object of this kind") : metaType) +
                 " has properties of its own, so it does not ask.";
    return false;
}

TPropertySheet ReadProperties(TZopeSession &session, const std::string &path, const std::string &metaType) {
    TPropertySheet sheet;
    // The reason goes straight into the sheet's Why, which a NotOwn sheet carries to the caller.
    if (!HoldsOwnProperties(metaType, sheet.Why)) {
        sheet.State = TSheetState::NotOwn;
        return sheet;
    }
    if (session.OverHttp())
        return ReadOverHttp(session, path, std::move(sheet));
    // Turns the sheet into a failed one and returns a copy. It reads the session's current status
    // and fault, so it must run before the next Call, with the answer that belongs to them.
    auto unreadable = [&](const std::string &answer, const char *method) {
        std::string why = AnswerFailure(answer, session.XmlRpc.Status, session.XmlRpc.Fault);
        // No transport or server failure was found, so the answer came but had the wrong shape.
        if (why.empty())
            why = "the server's answer was not a list of properties.";
        sheet.State = TSheetState::Unreadable;
        sheet.Why = std::string("The properties could not be read: ") + method + ": " + why;
        // Entries taken from the map so far are dropped, so an Unreadable sheet never shows half a
        // list.
        sheet.Properties.clear();
        return sheet;
    };

    const std::string mapAnswer = session.Call(path, BuildTypedCall("propertyMap", {}));
    TRpcValue map;
    if (ReadRpcAnswer(mapAnswer, map) != xrOk || map.Kind != TRpcValue::TKind::Array)
        return unreadable(mapAnswer, "propertyMap");
    for (const TRpcValue &entry : map.Items) {
        const TRpcValue *id = entry.Member("id"), *type = entry.Member("type"), *mode = entry.Member("mode");
        // A missing mode is accepted and gets kDefaultMode below; one badly shaped entry gives up
        // the whole sheet.
        if (!IsString(id) || !IsString(type) || (mode && !IsString(mode)))
            return unreadable(mapAnswer, "propertyMap");
        // The value stays empty here; these entries serve only to look up types and modes for the
        // second answer.
        sheet.Properties.push_back({id->Text, type->Text, mode ? mode->Text : kDefaultMode, {}});
    }

    const std::string itemsAnswer = session.Call(path, BuildTypedCall("propertyItems", {}));
    TRpcValue items;
    if (ReadRpcAnswer(itemsAnswer, items) != xrOk || items.Kind != TRpcValue::TKind::Array)
        return unreadable(itemsAnswer, "propertyItems");
    // Both lists come from the same _properties, in its order; an object
    // changed between the two answers shows what the second one says.
    std::vector<TProperty> shown;
    for (const TRpcValue &pair : items.Items) {
        if (pair.Kind != TRpcValue::TKind::Array || pair.Items.size() != 2 || !IsString(&pair.Items[0]))
            return unreadable(itemsAnswer, "propertyItems");
        // Type and mode start as defaults for an id the map did not name. If the map gave title
        // and count, and the items give title and note, the sheet shows title with its own type
        // and note as "string", and count is gone.
        TProperty p{pair.Items[0].Text, "string", kDefaultMode, ValueText(pair.Items[1])};
        for (const TProperty &known : sheet.Properties)
            if (known.Id == p.Id) {
                p.Type = known.Type;
                p.Mode = known.Mode;
            }
        shown.push_back(std::move(p));
    }
    sheet.Properties = std::move(shown);
    sheet.State = TSheetState::Shown;
    return sheet;
}

TStoreOutcome ChangeProperty(TZopeSession &session, const std::string &path, const TProperty &property,
                             const std::string &value) {
    TStoreOutcome out;
    // Assigns and tests in one step: a bad number ends here with its reason, before any request.
    if (!(out.Why = NumberProblem(property.Type, value)).empty())
        return out;
    if (session.OverHttp()) {
        // The typed name converts the text as the property's type; ids the
        // object lacks are ignored silently.
        out.Why = PostOverHttp(session, path, "manage_changeProperties",
                               {{property.Id + ":" + property.Type, FieldValue(property.Type, value)}},
                               "Changing the property " + property.Id + " of " + path);
        return out;
    }
    // A struct as the first parameter is taken as REQUEST, a dict of the
    // new values; ids the object lacks are ignored silently.
    out.Why = CallOverRpc(session, path, "manage_changeProperties",
                          {TRpcValue::Struct({{property.Id, WireValue(property.Type, value)}})});
    return out;
}

TStoreOutcome AddProperty(TZopeSession &session, const std::string &path, const std::string &id,
                          const std::string &type, const std::string &value) {
    TStoreOutcome out;
    // Trim serves the test only: an id of blanks is refused, but any other goes out with its
    // spaces as typed.
    if (Trim(id).empty())
        out.Why = "a new property needs an id.";
    else
        out.Why = NumberProblem(type, value);
    if (!out.Why.empty())
        return out;
    if (session.OverHttp())
        out.Why = PostOverHttp(session, path, "manage_addProperty",
                               {{"id", id}, {"value", FieldValue(type, value)}, {"type", type}},
                               "Adding the property " + id + " to " + path);
    else
        out.Why = CallOverRpc(session, path, "manage_addProperty",
                              {TRpcValue::String(id), WireValue(type, value), TRpcValue::String(type)});
    return out;
}

// Nothing is checked locally. The id travels as a list of one on both protocols, so "title" names
// one property rather than five.
TStoreOutcome DeleteProperty(TZopeSession &session, const std::string &path, const std::string &id) {
    TStoreOutcome out;
    // A plain "ids" would be taken as a sequence of one-letter ids.
    if (session.OverHttp())
        out.Why = PostOverHttp(session, path, "manage_delProperties", {{"ids:list", id}},
                               "Deleting the property " + id + " of " + path);
    else
        out.Why = CallOverRpc(session, path, "manage_delProperties", {TRpcValue::Array({TRpcValue::String(id)})});
    return out;
}
