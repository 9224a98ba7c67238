#pragma once
// Names for the cases of parameterized suites: each case keeps one readable name from build
// to build, so `ctest -R` can pick it, rather than an index or the bytes of its parameter.
#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace lfb::test {

// "two blanks and a tab" -> "TwoBlanksAndATab": each word begun with a capital, "[" and "]"
// spelled "Opening" and "Closing", everything else but ASCII letters and digits dropped (case
// names may hold nothing else).
std::string CaseName(std::string_view words);

// "Yes", "No", "Cancel", "Ok", "None": for suites over the answers to a box.
std::string AnswerName(Answer answer);

// The name generator of a suite whose cases describe themselves in one member:
// INSTANTIATE_TEST_SUITE_P(Cases, Suite, Values(...), NamedBy(&Case::what)).
template <class Param, class Text> auto NamedBy(Text Param::*words) {
    return [words](const ::testing::TestParamInfo<Param>& info) {
        return CaseName(info.param.*words);
    };
}

} // namespace lfb::test
