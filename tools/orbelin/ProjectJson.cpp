/*
 * Turns the JSON project of `orbelin write` into ProjectData, and every refusal is an InputError
 * naming its place. ProjectFromJson parses the text and refuses unknown keys at each level. It
 * then reads the tabs and buttons lists through ListField, which caps their length. Each text goes
 * through TextField, which converts it to bytes and refuses what a data file cannot hold. The
 * project is returned only when every field has passed, so a caller gets the whole project or an
 * exception.
 */
#include "ProjectJson.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "ByteText.h"
#include "ToolErrors.h"

using namespace orbelin;

namespace {

using Json = nlohmann::json;

void RefuseUnknownFields(const Json& object, const std::string& where, std::initializer_list<const char*> known)
{
    // Checked first because only an object has named keys; a tab given as a string is refused with
    // its place, e.g. "tabs[3] is not an object".
    if (!object.is_object())
        throw InputError(where + " is not an object");
    for (const auto& item : object.items()) {
        // Each key is compared with every known name; the first key not among them ends the check.
        if (std::find_if(known.begin(), known.end(), [&](const char* name) { return item.key() == name; }) ==
            known.end())
            throw InputError(where + " has an unknown field \"" + item.key() + "\"");
    }
}

// A missing field is an empty text.
std::string TextField(const Json& object, const char* name, const std::string& where)
{
    // The top-level call passes an empty where, so messages say "DefaultDir" alone, while a tab
    // field reads e.g. "tabs[2].TabName".
    const std::string field = where.empty() ? name : where + "." + name;
    if (!object.contains(name))
        return {};
    if (!object[name].is_string())
        throw InputError(field + " is not a string");
    const std::optional<std::string> bytes = Utf8AsBytes(object[name].get<std::string>());
    if (!bytes)
        throw InputError(field + " holds a character above U+00FF, which is no byte");
    if (bytes->find('\r') != std::string::npos)
        throw InputError(field + " holds a carriage return, which a data file cannot store");
    if (bytes->find('\x1a') != std::string::npos)
        throw InputError(field + " holds byte 26 (Ctrl-Z), which a data file cannot store");
    return *bytes;
}

const Json& ListField(const Json& object, const char* name, std::size_t limit)
{
    // Static so that the returned reference outlives the call; a missing list then reads as zero
    // entries.
    static const Json none = Json::array();
    if (!object.contains(name))
        return none;
    const Json& list = object[name];
    if (!list.is_array())
        throw InputError(std::string(name) + " is not an array");
    // The count is checked before any entry is read.
    if (list.size() > limit)
        throw InputError(std::string(name) + " has " + std::to_string(list.size()) +
                         " entries; the programs take at most " + std::to_string(limit));
    return list;
}

} // namespace

ProjectData ProjectFromJson(const std::string& jsonText)
{
    Json document;
    try {
        document = Json::parse(jsonText);
    } catch (const Json::parse_error& e) {
        // Rewrapped so that main reports a JSON syntax error with exit status 1, like any other
        // unusable input.
        throw InputError(std::string("not valid JSON: ") + e.what());
    }
    RefuseUnknownFields(document, "the project", {"tabs", "buttons", "DefaultDir"});

    ProjectData project;
    const Json& tabs = ListField(document, "tabs", MaxTabs);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const std::string where = "tabs[" + std::to_string(i) + "]";
        RefuseUnknownFields(tabs[i], where, {"TabName", "CompType", "CompFile", "NewDir", "IconFile"});
        ListType tab;
        tab.TabName = TextField(tabs[i], "TabName", where);
        tab.CompType = TextField(tabs[i], "CompType", where);
        tab.CompFile = TextField(tabs[i], "CompFile", where);
        tab.NewDir = TextField(tabs[i], "NewDir", where);
        tab.IconFile = TextField(tabs[i], "IconFile", where);
        project.tabs.push_back(tab);
    }
    const Json& buttons = ListField(document, "buttons", MaxButtons);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const std::string where = "buttons[" + std::to_string(i) + "]";
        RefuseUnknownFields(buttons[i], where, {"ButtonName", "ButtonRun"});
        // Braced-list elements are evaluated left to right, so a bad ButtonName is reported before
        // a bad ButtonRun.
        project.buttons.push_back({TextField(buttons[i], "ButtonName", where),
                                   TextField(buttons[i], "ButtonRun", where)});
    }
    project.DefaultDir = TextField(document, "DefaultDir", "");
    return project;
}
