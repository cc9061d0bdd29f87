/*
 * Keeps the class, growth and spread of each case as keyed lines of text. The reader gathers one
 * entry at a time in a callback and files it at its end line, where it also checks that the spread
 * fits the class. The writer puts out the same keys, and leaves the spread out for a stable case,
 * as that check demands.
 */
#include "CaseClassFile.h"

#include "KeyedLines.h"

#include <fstream>
#include <sstream>

namespace vesktest
{

namespace
{
void writeList (std::ostream& file, const char* key, const std::vector<double>& values)
{
    // The space goes before each value, so an empty list leaves the key alone on its line.
    file << key;
    for (double v : values)
        file << ' ' << fixedText (v, 3);
    file << '\n';
}
} // namespace

// One entry:
//   case <name>
//   class stable|chaotic
//   growth <dB>
// and for a chaotic case the spread of its shifted renders:
//   thirds-low <dB> ...      thirds-high <dB> ...
//   envelope-low <dB> ...    envelope-high <dB> ...
//   decay <low s> <high s>
//   end
bool readCaseClassFile (const std::string& path, CaseClassFile& entries, std::string& error)
{
    // The entry being read lives outside the callback, because its fields arrive over several
    // calls.
    std::string name;
    CaseClass current;
    return readKeyedLines (
        path,
        [&] (const std::string& key, const std::string& rest) {
            auto& s = current.spread;
            if (key == "case")
            {
                name = rest;
                // Starting from a fresh entry keeps the lists of the case before from leaking into
                // this one.
                current = CaseClass {};
                return true;
            }
            if (key == "class")
            {
                current.chaotic = rest == "chaotic";
                return rest == "stable" || rest == "chaotic";
            }
            if (key == "growth")
                return parseNumber (rest, current.growthDb);
            if (key == "thirds-low")
                return parseList (rest, s.low.thirds, parseNumber);
            if (key == "thirds-high")
                return parseList (rest, s.high.thirds, parseNumber);
            if (key == "envelope-low")
                return parseList (rest, s.low.envelope, parseNumber);
            if (key == "envelope-high")
                return parseList (rest, s.high.envelope, parseNumber);
            if (key == "decay")
            {
                std::istringstream in (rest);
                // With fewer than two numbers on the line the stream fails, and the line is
                // refused.
                return static_cast<bool> (in >> s.low.decaySeconds >> s.high.decaySeconds);
            }
            // Keys not handled above also arrive here, so an unknown key is refused just like an
            // end without an open case.
            if (key != "end" || name.empty())
                return false;
            // The entry goes into the caller's map beside what is there already and replaces one
            // of the same name; mergeClasses() gathers several files this way. It is filed before
            // the check below, so entries should not be used after a false return.
            entries[name] = current;
            name.clear();
            // A chaotic case needs its spread, of equal sizes at both ends; a stable one has none.
            return s.low.thirds.size() == s.high.thirds.size() && s.low.envelope.size() == s.high.envelope.size()
                   && current.chaotic != s.empty();
        },
        error);
}

bool writeCaseClassFile (const std::string& path, const CaseClassFile& entries, const std::string& heading)
{
    std::ofstream file (path);
    file << heading;
    // The map is ordered by name, so the same entries give the same file whatever order they were
    // added in.
    for (const auto& [name, c] : entries)
    {
        file << "case " << name << "\nclass " << (c.chaotic ? "chaotic" : "stable") << "\ngrowth " << fixedText (c.growthDb, 1)
             << '\n';
        if (c.chaotic)
        {
            writeList (file, "thirds-low", c.spread.low.thirds);
            writeList (file, "thirds-high", c.spread.high.thirds);
            writeList (file, "envelope-low", c.spread.low.envelope);
            writeList (file, "envelope-high", c.spread.high.envelope);
            file << "decay " << fixedText (c.spread.low.decaySeconds, 4) << ' ' << fixedText (c.spread.high.decaySeconds, 4) << '\n';
        }
        file << "end\n";
    }
    return static_cast<bool> (file);
}

} // namespace vesktest
