#pragma once

#include <array>
#include <string>
#include <string_view>

namespace host {
class ISettingsStore;
}

// Kinds of data file, each with its folder.
enum DataKind : int {
    DATA_SOUND = 1,  // wave and MIDI files
    DATA_BITMAP = 2, // pictures
    DATA_VIDEO = 3,  // films
    DATA_TEXT = 4,   // sound tables, history, script and address texts
};

// Turns a bare data file name into a full path by the folder of its kind. The folders lie
// below the game's data folder (SOUND, BMP, VIDEO, INFO; see DataFolder) unless the settings
// section "Install" names others. Build one, Load it, then MakePath each name, so new settings
// count at once.
class CDataPaths
{
public:
    static constexpr int kKinds = 12;

    CDataPaths();

    // Folders below DataFolder(), with the overrides of the installed settings store.
    int Load();
    // The same below base, with the overrides of store.
    int Load(const host::ISettingsStore& store, const std::string& base);

    // name := folder of kind + "/" + name; false (name unchanged) for a kind outside 0..11.
    // A name that does not exist as written resolves to an entry of the same name in another
    // letter case, so "endday1.avi" finds "ENDDAY1.AVI".
    bool MakePath(std::string& name, int kind) const;

    const std::string& Folder(int kind) const { return m_folders.at(static_cast<std::size_t>(kind)); }
    const std::string& Separator() const { return m_separator; }

private:
    std::string m_separator;
    std::array<std::string, kKinds> m_folders;
};

// Where the game's data lies for a program in programFolder: beside it in the build tree
// (build/bin holds the scenarios, BMP, SOUND, VIDEO and INFO), or, for an installed program
// whose folder has none of that, in programFolder/../share/brellhaven when that folder exists.
// Otherwise programFolder itself.
std::string DataFolderFor(const std::string& programFolder);
// DataFolderFor(ModuleFolder()).
std::string DataFolder();

// The full path of a data file of a kind, by the current settings.
std::string DataFilePath(int kind, std::string_view name);

// path as written when it exists; otherwise each missing part is replaced by the first entry
// (in name order) of its folder that matches it without regard to letter case. Parts that match
// nothing stay as written.
std::string ResolveLetterCase(const std::string& path);
