#pragma once

#include <string>
#include <string_view>

#include "platform/data/Fields.h"
#include "platform/data/Json.h"

namespace Platform {

class Component;
class GameObject;

/// A place in authored data: a file and a JSON path inside it.
struct DataLocation {
    std::string file;
    std::string path;

    DataLocation Member(std::string_view member) const { return {file, JoinPath(path, member)}; }
    DataLocation Index(std::size_t index) const { return Member(std::to_string(index)); }
    [[noreturn]] void Fail(const std::string& problem) const { throw DataError(file, path, problem); }
};

/// Where the objects and fields of a template being instantiated were authored, for the checks that
/// components make once the whole template is read (`Component::CheckAuthored`).
class AuthoredOrigins {
public:
    virtual ~AuthoredOrigins() = default;
    /// The member `field` of the component's authored fields, in the last entry that sets it (an override
    /// beats the nested template's own value); where it would be written when no entry does.
    virtual DataLocation Field(const Component& component, std::string_view field) const = 0;
    /// The node that placed the object last (the outer node that nests a template, for the nested root).
    virtual DataLocation Node(const GameObject& object) const = 0;
};

}  // namespace Platform
