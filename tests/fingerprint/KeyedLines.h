/*
 * Reads the text form the reference files share. readKeyedLines opens a file and hands each line's
 * key and rest to a callback, which decides what the key means and ends the read by returning
 * false. The number helpers turn the rest into values and back into text.
 */
#pragma once

#include <charconv>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace vesktest
{

// The reference files' line form: "key rest", with blank lines and lines starting with '#' skipped.
// read returns false for a line it cannot read; the error then names the file and the line.
inline bool readKeyedLines (const std::string& path, const std::function<bool (const std::string& key, const std::string& rest)>& read,
                            std::string& error)
{
    std::ifstream file (path);
    if (! file)
    {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline (file, line))
    {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        const auto space = line.find (' ');
        // A line without a space is all key: find gives npos, substr (0, npos) takes the whole
        // line, and rest is empty.
        if (! read (line.substr (0, space), space == std::string::npos ? std::string() : line.substr (space + 1)))
        {
            error = path + ":" + std::to_string (lineNumber) + ": cannot read \"" + line.substr (0, 60) + "\"";
            return false;
        }
    }
    return true;
}

inline bool parseNumber (const std::string& token, double& value)
{
    const auto result = std::from_chars (token.data(), token.data() + token.size(), value);
    // The whole token must be a number: "1.5x" stops at the x and fails, as does an empty token.
    return result.ec == std::errc() && result.ptr == token.data() + token.size();
}

template <typename T, typename Parse>
bool parseList (const std::string& text, std::vector<T>& out, Parse&& parse)
{
    std::istringstream in (text);
    std::string token;
    while (in >> token)
    {
        T value {};
        if (! parse (token, value))
            return false;
        // Values are appended to what out already holds; empty text adds none and succeeds.
        out.push_back (value);
    }
    return true;
}

inline std::string fixedText (double value, int decimals)
{
    char text[40];
    const auto end = std::to_chars (text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return std::string (text, end);
}

} // namespace vesktest
