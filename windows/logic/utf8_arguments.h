// Turns the UTF-16 command-line arguments of Windows into the UTF-8 argc/argv the app starts with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkin::windows {

// Strict conversion: a lone or misordered surrogate gives no result instead of a replacement character.
std::optional<std::string> utf8FromUtf16(std::u16string_view text);

// Owns the converted strings and a null-terminated argv pointing into them.
// An argument that cannot be converted becomes an empty string, so positions stay as they were.
class Utf8Arguments
{
public:
    Utf8Arguments() : Utf8Arguments(std::vector<std::u16string_view> {}) { }
    explicit Utf8Arguments(const std::vector<std::u16string_view> &arguments);
    Utf8Arguments(const Utf8Arguments &) = delete;
    Utf8Arguments &operator=(const Utf8Arguments &) = delete;
    Utf8Arguments(Utf8Arguments &&) = default;
    Utf8Arguments &operator=(Utf8Arguments &&) = default;

    int argc() const { return static_cast<int>(_strings.size()); }
    char **argv() { return _pointers.data(); }
    const std::vector<std::string> &strings() const { return _strings; }

private:
    std::vector<std::string> _strings;
    std::vector<char *> _pointers;
};

} // namespace velkin::windows
