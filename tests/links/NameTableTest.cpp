// The table of a notebook's names answers as names compare: a-z and A-Z alike, every other
// byte (those beside the letters, and those above 127 whose low bits are letters) only itself.
#include "links/NameTable.h"

#include "store/JString.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace lfb {
namespace {

TEST(NameTable, AnswersAsNamesCompare) {
    // Bytes at the edges of the letters, and their neighbours above 127.
    const std::string bytes = "aAzZ`{@[\xe1\xc1\xfa\xda \x7f\x80";
    std::mt19937 random(15);
    std::uniform_int_distribution<std::size_t> byte(0, bytes.size() - 1), length(0, 19);
    const auto name = [&] {
        std::string n(length(random), ' ');
        for (char& c : n)
            c = bytes[byte(random)];
        return n;
    };
    std::vector<StoredNotebook::Topic> topics;
    for (int i = 0; i < 300; ++i)
        topics.push_back({name(), {}});
    const NameTable table(topics);
    for (int round = 0; round < 5000; ++round) {
        // Half of the questions are a topic's name with its letters' case changed at random.
        std::string asked = name();
        if (round % 2 == 0) {
            asked = topics[static_cast<std::size_t>(round / 2) % topics.size()].name;
            for (char& c : asked)
                if (random() % 2 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                    c = static_cast<char>(c ^ 0x20);
        }
        bool expected = false;
        for (const StoredNotebook::Topic& t : topics)
            expected = expected || EqualNames(t.name, asked);
        ASSERT_EQ(table.Contains(asked), expected) << asked;
    }
}

} // namespace
} // namespace lfb
