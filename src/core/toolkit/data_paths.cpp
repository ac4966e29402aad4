/*
 * Builds the full path of a data file from a bare name and a numeric kind. Load joins a table of
 * default folder names to the base folder and lets the settings override them; MakePath then
 * prefixes the folder of the kind and passes the result to ResolveLetterCase, which searches the
 * disk for other spellings. Load must run before MakePath, since the constructor leaves folders
 * that start at the separator, such as "/SOUND". DataFilePath runs this chain for one name and
 * reads the settings anew on each call.
 */
#include "core/toolkit/data_paths.h"

#include "core/host/settings_store.h"
#include "core/toolkit/helpers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct FolderDefault
{
    int kind;
    const char* name; // below the executable's folder; null: the folder itself; "" empty
};

constexpr FolderDefault kDefaults[] = {
    {1, "SOUND"}, {2, "BMP"}, {3, "VIDEO"}, {4, "INFO"}, {5, "SLIDES"}, {6, "DB"}, {9, "BMP"}, {10, "BMP"},
};

struct InstallKey
{
    const char* key;
    int kind;
};

constexpr InstallKey kInstallKeys[] = {
    {"Video_Path", 3}, {"Bitmap_Path", 2}, {"Bitmap_Paper", 9},  {"Bitmap_Wmf", 10},
    {"Sound_Path", 1}, {"Info_Path", 4},   {"DataBase_Path", 6}, {"Hard_Drive", 8},
};

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts keep tolower defined for bytes above 127.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The first entry of folder (in name order) whose name matches leaf without regard to case.
std::string FindIgnoringCase(const fs::path& folder, const std::string& leaf)
{
    std::error_code ec;
    std::vector<std::string> matches;
    // An empty folder means a relative path, so the current directory is searched. A folder that
    // cannot be listed ends the loop without an exception, and leaf comes back unchanged.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (SameIgnoringCase(name, leaf))
            matches.push_back(std::move(name));
    }
    if (matches.empty())
        return leaf;
    // Directory order is unspecified, so the smallest name makes the choice repeatable: "MAP.BMP"
    // wins over "map.bmp".
    return *std::min_element(matches.begin(), matches.end());
}

} // namespace

CDataPaths::CDataPaths() : m_separator("/")
{
    for (const FolderDefault& d : kDefaults)
        m_folders[static_cast<std::size_t>(d.kind)] = m_separator + d.name;
}

int CDataPaths::Load()
{
    return Load(host::Settings(), DataFolder());
}

int CDataPaths::Load(const host::ISettingsStore& store, const std::string& base)
{
    // Clearing first keeps overrides of an earlier Load from surviving. Kinds 0 and 11 then stay
    // empty, and kind 8 does unless its key is set.
    m_folders.fill(std::string());
    m_folders[7] = base;
    for (const FolderDefault& d : kDefaults)
        m_folders[static_cast<std::size_t>(d.kind)] = base + m_separator + d.name;
    for (const InstallKey& k : kInstallKeys) {
        std::string value = store.GetString("Install", k.key, "");
        if (value.empty())
            continue;
        // MakePath adds its own separator, so one at the end is dropped: "/data/BMP/" is stored as
        // "/data/BMP".
        if (value.size() >= m_separator.size() &&
            value.compare(value.size() - m_separator.size(), m_separator.size(), m_separator) == 0)
            value.resize(value.size() - m_separator.size());
        m_folders[static_cast<std::size_t>(k.kind)] = value;
    }
    return 1;
}

bool CDataPaths::MakePath(std::string& name, int kind) const
{
    if (kind < 0 || kind >= kKinds)
        return false;
    name = ResolveLetterCase(m_folders[static_cast<std::size_t>(kind)] + m_separator + name);
    return true;
}

std::string DataFolderFor(const std::string& programFolder)
{
    std::error_code ec;
    const fs::path program(programFolder);
    if (fs::is_directory(program / "INFO", ec))
        return programFolder;
    const fs::path installed = program.parent_path() / "share" / "brellhaven";
    // Without a parent, as for "bin", the share folder would be looked up relative to the current
    // directory.
    if (!program.has_parent_path() || !fs::is_directory(installed, ec))
        return programFolder;
    return installed.lexically_normal().string();
}

std::string DataFolder()
{
    return DataFolderFor(ModuleFolder());
}

std::string DataFilePath(int kind, std::string_view name)
{
    CDataPaths paths;
    paths.Load();
    std::string path(name);
    paths.MakePath(path, kind);
    return path;
}

std::string ResolveLetterCase(const std::string& path)
{
    std::error_code ec;
    // The status of the link itself is asked for, so a link whose target is gone still counts as
    // existing.
    if (path.empty() || fs::exists(fs::symlink_status(path, ec)))
        return path;
    const fs::path written(path);
    fs::path resolved = written.root_path();
    bool changed = false;
    bool missing = false; // once a part matches nothing, the rest cannot exist either
    for (const fs::path& part : written.relative_path()) {
        std::string leaf = part.string();
        // A trailing slash yields an empty last part; the slash is put back at the end.
        if (leaf.empty())
            continue;
        if (missing || leaf == "." || leaf == "..") {
            resolved /= part;
            continue;
        }
        fs::path candidate = resolved / part;
        if (fs::exists(fs::symlink_status(candidate, ec))) {
            resolved = std::move(candidate);
            continue;
        }
        std::string found = FindIgnoringCase(resolved, leaf);
        // The exact spelling was ruled out just above, so getting leaf back means that no entry
        // matched.
        missing = found == leaf;
        changed = changed || !missing;
        resolved /= found;
    }
    // Nothing found in another case: the path stays exactly as written.
    if (!changed)
        return path;
    std::string out = resolved.string();
    if (path.back() == '/' && (out.empty() || out.back() != '/'))
        out += '/';
    return out;
}
