// The images of the Windows program icon and the installer's picture are
// committed beside the installer script, and must be exactly what the asset
// generator makes of the game's art.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <SFML/Graphics/Image.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const unsigned SIZES[] = {16, 24, 32, 48, 256};

[[maybe_unused]] std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path committed(unsigned size) {
    return fs::path(BRIMVEX_SOURCE_DIR) / "packaging/windows/icon" /
           ("brimvex-" + std::to_string(size) + ".png");
}

// Runs the generator with the option into a fresh folder and expects every
// file it writes, exactly the named ones, to equal the committed file of the
// same name in the folder.
void expectCommittedAsGenerated(const std::string& option, const fs::path& folder,
                                const std::set<std::string>& names) {
#ifndef BRIMVEX_ASSET_GENERATOR
    (void)option, (void)folder, (void)names;
    GTEST_SKIP() << "built without the asset generator";
#else
    std::string pattern = (fs::temp_directory_path() / "brimvex-windows-art-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path out = pattern;
    std::string command =
        std::string("\"") + BRIMVEX_ASSET_GENERATOR + "\" " + option + " \"" + out.string() + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(out)) {
        written.insert(entry.path().filename().string());
        EXPECT_TRUE(readAll(entry.path()) == readAll(folder / entry.path().filename()))
            << entry.path().filename() << " differs; run the assets target and commit it";
    }
    EXPECT_EQ(written, names);
    fs::remove_all(out);
#endif
}

}  // namespace

TEST(WindowsIcon, CommittedImagesAreWhatTheGeneratorWrites) {
    std::set<std::string> names;
    for (unsigned size : SIZES)
        names.insert(committed(size).filename().string());
    expectCommittedAsGenerated("--windows-icon", committed(0).parent_path(), names);
}

// The picture beside the installer's first and last pages.
TEST(InstallerPicture, CommittedBitmapIsWhatTheGeneratorWrites) {
    expectCommittedAsGenerated("--windows-installer",
                               fs::path(BRIMVEX_SOURCE_DIR) / "packaging/windows",
                               {"finish-page.bmp"});
}

// The sizes Windows asks for, and the art itself at 32 and, block for block, at 256.
TEST(WindowsIcon, ImagesAreTheIconArtAtEverySize) {
    sf::Image art;
    ASSERT_TRUE(art.loadFromFile(std::string(BRIMVEX_SOURCE_DIR) + "/data/brimvex.png"));
    for (unsigned size : SIZES) {
        sf::Image image;
        ASSERT_TRUE(image.loadFromFile(committed(size).string())) << size;
        ASSERT_EQ(image.getSize(), sf::Vector2u(size, size));
        if (size % 32 != 0)
            continue;
        const unsigned block = size / 32;
        for (unsigned y = 0; y < size; ++y)
            for (unsigned x = 0; x < size; ++x)
                ASSERT_EQ(image.getPixel(x, y).toInteger(),
                          art.getPixel(x / block, y / block).toInteger())
                    << size << " px at " << x << "," << y;
    }
}
