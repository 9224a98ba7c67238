#pragma once
// An Organizer test whose print titles (remembered for the program's run) start and end empty,
// so that one test's typed title never becomes the next one's default.
#include "OrganizerFixture.h"
#include "organizer/PrintTitles.h"

namespace lfb::test {

class OrganizerPrintTest : public OrganizerTest {
protected:
    void SetUp() override {
        OrganizerTest::SetUp();
        ClearTitles();
    }
    void TearDown() override {
        ClearTitles();
        OrganizerTest::TearDown();
    }

private:
    static void ClearTitles() {
        PrintAllTitle().clear();
        PrintTopicTitle().clear();
    }
};

} // namespace lfb::test
