// The images of the Windows program icon are committed beside the installer
// script, and must be exactly what the asset generator makes of the icon art.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <SFML/Graphics/Image.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// The first test counts the generator's files against this list, and the second loads one
// committed image for each entry, so a new size needs both a generated and a committed file.
const unsigned SIZES[] = {16, 24, 32, 48, 256};

// Called only where the asset generator is built in; the attribute keeps the other build free of
// an unused-function warning.
[[maybe_unused]] std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path committed(unsigned size) {
    return fs::path(BRIMVEX_SOURCE_DIR) / "packaging/windows/icon" /
           ("brimvex-" + std::to_string(size) + ".png");
}

}  // namespace

TEST(WindowsIcon, CommittedImagesAreWhatTheGeneratorWrites) {
#ifndef BRIMVEX_ASSET_GENERATOR
    GTEST_SKIP() << "built without the asset generator";
#else
    // mkdtemp replaces the six X's in place, so the string must be writable and names the real
    // folder only after the call.
    std::string pattern = (fs::temp_directory_path() / "brimvex-icon-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path out = pattern;
    std::string command =
        std::string("\"") + BRIMVEX_ASSET_GENERATOR + "\" --windows-icon \"" + out.string() + "\"";
    // An expectation, not an assertion: after a failed command the test goes on and still removes
    // its folder.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    size_t written = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        ++written;
        // The size 0 stands for no image; only the folder of that path is used. A generated file
        // with no committed counterpart is compared with an empty string.
        EXPECT_TRUE(readAll(entry.path()) ==
                    readAll(committed(0).parent_path() / entry.path().filename()))
            << entry.path().filename() << " differs; run the assets target and commit it";
    }
    // The loop sees only what was written, so without this count a generator that wrote nothing
    // would pass.
    EXPECT_EQ(written, std::size(SIZES));
    fs::remove_all(out);
#endif
}

// The sizes Windows asks for, and the art itself at 32 and, block for block, at 256.
TEST(WindowsIcon, ImagesAreTheIconArtAtEverySize) {
    sf::Image art;
    ASSERT_TRUE(art.loadFromFile(std::string(BRIMVEX_SOURCE_DIR) + "/data/brimvex.png"));
    for (unsigned size : SIZES) {
        sf::Image image;
        ASSERT_TRUE(image.loadFromFile(committed(size).string())) << size;
        ASSERT_EQ(image.getSize(), sf::Vector2u(size, size));
        // 16, 24 and 48 are not whole multiples of the art's 32 pixels, so for them only the
        // dimensions are checked.
        if (size % 32 != 0)
            continue;
        // At 256 a block is 8 pixels wide, so pixel (255, 17) must equal art pixel (31, 2); at 32
        // it is 1 and the images must match pixel for pixel.
        const unsigned block = size / 32;
        for (unsigned y = 0; y < size; ++y)
            for (unsigned x = 0; x < size; ++x)
                ASSERT_EQ(image.getPixel(x, y).toInteger(),
                          art.getPixel(x / block, y / block).toInteger())
                    << size << " px at " << x << "," << y;
    }
}
