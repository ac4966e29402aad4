/*
 * Turns authored text into lines, words, table cells and numbers, and reports mistakes with their
 * place. ReadDataFile supplies the whole text, SplitDataLines cuts it into numbered views, and
 * SplitWords or SplitCells takes a line apart. The lines point into the text they were cut from,
 * so that text must outlive them; words and cells are copies. Reading failures and unclosed quotes
 * throw DataError, while ParseWholeInt returns nothing and leaves the report to its caller.
 */
#include "core/toolkit/data_text.h"

#include <charconv>
#include <climits>
#include <fstream>
#include <sstream>

namespace {

std::string Located(const std::string& file, int line, const std::string& message)
{
    std::string text = file;
    if (line > 0)
        text += ":" + std::to_string(line);
    return text + ": " + message;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The base class is initialised before the members, so Located still sees the file name before it
// is moved into m_file.
DataError::DataError(std::string file, int line, const std::string& message)
    : std::runtime_error(Located(file, line, message)), m_file(std::move(file)), m_line(line),
      m_message(message)
{
}

std::vector<DataLine> SplitDataLines(std::string_view all)
{
    std::vector<DataLine> lines;
    int number = 0;
    while (!all.empty()) {
        std::size_t eol = all.find('\n');
        std::string_view text = all.substr(0, eol);
        // The rest starts after the line feed, so a final one adds no empty line: "a\n\nb\n" gives
        // three lines, the second empty and numbered 2.
        all = eol == std::string_view::npos ? std::string_view{} : all.substr(eol + 1);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        ++number;
        lines.push_back({number, text, !text.empty() && IsBlank(text.front())});
    }
    return lines;
}

std::vector<std::string> SplitWords(const DataLine& line, const std::string& file)
{
    std::vector<std::string> words;
    std::string_view text = line.text;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        // This is tested where a word would start, so "a#b" remains one word.
        if (text[i] == '#')
            break;
        std::string word;
        while (i < text.size() && !IsBlank(text[i])) {
            if (text[i] == '"') {
                // Quotes may open in the middle of a word: ab"c d"e becomes the single word "abc
                // de". An empty pair of quotes still yields a word, an empty one.
                std::size_t close = text.find('"', i + 1);
                if (close == std::string_view::npos)
                    throw DataError(file, line.number, "a quoted name is not closed");
                word.append(text.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                word += text[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::vector<std::string> SplitCells(std::string_view text)
{
    std::vector<std::string> cells;
    // There is one cell more than there are bars: "a | b |" gives "a", "b" and an empty cell, and
    // empty text gives one empty cell.
    while (true) {
        std::size_t bar = text.find('|');
        cells.emplace_back(TrimBlanks(text.substr(0, bar)));
        if (bar == std::string_view::npos)
            break;
        text.remove_prefix(bar + 1);
    }
    return cells;
}

std::optional<long> ParseWholeInt(std::string_view word)
{
    if (word.empty())
        return std::nullopt;
    // from_chars accepts a minus sign but not a plus sign.
    if (word.front() == '+')
        word.remove_prefix(1);
    long value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size())
        return std::nullopt;
    // long may be wider than 32 bits, so from_chars alone would let larger values through.
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return value;
}

std::string ReadDataFile(const std::string& path, const std::string& shownName)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw DataError(shownName, 0, "cannot be opened");
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad())
        throw DataError(shownName, 0, "cannot be read");
    return all.str();
}
