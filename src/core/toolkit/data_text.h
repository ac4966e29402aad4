#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Helpers for the authored text data (the land, the order of battle, the scenarios): a data
// error that names its file and line, and the splitting of lines into words.

// A mistake in authored data. what() reads "file:line: message" (no line when it is 0).
class DataError : public std::runtime_error
{
public:
    DataError(std::string file, int line, const std::string& message);

    const std::string& File() const { return m_file; }
    int Line() const { return m_line; }
    const std::string& Message() const { return m_message; }

private:
    std::string m_file;
    int m_line;
    std::string m_message;
};

// One line of a data file: its number (from 1), its text without the line break, and
// whether it starts with a blank (a continuation of the line before it in some formats).
struct DataLine
{
    int number = 0;
    std::string_view text;
    bool indented = false;
};

// Splits a whole file into lines; a trailing carriage return is dropped.
std::vector<DataLine> SplitDataLines(std::string_view all);

// Splits a line into words. Blanks and tabs separate words, double quotes keep a word with
// blanks in it together (the quotes are dropped), and '#' outside quotes ends the line.
// Throws DataError for an unclosed quote.
std::vector<std::string> SplitWords(const DataLine& line, const std::string& file);

// Splits a table row at '|' into trimmed cells; '#' outside a cell's text does not start a
// comment here, since descriptions may hold any character.
std::vector<std::string> SplitCells(std::string_view text);

// The text without the blanks and tabs at either end.
std::string_view TrimBlanks(std::string_view text);

// A whole word as a decimal integer with an optional sign; nothing for anything else
// (empty text, stray characters, a value beyond 32 bits).
std::optional<long> ParseWholeInt(std::string_view word);

// Reads a whole file; throws DataError (line 0) when it cannot be read.
std::string ReadDataFile(const std::string& path, const std::string& shownName);
