/*
 * Parses feature dictionary files into an ordered list of distinct function names.
 * ReadFunctionNames checks the path, reads the file line by line and throws a Common::Exception on
 * a read failure or a malformed line. Scan merges the result only after the whole file has parsed,
 * so a throw leaves the stored names untouched.
 */
#include "chem/FeatureDictionary.h"

#include "common/DovFormat.h"
#include "common/Exception.h"
#include "common/Path.h"

#include <filesystem>
#include <fstream>
#include <unordered_set>

namespace {

const char* const Blanks = " \t";
const std::string FunctionKeyword = "FUNCTION";
const std::string Utf8ByteOrderMark = "\xEF\xBB\xBF";

std::string Trimmed(const std::string& line)
{
    // A line of only blanks trims to an empty string.
    const std::string::size_type first = line.find_first_not_of(Blanks);
    if (first == std::string::npos)
        return std::string();
    const std::string::size_type last = line.find_last_not_of(Blanks);
    return line.substr(first, last - first + 1);
}

bool IsNameCharacter(char c)
{
    // ASCII only: the bytes of a multibyte UTF-8 character fail every test.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsName(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (!IsNameCharacter(c))
            return false;
    }
    return true;
}

// The name a definition line defines; false when the line is no definition.
bool ReadDefinition(const std::string& line, std::string& name)
{
    // The match is case-sensitive, and the keyword must open the already trimmed statement.
    if (line.compare(0, FunctionKeyword.size(), FunctionKeyword) != 0)
        return false;
    const std::string rest = line.substr(FunctionKeyword.size());
    // A blank must follow the keyword, so "FUNCTIONX" and a bare "FUNCTION" are not definitions.
    // "FUNCTION  Donor" yields "Donor", while "FUNCTION a b" fails IsName on the inner space.
    if (rest.empty() || rest.find_first_of(Blanks) != 0)
        return false;
    name = Trimmed(rest);
    return IsName(name);
}

Common::Exception ReadError(const Path& file)
{
    return Common::Exception((Common::DovFormat(L"Cannot read the feature dictionary \"%1\".") % file.AsWString()).str());
}

Common::Exception ParseError(const Path& file, long long lineNumber)
{
    return Common::Exception((Common::DovFormat(L"Feature dictionary \"%1\", line %2: expected \"FUNCTION <name>\" "
                                                L"with a name of letters, digits, \"_\" and \"-\".")
                              % file.AsWString() % lineNumber)
                                 .str());
}

// The function names the file defines, in order; none for a missing file or a directory in its place.
std::vector<std::string> ReadFunctionNames(const Path& file)
{
    std::error_code error;
    // Path's narrow string is taken as UTF-8.
    const std::filesystem::path filePath = std::filesystem::u8path(file.AsString());
    // The error_code overload reports failures instead of throwing. A missing path reports
    // not_found, which, like a directory, gives an empty list.
    const std::filesystem::file_status status = std::filesystem::status(filePath, error);
    if (status.type() == std::filesystem::file_type::not_found
        || status.type() == std::filesystem::file_type::directory)
        return {};
    if (error || !std::filesystem::is_regular_file(status))
        throw ReadError(file);
    // Binary mode keeps any CR, which is removed by hand below.
    std::ifstream in(filePath, std::ios::binary);
    if (!in)
        throw ReadError(file);

    std::vector<std::string> names;
    std::string line;
    long long lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // A byte order mark is dropped only at the start of the first line.
        if (lineNumber == 1 && line.compare(0, Utf8ByteOrderMark.size(), Utf8ByteOrderMark) == 0)
            line.erase(0, Utf8ByteOrderMark.size());
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string statement = Trimmed(line);
        // A '#' counts as a comment only as the first non-blank character.
        if (statement.empty() || statement.front() == '#')
            continue;
        std::string name;
        if (!ReadDefinition(statement, name))
            throw ParseError(file, lineNumber);
        names.push_back(name);
    }
    // Reaching the end of the file stops the loop without setting badbit; only a real read failure
    // sets it.
    if (in.bad())
        throw ReadError(file);
    return names;
}

}

FeatureDictionary::FeatureDictionary() = default;

FeatureDictionary::~FeatureDictionary() = default;

void FeatureDictionary::Scan(const Path& directory, const std::wstring& fileName, bool replace)
{
    Path file = directory;
    file.Append(fileName, true);
    // All names are read before the stored list changes, so a throw leaves the list as it was.
    const std::vector<std::string> names = ReadFunctionNames(file);
    if (replace)
        m_functionNames.clear();
    // Seeded with the kept names, the set drops duplicates both within the file and against
    // earlier scans: stored [A, B] and a file defining B, C, C give [A, B, C].
    std::unordered_set<std::string> known(m_functionNames.begin(), m_functionNames.end());
    for (const std::string& name : names) {
        if (known.insert(name).second)
            m_functionNames.push_back(name);
    }
}

void FeatureDictionary::GetFunctionNames(std::vector<std::string>& names) const
{
    // Appends, keeping whatever the caller's vector already holds.
    names.insert(names.end(), m_functionNames.begin(), m_functionNames.end());
}
