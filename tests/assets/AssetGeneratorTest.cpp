// The committed data/ must be exactly what the generator writes, so the art
// and sound can always be rebuilt from source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps every byte as it is. A file that cannot be opened reads as empty, so the tests
// compare the lists of names before any contents.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A set, because a directory is listed in no fixed order. Only the names directly inside it are
// taken.
std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename());
    return names;
}

class AssetGenerator : public ::testing::Test {
protected:
    // Runs the generator into a fresh directory under the scratch one.
    fs::path generate(const std::string& name) {
        fs::path out = scratch.path / name;
#ifdef BRIMVEX_ASSET_GENERATOR
        // The quotes keep a path with spaces in it as one argument to the shell.
        std::string command =
            std::string("\"") + BRIMVEX_ASSET_GENERATOR + "\" \"" + out.string() + "\"";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
#endif
        return out;
    }

    ScratchDir scratch{ScratchDir::outside};
};

}  // namespace

TEST_F(AssetGenerator, ReproducesTheCommittedDataByteForByte) {
#ifndef BRIMVEX_ASSET_GENERATOR
    // Skipping returns from the test at once; without the generator, generate() would name a
    // directory that nothing has filled.
    GTEST_SKIP() << "built without the asset generator";
#endif
    fs::path fresh = generate("data");
    fs::path committed = fs::path(BRIMVEX_SOURCE_DIR) / "data";
    // Compared both ways: a file missing from data/ fails as much as one left over there. The loop
    // can then count on each name being in both.
    ASSERT_EQ(namesIn(fresh), namesIn(committed));
    for (const std::string& name : namesIn(committed))
        EXPECT_TRUE(readAll(fresh / name) == readAll(committed / name))
            << name << " differs from a fresh run; run the assets target and commit data/";
}

TEST_F(AssetGenerator, TwoRunsGiveIdenticalBytes) {
#ifndef BRIMVEX_ASSET_GENERATOR
    GTEST_SKIP() << "built without the asset generator";
#endif
    fs::path first = generate("one"), second = generate("two");
    ASSERT_EQ(namesIn(first), namesIn(second));
    // Two empty directories would also be equal, and the loop would check nothing.
    ASSERT_FALSE(namesIn(first).empty());
    for (const std::string& name : namesIn(first))
        EXPECT_TRUE(readAll(first / name) == readAll(second / name)) << name;
}

TEST_F(AssetGenerator, RefusesAMissingOutputArgument) {
#ifndef BRIMVEX_ASSET_GENERATOR
    GTEST_SKIP() << "built without the asset generator";
#else
    // Complaints on stderr are expected here and kept out of the test's output.
    std::string command = std::string("\"") + BRIMVEX_ASSET_GENERATOR + "\" 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
#endif
}
