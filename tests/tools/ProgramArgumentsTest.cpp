// The file named on leafbooks' command line: the file system's bytes, whatever they are.
#include "app/ProgramArguments.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace lfb {
namespace {

TEST(ProgramArguments, AFileNameThatIsNotUtf8KeepsItsBytes) {
    test::TempDir tmp;
    // "café.lfb" with the é of Latin-1 and Windows-1252: no UTF-8 reading of it exists.
    for (const std::string name : {"caf\xE9.lfb", "\xE6\x97\xA5\xE6\x9C\xAC.lfb", "a\xFF\x80"}) {
        const std::string path = tmp.file(name);
        std::ofstream(path) << "x";
        std::string program = "leafbooks", given = path;
        char* argv[] = {program.data(), given.data(), nullptr};
        const app::FileArgument argument = app::ParseFileArgument(2, argv);
        EXPECT_TRUE(argument.ok);
        EXPECT_EQ(argument.file, path);
    }
}

} // namespace
} // namespace lfb
