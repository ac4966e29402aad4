// assetgen: draws the game's pictures and writes them as the files the game reads.
//   assetgen --resources DIR --data DIR [--land FILE] [--preview DIR]
//   assetgen --icons DIR
// Resources go to DIR/bmp and DIR/cur with DIR/brv_resources.qrc listing them; the battle maps,
// drawn from the land description FILE, go to the data DIR. The desktop's icons go to
// DIR/NxN/apps/brellhaven.png (the icon theme's layout).

#include "assetgen/app_icon.h"
#include "assetgen/assets.h"
#include "assetgen/maps.h"
#include "assetgen/preview.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const void* data, std::size_t size)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

int Usage()
{
    std::fprintf(stderr, "usage: assetgen --resources DIR --data DIR [--land FILE] [--preview DIR]\n"
                         "       assetgen --icons DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    fs::path resources, data, preview, landFile, icons;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        if (arg == "--resources")
            resources = argv[++i];
        else if (arg == "--data")
            data = argv[++i];
        else if (arg == "--land")
            landFile = argv[++i];
        else if (arg == "--preview")
            preview = argv[++i];
        else if (arg == "--icons")
            icons = argv[++i];
        else
            return Usage();
    }
    const bool pictures = !resources.empty() || !data.empty();
    if ((pictures && (resources.empty() || data.empty())) || (!pictures && icons.empty()))
        return Usage();

    QGuiApplication app(argc, argv);  // fonts need it
    if (!icons.empty()) {
        try {
            assetgen::WriteAppIcons(icons);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: %s\n", e.what());
            return 1;
        }
        if (!pictures)
            return 0;
    }
    try {
        auto assets = assetgen::AllAssets();
        if (!landFile.empty()) {
            auto maps = assetgen::MapAssets(land::LoadLand(landFile.string()));
            assets.insert(assets.end(), maps.begin(), maps.end());
        }
        for (const auto& a : assets) {
            // Portraits live with the texts, in the INFO folder beside BMP.
            const bool info = a.path.rfind("INFO/", 0) == 0;
            const fs::path target = assetgen::IsResource(a) ? resources / a.path
                                    : info ? data.parent_path() / a.path
                                           : data / fs::path(a.path).filename();
            WriteFile(target, a.bytes.data(), a.bytes.size());
        }
        const std::string qrc = assetgen::ResourceCollection(assets);
        WriteFile(resources / "brv_resources.qrc", qrc.data(), qrc.size());
        if (!preview.empty())
            assetgen::WritePreviews(assets, preview);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
