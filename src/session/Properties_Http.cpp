#include "session/Properties_Parts.h"

#include "lib/StringLib.h"
#include "net/Reasons.h"
#include "net/RpcValue.h"
#include "session/PythonLiteral.h"
#include "session/RecordTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// Over plain HTTP
//
// Zope publishes no call that gives properties with their types other
// than through docstrings (propertyMap, propertyItems: they go once
// docstring publication does).  Its Properties form, manage_propertiesForm
// (OFS/dtml/properties.dtml, the same in Zope 5 and 6), is declared: one
// table row a property, with a delete box named "_ids:...:list" when the
// mode holds 'd', the value as an input named "<id>:UTF-8:<type>" (int,
// long and boolean without the charset) when it holds 'w' (a textarea for
// lines and text, a <select> for selections, a checkbox for a boolean),
// and the type in the last cell.  A property shown without an input (one
// that may not be written, or of a type the form does not know) has its
// value read from the default sheet of a PROPFIND.
//
// Changes are the form posts the ZMI makes: manage_changeProperties with
// the typed name, so that the server converts the text to the type (a
// boolean from the text "on" or nothing), manage_addProperty (id, value,
// type) and manage_delProperties (ids:list).

namespace {

const char kFormType[] = "application/x-www-form-urlencoded";

// The value of an attribute of a start tag, entities decoded; false when
// the tag has none.  Zope's forms quote every value with '"'.
bool Attribute(std::string_view tag, std::string_view name, std::string &value) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const size_t after = at + name.size();
        if (at == 0 || (tag[at - 1] != ' ' && tag[at - 1] != '\t' && tag[at - 1] != '\n' && tag[at - 1] != '\r'))
            continue;
        if (after < tag.size() && tag[after] == '=' && after + 1 < tag.size() && tag[after + 1] == '"') {
            const size_t end = tag.find('"', after + 2);
            if (end == std::string_view::npos)
                return false;
            value = UnescapeMarkup(std::string(tag.substr(after + 2, end - after - 2)));
            return true;
        }
        // A name without a value (checked, selected, multiple).
        if (after == tag.size() || tag[after] == ' ' || tag[after] == '/' || tag[after] == '>' ||
            tag[after] == '\n' || tag[after] == '\t' || tag[after] == '\r') {
            value.clear();
            return true;
        }
    }
    return false;
}

// The start tag beginning at from ("<input ... >"); empty when none.
std::string_view StartTag(std::string_view html, size_t from) {
    const size_t end = html.find('>', from);
    return end == std::string_view::npos ? std::string_view() : html.substr(from, end + 1 - from);
}

// The cells of a table row, between <td...> and </td>.
std::vector<std::string_view> Cells(std::string_view row) {
    std::vector<std::string_view> cells;
    for (size_t at = row.find("<td"); at != std::string_view::npos; at = row.find("<td", at)) {
        const size_t open = row.find('>', at);
        const size_t close = open == std::string_view::npos ? open : row.find("</td>", open);
        if (close == std::string_view::npos)
            break;
        cells.push_back(row.substr(open + 1, close - open - 1));
        at = close + 5;
    }
    return cells;
}

// The template's own line breaks and tabs around a value (an option's
// text, a cell's text) go; the value's blanks stay.
std::string_view WithoutLayout(std::string_view text) {
    const auto layout = [](char c) { return c == '\n' || c == '\r' || c == '\t'; };
    while (!text.empty() && layout(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && layout(text.back()))
        text.remove_suffix(1);
    return text;
}

// The suffix of a value input's name after the id, as the form writes it.
std::string NameSuffix(const std::string &type) {
    if (type == "selection")
        return "text";
    if (type == "multiple selection")
        return "list:string";
    return type;
}

// The id in an input's name: the name without ":<suffix>" and the charset
// tag before it.
std::string IdFromName(std::string name, const std::string &type) {
    const std::string suffix = ":" + NameSuffix(type);
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());
    else if (const size_t colon = name.find(':'); colon != std::string::npos)
        name.erase(colon);
    static const std::string charset = ":UTF-8";
    if (name.size() > charset.size() && name.compare(name.size() - charset.size(), charset.size(), charset) == 0)
        name.erase(name.size() - charset.size());
    return name;
}

bool ReadTwoDigits(std::string_view text, size_t at, int &value) {
    if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9')
        return false;
    value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return true;
}

// The offset of a zone as DateTime names a fixed one ("UTC", "GMT",
// "GMT+2", "GMT-5", "GMT+0530"), as its ISO8601() writes it ("+02:00");
// false for a region ("US/Eastern"), whose offset depends on the date.
bool ZoneOffset(std::string_view zone, std::string &offset) {
    if (zone == "UTC" || zone == "GMT" || zone == "Universal" || zone == "Zulu" || zone == "UCT") {
        offset = "+00:00";
        return true;
    }
    if (zone.size() < 5 || zone.substr(0, 3) != "GMT" || (zone[3] != '+' && zone[3] != '-'))
        return false;
    const std::string digits(zone.substr(4));
    if (digits.empty() || digits.size() > 4 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int hours = std::atoi(digits.substr(0, digits.size() <= 2 ? digits.size() : digits.size() - 2).c_str());
    const int minutes = digits.size() <= 2 ? 0 : std::atoi(digits.substr(digits.size() - 2).c_str());
    const int total = (hours * 60 + minutes) * (zone[3] == '-' ? -1 : 1);
    // As DateTime's "%+03d:%02d" % divmod(minutes, 60), which rounds the
    // hours down: GMT-0330 comes as "-04:30" over XML-RPC too.
    const int h = total >= 0 ? total / 60 : -((-total + 59) / 60);
    char text[16];
    std::snprintf(text, sizeof text, "%+03d:%02d", h, total - h * 60);
    offset = text;
    return true;
}

// A date as the form and PROPFIND write it, str() of Zope's DateTime
// ("2024/05/06 10:20:30 UTC", "2024/01/02 03:04:5.500000 GMT+2", without
// the zone for a date made without one), as XML-RPC gives it, its
// ISO8601(): "2024-05-06T10:20:30+00:00", whole seconds, no offset for a
// date without a zone.  A date in a region's zone stays as the server
// wrote it: its offset is the zone database's.
std::string IsoDate(const std::string &text) {
    const std::string t = Trim(text);
    if (t.find(' ') != 10 || t.size() < 19 || t[4] != '/' || t[7] != '/' || t[13] != ':' || t[16] != ':')
        return t;
    int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!std::all_of(t.begin(), t.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }) ||
        !ReadTwoDigits(t, 5, month) || !ReadTwoDigits(t, 8, day) || !ReadTwoDigits(t, 11, hour) ||
        !ReadTwoDigits(t, 14, minute))
        return t;
    // Seconds: "05", or "5.500000" when they have a fraction (which
    // ISO8601() leaves out).
    const size_t end = t.find(' ', 17);
    const std::string seconds = t.substr(17, end == std::string::npos ? std::string::npos : end - 17);
    const size_t point = seconds.find('.');
    const std::string whole = seconds.substr(0, point);
    const auto digits = [](const std::string &d) {
        return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || whole.size() > 2 || !digits(whole) ||
        (point != std::string::npos && (point + 1 == seconds.size() || !digits(seconds.substr(point + 1)))))
        return t;
    second = std::atoi(whole.c_str());
    std::string offset;
    if (end != std::string::npos && !ZoneOffset(std::string_view(t).substr(end + 1), offset))
        return t;
    char iso[32];
    std::snprintf(iso, sizeof iso, "%s-%02d-%02dT%02d:%02d:%02d", t.substr(0, 4).c_str(), month, day, hour, minute,
                  second);
    return iso + offset;
}

// A value as the server writes it as text (str() of it, with lines one
// to a line and tokens between blanks), as XML-RPC gives it: a boolean
// "1" or "0", a date in ISO 8601, tokens one to a line.
std::string ShownValue(const std::string &type, const std::string &text) {
    if (type == "date")
        return IsoDate(text);
    if (type == "tokens" || type == "utokens") {
        std::vector<std::string> tokens;
        size_t i = 0;
        while (i < text.size()) {
            const size_t start = text.find_first_not_of(" \t\r\n\f\v", i);
            if (start == std::string::npos)
                break;
            const size_t stop = text.find_first_of(" \t\r\n\f\v", start);
            tokens.push_back(text.substr(start, stop == std::string::npos ? std::string::npos : stop - start));
            i = stop == std::string::npos ? text.size() : stop;
        }
        return JoinLinesWith(tokens, "\n");
    }
    if (type == "boolean" && (text == "True" || text == "False"))
        return text == "True" ? "1" : "0";
    return text;
}

// One row of the form: the property, and whether its value was there;
// read without the form, the variable a selection chooses from.
struct TFormRow {
    TProperty Property;
    bool Valued = false;
    std::string SelectVariable;
};

// The value cell of a row: the property's value from its input, and
// whether the property may be written.
bool ReadValueCell(std::string_view cell, TFormRow &row) {
    TProperty &p = row.Property;
    std::string name;
    const size_t input = cell.find("<input"), area = cell.find("<textarea"), select = cell.find("<select");
    const size_t first = std::min({input, area, select});
    if (first == std::string_view::npos) {
        // Nothing to write into: the value as text, or (a type the form
        // does not know, a selection without its variable) not at all.
        return cell.find("Unknown property type") != std::string_view::npos ||
               cell.find("No value for") != std::string_view::npos;
    }
    const std::string_view tag = StartTag(cell, first);
    if (tag.empty() || !Attribute(tag, "name", name))
        return false;
    p.Id = IdFromName(name, p.Type);
    std::string value;
    if (first == input) {
        std::string type;
        if (Attribute(tag, "type", type) && type == "checkbox")
            p.Value = Attribute(tag, "checked", value) ? "1" : "0";
        else if (Attribute(tag, "value", value))
            p.Value = ShownValue(p.Type, value);
        else
            return false;
    } else if (first == area) {
        const size_t close = cell.find("</textarea>", first + tag.size());
        if (close == std::string_view::npos)
            return false;
        p.Value = UnescapeMarkup(std::string(cell.substr(first + tag.size(), close - first - tag.size())));
    } else {
        // The chosen options, one to a line.
        std::vector<std::string> chosen;
        const size_t end = cell.find("</select>", first);
        for (size_t at = cell.find("<option", first); at < end; at = cell.find("<option", at + 1)) {
            const std::string_view option = StartTag(cell, at);
            const size_t close = cell.find("</option>", at);
            if (option.empty() || close == std::string_view::npos)
                return false;
            if (Attribute(option, "selected", value))
                chosen.push_back(UnescapeMarkup(
                    std::string(WithoutLayout(cell.substr(at + option.size(), close - at - option.size())))));
        }
        p.Value = JoinLinesWith(chosen, "\n");
    }
    row.Valued = true;
    return true;
}

// The rows of the Properties form, in the server's order; false when the
// page is not that form.
bool ReadForm(const std::string &page, std::vector<TFormRow> &rows) {
    rows.clear();
    if (!IsHtmlPage(page))
        return false;
    const size_t body = page.find("<tbody>");
    if (body == std::string::npos) {
        // An object without properties has no table.
        return page.find("manage_addProperty") != std::string::npos ||
               page.find("no properties defined") != std::string::npos;
    }
    const size_t bodyEnd = page.find("</tbody>", body);
    if (bodyEnd == std::string::npos)
        return false;
    const std::string_view table = std::string_view(page).substr(body, bodyEnd - body);
    for (size_t at = table.find("<tr"); at != std::string_view::npos;) {
        const size_t end = table.find("</tr>", at);
        if (end == std::string_view::npos)
            return false;
        const std::vector<std::string_view> cells = Cells(table.substr(at, end - at));
        at = table.find("<tr", end);
        if (cells.size() < 4)
            return false;
        TFormRow row;
        TProperty &p = row.Property;
        // The type: its cell's text before any mark ("deprecated").
        const std::string_view typeCell = cells[3];
        p.Type = UnescapeMarkup(Trim(typeCell.substr(0, typeCell.find('<'))));
        // A delete box (mode 'd') holds the id as its value.
        std::string boxName, boxValue;
        const size_t box = cells[0].find("<input");
        const std::string_view boxTag = box == std::string_view::npos ? std::string_view() : StartTag(cells[0], box);
        const bool deletable = !boxTag.empty() && Attribute(boxTag, "name", boxName) &&
                               boxName.rfind("_ids:", 0) == 0 && Attribute(boxTag, "value", boxValue);
        const bool writable = ReadValueCell(cells[2], row);
        if (p.Id.empty())
            p.Id = deletable ? boxValue : PlainText(std::string(cells[1]));
        if (p.Id.empty() || p.Type.empty())
            return false;
        p.Mode = std::string(writable ? "w" : "") + (deletable ? "d" : "");
        rows.push_back(std::move(row));
    }
    return true;
}



// A value of the default sheet of a PROPFIND, as webdav/PropertySheet.py
// dav__allprop writes it (measured on Zope 6.2, the same code in 5.13),
// as the form shows it: str() of the value, &, < and > escaped, but
// - "lines" and "tokens": each item escaped, joined by a line break or a
//   blank, and the whole escaped again (so "&" comes as "&amp;amp;");
// - every other sequence ("ulines", "utokens", "multiple selection"): str()
//   of its tuple, escaped once ("('p', 'q')");
// - a date: str() of the DateTime; one made without a zone names the
//   server's, where the form leaves the zone out: such a date reads here
//   as one in the server's zone.
std::string DavValue(const std::string &type, const std::string &xml) {
    std::string text = UnescapeMarkup(xml);
    if (type == "lines" || type == "tokens")
        return ShownValue(type, UnescapeMarkup(text));
    if (type == "ulines" || type == "utokens" || type == "multiple selection") {
        TRpcValue sequence;
        if (ReadPythonLiteral(text, sequence) && sequence.Kind == TRpcValue::TKind::Array)
            return ValueText(sequence);
    }
    return ShownValue(type, text);
}

const char kPropfindAll[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<d:propfind xmlns:d=\"DAV:\"><d:allprop/></d:propfind>";
const char kDefaultSheet[] = "xmlns:n=\"http://www.zope.org/propsets/default\"";

// The values the rows lack (the form did not show them, or there was no
// form), from the object's default property sheet (DavValue); false when
// the answer has none.
bool ReadMissingValues(TZopeSession &session, const std::string &path, std::vector<TFormRow> &rows) {
    const std::string answer = session.Send("PROPFIND", path, kPropfindAll, "text/xml; charset=\"utf-8\"",
                                            {"Depth: 0"}, "Reading the properties of " + path);
    if (session.Http.Status != 207)
        return false;
    const size_t sheet = answer.find(kDefaultSheet);
    const size_t end = answer.find("</d:propstat>", sheet);
    if (sheet == std::string::npos || end == std::string::npos)
        return false;
    const std::string_view props = std::string_view(answer).substr(sheet, end - sheet);
    for (TFormRow &row : rows) {
        if (row.Valued)
            continue;
        const std::string open = "<n:" + row.Property.Id;
        for (size_t at = props.find(open); at != std::string_view::npos; at = props.find(open, at + 1)) {
            const size_t after = at + open.size();
            if (after < props.size() && props[after] == '/') {
                row.Property.Value.clear();
                row.Valued = true;
                break;
            }
            if (after >= props.size() || props[after] != '>')
                continue;
            const size_t close = props.find("</n:" + row.Property.Id + ">", after);
            if (close == std::string_view::npos)
                return false;
            row.Property.Value = DavValue(row.Property.Type, std::string(props.substr(after + 1, close - after - 1)));
            row.Valued = true;
            break;
        }
    }
    return std::all_of(rows.begin(), rows.end(), [](const TFormRow &r) { return r.Valued; });
}

// What a selection shows as the form shows it: of the options (the
// items of the property its select variable names) those its value
// holds, in the options' order.  A select variable that is no property
// of the object (a method the form would call) leaves the value as it is.
void ShowAsTheFormChooses(std::vector<TFormRow> &rows) {
    for (TFormRow &row : rows) {
        TProperty &p = row.Property;
        if (p.Type != "selection" && p.Type != "multiple selection")
            continue;
        const auto options = std::find_if(rows.begin(), rows.end(), [&](const TFormRow &r) {
            return r.Property.Id == row.SelectVariable &&
                   (r.Property.Type == "lines" || r.Property.Type == "ulines" || r.Property.Type == "tokens" ||
                    r.Property.Type == "utokens");
        });
        if (options == rows.end())
            continue;
        const std::vector<std::string> held = SplitAt(p.Value, '\n');
        std::vector<std::string> chosen;
        for (const std::string &option : SplitAt(options->Property.Value, '\n'))
            if (p.Type == "selection" ? option == p.Value
                                      : std::find(held.begin(), held.end(), option) != held.end())
                chosen.push_back(option);
        p.Value = JoinLinesWith(chosen, "\n");
    }
}

// The properties of an object whose Properties form this login may not
// open (it needs 'Manage properties'; 'Access contents information' and
// WebDAV access suffice for these): the names and values from the
// default sheet of a PROPFIND, which Zope declares for publication, and
// the types from propertyMap, which it publishes only by its docstring.
// PROPFIND names no types, and no declared call does but the form, so
// propertyMap it is; it also gives each property's mode and select
// variable.  The sheet is the form's but for a date made without a zone
// (DavValue).  Two requests, as over XML-RPC.
TPropertySheet ReadWithoutForm(TZopeSession &session, const std::string &path, TPropertySheet sheet,
                               const std::string &formWhy) {
    const auto unreadable = [&](const std::string &method, const std::string &why) {
        sheet.State = TSheetState::Unreadable;
        sheet.Why = "The properties could not be read: manage_propertiesForm: " + formWhy + "; " + method + ": " + why;
        sheet.Properties.clear();
        return sheet;
    };
    const std::string answer = session.Get(ChildPath(path, "propertyMap"), "Reading the properties of " + path);
    const int status = session.Http.Status;
    const TTransferFault fault = session.Http.Fault;
    std::vector<TFormRow> rows;
    TRpcValue map;
    // No properties: an empty tuple, which Zope sends as nothing (204).
    const bool none = status == 204 && fault == TTransferFault::None;
    if (!none && (status != 200 || fault != TTransferFault::None || !ReadPythonLiteral(answer, map) ||
                  map.Kind != TRpcValue::TKind::Array)) {
        const std::string why = AnswerFailure(answer, status, fault);
        return unreadable("propertyMap", why.empty() ? "the server's answer was not a list of properties." : why);
    }
    for (const TRpcValue &entry : map.Items) {
        const TRpcValue *id = entry.Member("id"), *type = entry.Member("type"), *mode = entry.Member("mode"),
                        *variable = entry.Member("select_variable");
        if (!IsString(id) || (type && !IsString(type)) || (mode && !IsString(mode)) ||
            (variable && !IsString(variable)))
            return unreadable("propertyMap", "the server's answer was not a list of properties.");
        // The mode as the form tells it: whether the value may be written,
        // whether the property may be deleted.
        const std::string m = mode ? mode->Text : kDefaultMode;
        TFormRow row;
        row.Property = {id->Text, type ? type->Text : "string",
                        std::string(m.find('w') != std::string::npos ? "w" : "") +
                            (m.find('d') != std::string::npos ? "d" : ""),
                        {}};
        if (variable)
            row.SelectVariable = variable->Text;
        rows.push_back(std::move(row));
    }
    if (!rows.empty() && !ReadMissingValues(session, path, rows)) {
        const std::string why = AnswerFailure({}, session.Http.Status, session.Http.Fault);
        return unreadable("PROPFIND", session.Http.Status == 207 && session.Http.Fault == TTransferFault::None
                                          ? "the answer lacks values of properties propertyMap names."
                                          : why);
    }
    ShowAsTheFormChooses(rows);
    for (TFormRow &row : rows)
        sheet.Properties.push_back(std::move(row.Property));
    sheet.State = TSheetState::Shown;
    return sheet;
}

}  // namespace

TPropertySheet ReadOverHttp(TZopeSession &session, const std::string &path, TPropertySheet sheet) {
    const std::string form = "manage_propertiesForm";
    const auto unreadable = [&](const std::string &method, std::string why) {
        sheet.State = TSheetState::Unreadable;
        sheet.Why = "The properties could not be read: " + method + ": " + why;
        sheet.Properties.clear();
        return sheet;
    };
    TZopeSession::TOperation operation(session);
    const std::string page = session.Get(ChildPath(path, form), "Reading the properties of " + path);
    const int status = session.Http.Status;
    const TTransferFault fault = session.Http.Fault;
    // Refused for want of the right to manage properties: Zope answers 401
    // (403 where a site's security says Forbidden).
    if ((status == 401 || status == 403) && fault == TTransferFault::None)
        return ReadWithoutForm(session, path, std::move(sheet),
                               "this login may not open the object's Properties form (" + IntToText(status) +
                                   (status == 401 ? " Unauthorized)" : " Forbidden)"));
    std::vector<TFormRow> rows;
    if (status != 200 || fault != TTransferFault::None || !ReadForm(page, rows)) {
        std::string why = status == 200 && fault == TTransferFault::None ? std::string()
                                                                          : AnswerFailure(page, status, fault);
        return unreadable(form, why.empty() ? "the server's answer was not the Properties form." : why);
    }
    if (!std::all_of(rows.begin(), rows.end(), [](const TFormRow &r) { return r.Valued; }) &&
        !ReadMissingValues(session, path, rows)) {
        std::string why = AnswerFailure({}, session.Http.Status, session.Http.Fault);
        return unreadable("PROPFIND", session.Http.Status == 207 && session.Http.Fault == TTransferFault::None
                                          ? "the answer lacks values the Properties form does not show."
                                          : why);
    }
    for (TFormRow &row : rows)
        sheet.Properties.push_back(std::move(row.Property));
    sheet.State = TSheetState::Shown;
    return sheet;
}

// A form post of fields to path/method; why it was no success, or empty.
std::string PostOverHttp(TZopeSession &session, const std::string &path, const std::string &method,
                         const std::vector<std::pair<std::string, std::string>> &fields, const std::string &what) {
    const std::string answer = session.Send("POST", ChildPath(path, method), FormEncode(fields), kFormType, {}, what);
    return ChangeFailure(session.Http.Status, session.Http.Fault, answer, true);
}

// A value as a form field takes it: a boolean "on" or nothing (the
// server's converter reads any other text but "False" as true).
std::string FieldValue(const std::string &type, const std::string &value) {
    if (type == "boolean")
        return TrueText(value) ? "on" : "";
    return value;
}
